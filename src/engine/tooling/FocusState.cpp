/*
 * Writes the focus as one JSON object, read from the director at the moment of the call. A missing
 * node or scope gives null or an empty list, so the keys stay the same.
 */
#include "engine/tooling/FocusState.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/focus/Focus.h"

namespace engine {

void writeFocusState(JsonWriter& out)
{
    Focus* focus = Director::getInstance().getFocus();
    FocusScope* scope = focus->activeScope();
    Node* focused = focus->focusedNode();
    out.StartObject();
    out.Key("focused");
    if (focused) out.String(focused->getName());
    else out.Null();
    out.Key("markShown");
    // A mark switched on while nothing has the focus is reported as not shown.
    out.Bool(focus->isMarkShown() && focused);
    out.Key("device");
    out.String(inputDeviceName(focus->device()));
    out.Key("scope");
    if (scope && scope->owner()) out.String(scope->owner()->getName());
    else out.Null();
    out.Key("order");
    out.StartArray();
    if (scope)
        for (Node* node : scope->candidates()) out.String(node->getName());
    out.EndArray();
    out.Key("pads");
    out.Int(focus->padCount());
    out.EndObject();
}

} // namespace engine

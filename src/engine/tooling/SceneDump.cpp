/*
 * Builds the state dump as JSON text. dumpState opens the outer object, has writeNodeTree descend
 * from the running scene, then lets the registered inspectors add their sections, all through one
 * JsonText. The pieces share that writer, so each must leave it balanced for the next.
 */
#include "engine/tooling/SceneDump.h"

#include "engine/nodes/Button.h"
#include "engine/core/Director.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"

namespace engine {
namespace {
void pair(JsonWriter& out, const char* key, float a, float b)
{
    out.Key(key);
    out.StartArray();
    out.Double(a);
    out.Double(b);
    out.EndArray();
}
} // namespace

// `node` must not be null; dumpState checks the scene before calling. Children are written by
// recursion inside the parent's still open object, so the JSON nests as deep as the tree.
void writeNodeTree(const Node* node, JsonWriter& out)
{
    out.StartObject();
    out.Key("type");
    out.String(node->typeName());
    out.Key("name");
    out.String(node->getName());
    out.Key("tag");
    out.Int(node->getTag());
    out.Key("z");
    out.Int(node->getLocalZOrder());
    pair(out, "position", node->getPositionX(), node->getPositionY());
    Rect box = node->getWorldBoundingBox();
    out.Key("bounds");
    out.StartArray();
    out.Double(box.origin.x);
    out.Double(box.origin.y);
    out.Double(box.size.width);
    out.Double(box.size.height);
    out.EndArray();
    pair(out, "scale", node->getScaleX(), node->getScaleY());
    out.Key("rotation");
    out.Double(node->getRotation());
    out.Key("visible");
    out.Bool(node->isVisible());
    out.Key("opacity");
    out.Int(node->getOpacity());
    out.Key("color");
    out.StartArray();
    out.Int(node->getColor().r);
    out.Int(node->getColor().g);
    out.Int(node->getColor().b);
    out.EndArray();
    // Keys from here to the image depend on the node's type, so a reader must allow for their
    // absence.
    if (auto* label = dynamic_cast<const Label*>(node)) {
        out.Key("text");
        out.String(label->getString());
    }
    // The casts run in turn and a later match overwrites an earlier one. An empty path leaves the
    // key out.
    std::string image;
    if (auto* sprite = dynamic_cast<const Sprite*>(node)) image = sprite->getImagePath();
    if (auto* view = dynamic_cast<const ImageView*>(node)) image = view->getImagePath();
    if (auto* button = dynamic_cast<const Button*>(node)) image = button->getNormalImagePath();
    if (!image.empty()) {
        out.Key("image");
        out.String(image);
    }
    out.Key("children");
    out.StartArray();
    for (const Node* child : node->getChildren()) writeNodeTree(child, out);
    out.EndArray();
    out.EndObject();
}

std::string dumpState()
{
    JsonText out;
    out.StartObject();
    out.Key("frame");
    out.Uint64(Director::getInstance().getTotalFrames());
    out.Key("scene");
    // Without a running scene the key still gets a value, null, and the inspectors are written all
    // the same.
    if (const Scene* scene = Director::getInstance().getRunningScene())
        writeNodeTree(scene, out);
    else
        out.Null();
    out.Key("inspectors");
    Inspectors::writeAll(out);
    out.EndObject();
    return out.str();
}

} // namespace engine

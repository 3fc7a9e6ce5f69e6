#pragma once
// The dump's section "focus": what has the focus and whether the mark shows.
#include "engine/tooling/JsonWriter.h"

namespace engine {

// {"focused": name or null, "markShown", "device", "scope": the owner's name, "order":
// the names of what can take the focus in the open scope, in order, "pads"}.
void writeFocusState(JsonWriter& out);

} // namespace engine

#pragma once
// The scene tree as JSON, for scripts and bug reports: per node its type, name, tag,
// z-order, position, world bounding box, scale, rotation, visibility, opacity, colour,
// label text and image path, then its children in drawing order.
#include "engine/tooling/Inspectors.h"

#include <string>

namespace engine {

class Node;

void writeNodeTree(const Node* node, JsonWriter& out);
// {"frame": n, "scene": tree-or-null, "inspectors": {...}} as text.
std::string dumpState();

} // namespace engine

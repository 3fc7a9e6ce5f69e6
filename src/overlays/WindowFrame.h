#pragma once
// The framed window the shops are drawn in, shared by every window that sits beside them
// (the top ten, the score details): a green gradient inside a white rounded frame, with a
// dark copy of the frame 10 points below for its shadow.
#include "engine/core/Types.h"

namespace engine {
class Node;
}

// Adds the background, centred on `window`'s origin, `size` across the frame's outer edge.
void AddFramedWindowBackground(engine::Node* window, engine::Size size, engine::Color3B shadow);

#pragma once
// Where a label's text really draws: the rectangle of its inked pixels (alpha over a
// quarter) in the label's own coordinates, without the empty room of the font's line
// above and below the letters. For placing things beside a text by what the eye sees.
#include "engine/core/Types.h"

namespace engine {

class Label;

// An empty rectangle at the label's origin when nothing is inked.
Rect labelInkRect(Label& label);

} // namespace engine

/*
 * Finds the bounding box of the picture's pixels above an alpha threshold and scales it from
 * texels to the label's points, turning rows counted downward into a y that grows upward.
 */
#include "engine/nodes/LabelInk.h"

#include "engine/core/Renderer.h"
#include "engine/nodes/Label.h"

#include <algorithm>

namespace engine {

Rect labelInkRect(Label& label)
{
    const Texture* picture = label.getRenderedTexture();
    if (!picture) return Rect();
    const int W = picture->getPixelsWide(), H = picture->getPixelsHigh();
    int x0 = W, y0 = H, x1 = -1, y1 = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (picture->pixelAt(x, y).a > 64) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // x1 is still -1 when no pixel passed, so a picture of zero size also leaves before the
    // divisions.
    if (x1 < 0) return Rect();
    // The picture covers the content box, its first row at the top.
    const Size box = label.getContentSize();
    const float sx = box.width / static_cast<float>(W), sy = box.height / static_cast<float>(H);
    // Row y1 ends at y1 + 1: with sy 0.5, box height 10 and y1 14, the bottom is 10 - 15 * 0.5 =
    // 2.5.
    return Rect(static_cast<float>(x0) * sx, box.height - static_cast<float>(y1 + 1) * sy,
                static_cast<float>(x1 + 1 - x0) * sx, static_cast<float>(y1 + 1 - y0) * sy);
}

} // namespace engine

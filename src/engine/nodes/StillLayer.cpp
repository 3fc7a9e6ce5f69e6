#include "engine/nodes/StillLayer.h"

namespace engine {

void StillLayer::visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity, Color3B parentColor)
{
    // Nothing shown is no picture: an empty held one would cover what is under it.
    if (!isVisible()) return;
    const bool held = renderer.beginHeldPicture(m_picture);
    Layer::visit(renderer, parent, parentOpacity, parentColor);
    if (held) renderer.endHeldPicture();
}

} // namespace engine

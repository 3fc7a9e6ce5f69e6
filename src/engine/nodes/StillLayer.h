#pragma once
// A layer whose children make one picture that seldom changes (the sky and the mountains
// behind the street). The renderer may keep that picture drawn and show it again with one
// copy, drawing it anew only when its quads change (a resize, a child moved or recoloured).
// Held, it is copied opaque over what is under it: it belongs first in its frame, and a
// renderer keeps it only there (elsewhere its children are drawn as ever).
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"

#include <memory>

namespace engine {

class StillLayer : public Layer {
public:
    static StillLayer* create() { return make<StillLayer>(); }
    void visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity, Color3B parentColor) override;
    const char* typeName() const override { return "StillLayer"; }

private:
    std::unique_ptr<HeldPicture> m_picture;
};

} // namespace engine

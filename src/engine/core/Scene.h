#pragma once
#include "engine/core/Node.h"

namespace engine {

// The root of what is on screen; it fills the visible area.
class Scene : public Node {
public:
    static Scene* create() { return make<Scene>(); }
    bool init() override;
    const char* typeName() const override { return "Scene"; }
};

// A full-screen container; game layers derive from it.
class Layer : public Node {
public:
    static Layer* create() { return make<Layer>(); }
    bool init() override;
    const char* typeName() const override { return "Layer"; }
};

// A layer filled with one colour.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override;
    const char* typeName() const override { return "LayerColor"; }
};

} // namespace engine

/*
 * Sizes scenes and layers to the director's visible area, and draws a colour layer as one
 * untextured quad whose tint and alpha come from the node's own colour and opacity.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

bool Scene::init()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

bool Layer::init()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color)
{
    Size visible = Director::getInstance().getVisibleSize();
    return create(color, visible.width, visible.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    // Never null here, since the inherited init() always returns true; that init() also sets the
    // full visible size, so the requested size must be set after it.
    auto* layer = make<LayerColor>();
    layer->setContentSize({width, height});
    layer->setColor(Color3B(color.r, color.g, color.b));
    layer->setOpacity(color.a);
    return layer;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color)
{
    const Size s = getContentSize();
    Vertex quad[4];
    // Local y points up, so the top corners take s.height; the order is the one drawQuad()
    // expects, starting top-left.
    const Vec2 corners[4] = {{0, s.height}, {s.width, s.height}, {s.width, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = world.apply(corners[i]);
        quad[i] = Vertex{p.x, p.y, color.r, color.g, color.b, opacity, 0, 0};
    }
    renderer.drawQuad(nullptr, quad);
}

} // namespace engine

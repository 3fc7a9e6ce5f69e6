#pragma once
#include "engine/services/TextureCache.h"
#include "engine/nodes/Widget.h"

namespace engine {

// An image that can also be drawn as a nine-slice plate stretched to any size.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& path);
    // A nine-slice plate of the image stretched to `size`, tinted `color`, at `position`:
    // the rounded panels, frames and their dark copies the screens are built of.
    static ImageView* createPlate(const std::string& path, const Size& size, const Vec2& position, const Color3B& color);
    void loadTexture(const std::string& path);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9; }
    // The centre part of the image, in pixels; empty means a third of each side.
    void setCapInsets(const Rect& insets) { m_capInsets = insets; }
    const Rect& getCapInsets() const { return m_capInsets; }
    void setContentSize(const Size& size) override;
    const std::string& getImagePath() const { return m_path; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override;
    const char* typeName() const override { return "ImageView"; }

private:
    std::shared_ptr<SpriteFrame> m_frame;
    std::string m_path;
    Rect m_capInsets;
    bool m_scale9 = false;
    bool m_customSize = false;
};

// Cap insets to use for an image: the given ones, or a third of each side.
Rect effectiveCapInsets(const Rect& insets, const Size& imageSize);

} // namespace engine

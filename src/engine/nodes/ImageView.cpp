/*
 * Shows one image, plain or as a nine-slice plate. Loading an image sets the view's size unless
 * the caller's own size is to be kept, and drawing hands the frame, insets and current size to the
 * shared widget drawing.
 */
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Sprite.h"

namespace engine {

Rect effectiveCapInsets(const Rect& insets, const Size& imageSize)
{
    // One positive component is enough to use the insets as given; with none, a 90 by 60 image
    // gets a centre of 30 by 20 at (30, 20).
    if (insets.size.width > 0 || insets.size.height > 0 || insets.origin.x > 0 || insets.origin.y > 0) return insets;
    return Rect(imageSize.width / 3, imageSize.height / 3, imageSize.width / 3, imageSize.height / 3);
}

ImageView* ImageView::create() { return make<ImageView>(); }

ImageView* ImageView::create(const std::string& path)
{
    auto* view = make<ImageView>();
    view->loadTexture(path);
    return view;
}

ImageView* ImageView::createPlate(const std::string& path, const Size& size, const Vec2& position, const Color3B& color)
{
    auto* plate = create(path);
    plate->setScale9Enabled(true);
    plate->setContentSize(size);
    plate->setPosition(position);
    plate->setColor(color);
    return plate;
}

void ImageView::loadTexture(const std::string& path)
{
    m_path = path;
    m_frame = SpriteFrame::create(path);
    if (!m_customSize || !m_scale9) Widget::setContentSize(m_frame->texture ? m_frame->rect.size : Size());
}

void ImageView::setScale9Enabled(bool enabled) { m_scale9 = enabled; }

void ImageView::setContentSize(const Size& size)
{
    // Remembered even outside nine-slice mode, though loadTexture keeps the size only when both
    // flags are set.
    m_customSize = true;
    Widget::setContentSize(size);
}

void ImageView::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color)
{
    drawWidgetImage(renderer, world, m_frame.get(), m_scale9, m_capInsets, getContentSize(), opacity, color, isFlippedX(),
                    isFlippedY());
}

} // namespace engine

/*
 * Draws one of up to three images according to the button's state and keeps an optional title
 * label centred on it. Until a caller sets a size, the normal image decides it; the pressed and
 * disabled images have no say. The title label is made on first need and placed again when the
 * button's size is set.
 */
#include "engine/nodes/Button.h"

#include "engine/nodes/ImageView.h"
#include "engine/nodes/Sprite.h"

namespace engine {

Button::Button() { setTouchEnabled(true); }

Button* Button::create() { return make<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    auto* button = make<Button>();
    button->loadTextures(normal, pressed, disabled);
    return button;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& path)
{
    m_normalPath = path;
    m_normal = path.empty() ? nullptr : SpriteFrame::create(path);
    // Calls Widget's version because the override here would set m_customSize, and later images
    // could then no longer resize the button.
    if (!m_customSize) Widget::setContentSize(m_normal && m_normal->texture() ? m_normal->rect.size : Size());
    placeTitle();
}

void Button::loadTexturePressed(const std::string& path) { m_pressed = path.empty() ? nullptr : SpriteFrame::create(path); }

void Button::loadTextureDisabled(const std::string& path) { m_disabled = path.empty() ? nullptr : SpriteFrame::create(path); }

void Button::setContentSize(const Size& size)
{
    m_customSize = true;
    Widget::setContentSize(size);
    placeTitle();
}

void Button::setTitleText(const std::string& text)
{
    getTitleRenderer()->setString(text);
    placeTitle();
}

std::string Button::getTitleText() const { return m_title ? m_title->getString() : std::string(); }

void Button::setTitleFontName(const std::string& font)
{
    // Stored first, so a label made by the next call already starts with this font.
    m_titleFont = font;
    getTitleRenderer()->setTTFConfig(font, m_titleSize);
}

void Button::setTitleFontSize(float size)
{
    m_titleSize = size;
    getTitleRenderer()->setFontSize(size);
}

void Button::setTitleColor(const Color3B& color) { getTitleRenderer()->setTextColor(Color4B(color, 255)); }

Label* Button::getTitleRenderer()
{
    if (!m_title) {
        m_title = Label::createWithTTF("", m_titleFont, m_titleSize);
        m_title->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        addChild(m_title, 1);
        placeTitle();
    }
    return m_title;
}

void Button::placeTitle()
{
    // A label's anchor is its middle, so a 200 by 80 button puts it at (100, 40).
    if (m_title) m_title->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void Button::setHighlighted(bool highlighted)
{
    // Only a change of state scales, so a repeated press does not shrink the button twice: 2 by 1
    // becomes 1.9 by 0.95, then 2 by 1 again. The base call comes last because this test needs the
    // old state.
    if (m_zoomOnPress && highlighted != isHighlighted()) {
        // Each axis on its own: a button stretched wide stays as wide for its height.
        if (highlighted) {
            m_scaleBeforePress = Vec2(getScaleX(), getScaleY());
            setScale(m_scaleBeforePress.x * kPressedScale, m_scaleBeforePress.y * kPressedScale);
        } else {
            setScale(m_scaleBeforePress.x, m_scaleBeforePress.y);
        }
    }
    Widget::setHighlighted(highlighted);
}

void Button::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color)
{
    const SpriteFrame* frame = m_normal.get();
    // Disabled wins over highlighted, but without a usable disabled image a highlighted button
    // still shows its pressed one.
    if (!isEnabled() && m_disabled && m_disabled->texture())
        frame = m_disabled.get();
    else if (isHighlighted() && m_pressed && m_pressed->texture())
        frame = m_pressed.get();
    drawWidgetImage(renderer, world, frame, m_scale9, m_capInsets, getContentSize(), opacity, color, isFlippedX(),
                    isFlippedY());
}

} // namespace engine

#pragma once
#include "engine/nodes/Label.h"
#include "engine/services/TextureCache.h"
#include "engine/nodes/Widget.h"

namespace engine {

// A pressable image with an optional title: the normal image, the pressed one while held,
// the disabled one (if given) while disabled.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    Button();

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
    void loadTextureNormal(const std::string& path);
    void loadTexturePressed(const std::string& path);
    void loadTextureDisabled(const std::string& path);
    void setScale9Enabled(bool enabled) { m_scale9 = enabled; }
    bool isScale9Enabled() const { return m_scale9; }
    void setCapInsets(const Rect& insets) { m_capInsets = insets; }
    void setContentSize(const Size& size) override;
    // Shrinks a little while held, as phones' buttons do.
    void setPressedActionEnabled(bool enabled) { m_zoomOnPress = enabled; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& font);
    void setTitleFontSize(float size);
    void setTitleColor(const Color3B& color);
    Label* getTitleRenderer();

    void setHighlighted(bool highlighted) override;
    const std::string& getNormalImagePath() const { return m_normalPath; }
    // The image shown at rest, where it is in the pixel set in use (null for none).
    const SpriteFrame* getNormalFrame() const { return m_normal.get(); }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override;
    const char* typeName() const override { return "Button"; }

private:
    void placeTitle();

    std::shared_ptr<SpriteFrame> m_normal, m_pressed, m_disabled;
    std::string m_normalPath;
    Label* m_title = nullptr;
    std::string m_titleFont;
    float m_titleSize = 24;
    Rect m_capInsets;
    bool m_scale9 = false;
    bool m_customSize = false;
    bool m_zoomOnPress = false;
    static constexpr float kPressedScale = 0.95f;
    Vec2 m_scaleBeforePress{1, 1};
};

} // namespace engine

#pragma once
// A single line that the player types into: a tap gives it the keyboard, typed text is
// added at the end (cleaned: valid UTF-8, no control characters nor hiding ones, at most
// the field's length in characters as a reader counts them), Backspace takes the last
// character away, Return submits. What an input method is still composing shows after the text, dimmed, until it is
// committed. A caret blinks while the field has the keyboard.
#include "engine/nodes/Widget.h"
#include "engine/services/TextInput.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Label;
class LayerColor;

class TextField : public Widget, public TextInputTarget {
public:
    // A field of `size` whose text is drawn in `fontFile` at `fontSize`, left-aligned and
    // vertically centred.
    static TextField* create(const std::string& fontFile, float fontSize, const Size& size);
    TextField();
    ~TextField() override;

    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    const std::string& getComposition() const { return m_composition; }
    // The most characters the text may hold (0: no limit).
    void setMaxLength(size_t characters);
    // Shown, dimmed, while the field is empty.
    void setPlaceholder(const std::string& text);
    // Fonts for text the field's own font cannot show (a Korean name typed into a field
    // set in a Japanese font); see Label::setFallbackFonts.
    void setFallbackFonts(const std::vector<std::string>& fontFiles);
    void setTextColor(const Color4B& color);

    void focus();
    void blur();
    bool isFocused() const;

    // Return was pressed; the text as it stands.
    std::function<void(const std::string& text)> onSubmit;
    // The text changed (typing, Backspace, setText).
    std::function<void(const std::string& text)> onChanged;

    // What the keyboard delivers (see TextInput).
    void insertText(const std::string& utf8) override;
    void setComposition(const std::string& utf8) override;
    void deleteBackward() override;
    void submit() override;
    Rect inputArea() const override;
    void keyboardLost() override;

    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "TextField"; }

protected:
    bool onTouchBegan(Touch* touch) override;

private:
    void refresh();
    void changed();

    Label* m_label = nullptr;
    Label* m_composing = nullptr;
    LayerColor* m_caret = nullptr;
    std::string m_text;
    std::string m_composition;
    std::string m_placeholder;
    size_t m_maxLength = 0;
    Color4B m_textColor = Color4B::WHITE();
};

} // namespace engine

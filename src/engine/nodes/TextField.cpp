/*
 * Keeps committed text and text still being composed in separate strings, drawn by two labels and
 * a caret. Keyboard input and the setters change a string or a setting, then refresh() lays
 * everything out anew from those fields; changed() also tells onChanged. TextInput knows which
 * field has the keyboard, so focus is asked of it and not stored here.
 */
#include "engine/nodes/TextField.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/Label.h"
#include "engine/core/Scene.h"
#include "engine/services/Utf8.h"

#include <limits>

namespace engine {
namespace {
// Marks the blink action, so focus() and keyboardLost() can stop it without holding a pointer to
// it.
constexpr int kCaretBlinkTag = 0x7E47;
constexpr float kCaretWidth = 3;
constexpr float kPadding = 10;

// Turns the 0 that means no limit into the largest size_t, so the cut needs no special case.
size_t limitOf(size_t maxLength) { return maxLength ? maxLength : std::numeric_limits<size_t>::max(); }
} // namespace

TextField* TextField::create(const std::string& fontFile, float fontSize, const Size& size)
{
    auto* field = make<TextField>();
    if (!field) return nullptr;
    // The constructor gave both labels an empty font name; the real font must be in place before
    // setContentSize, whose refresh() measures the text.
    field->m_label->setTTFConfig(fontFile, fontSize);
    field->m_composing->setTTFConfig(fontFile, fontSize);
    field->setContentSize(size);
    return field;
}

TextField::TextField()
{
    setTouchEnabled(true);
    m_label = Label::createWithTTF("", "", 24);
    // Anchored at the middle of the left edge, so refresh() places the text by its start and a
    // squeeze draws it in towards that start.
    m_label->setAnchorPoint({0, 0.5f});
    addChild(m_label, 1);
    m_composing = Label::createWithTTF("", "", 24);
    m_composing->setAnchorPoint({0, 0.5f});
    m_composing->setOpacity(150);
    addChild(m_composing, 1);
    m_caret = LayerColor::create(Color4B::WHITE(), kCaretWidth, 24);
    m_caret->setIgnoreAnchorPointForPosition(false);
    m_caret->setAnchorPoint({0, 0.5f});
    m_caret->setVisible(false);
    addChild(m_caret, 2);
}

TextField::~TextField() { TextInput::release(this); }

// Calls onChanged even when the text stays the same, so a handler that calls setText every time
// would never return.
void TextField::setText(const std::string& text)
{
    m_text = utf8::clean(text, limitOf(m_maxLength));
    changed();
}

void TextField::setMaxLength(size_t characters)
{
    m_maxLength = characters;
    setText(m_text);
}

void TextField::setPlaceholder(const std::string& text)
{
    m_placeholder = utf8::clean(text, std::numeric_limits<size_t>::max());
    refresh();
}

void TextField::setFallbackFonts(const std::vector<std::string>& fontFiles)
{
    m_label->setFallbackFonts(fontFiles);
    m_composing->setFallbackFonts(fontFiles);
    refresh();
}

void TextField::setTextColor(const Color4B& color)
{
    m_textColor = color;
    m_composing->setTextColor(color);
    m_caret->setColor(Color3B(color.r, color.g, color.b));
    refresh();
}

void TextField::focus()
{
    if (!isRunning()) return;
    TextInput::focus(this);
    // A blink stopped in its hidden half leaves the caret invisible, so it is shown before the new
    // blink starts.
    m_caret->setVisible(true);
    m_caret->stopActionByTag(kCaretBlinkTag);
    using namespace choreo;
    m_caret->runAction(forever(then(wait(0.5f), hide(), wait(0.5f), show())))->setTag(kCaretBlinkTag);
    refresh();
}

void TextField::blur()
{
    TextInput::blur(this);
    keyboardLost();
}

// Drops what was being composed without committing it; m_text stays and onChanged is not called.
void TextField::keyboardLost()
{
    m_composition.clear();
    m_caret->stopActionByTag(kCaretBlinkTag);
    m_caret->setVisible(false);
    refresh();
}

bool TextField::isFocused() const { return TextInput::focused() == this; }

void TextField::insertText(const std::string& utf8)
{
    // Cut as a whole: an accent or a joined emoji typed at the limit belongs to the
    // character before it, and no character is halved.
    const std::string text = utf8::clean(m_text + utf8, limitOf(m_maxLength));
    // A full field, or input that cleaning removes, changes nothing and so is not reported.
    if (text == m_text) return;
    m_text = text;
    changed();
}

// Not cut to m_maxLength: the limit applies when text is committed through insertText.
void TextField::setComposition(const std::string& utf8)
{
    m_composition = utf8::clean(utf8, std::numeric_limits<size_t>::max());
    refresh();
}

void TextField::deleteBackward()
{
    // While the input method composes, Backspace is its own business.
    if (!m_composition.empty() || m_text.empty()) return;
    m_text = utf8::dropLast(m_text);
    changed();
}

void TextField::submit()
{
    if (onSubmit) onSubmit(m_text);
}

Rect TextField::inputArea() const { return getWorldBoundingBox(); }

void TextField::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    refresh();
}

void TextField::onEnter() { Widget::onEnter(); }

void TextField::onExit()
{
    blur();
    Widget::onExit();
}

bool TextField::onTouchBegan(Touch* touch)
{
    if (!Widget::onTouchBegan(touch)) return false;
    focus();
    return true;
}

void TextField::changed()
{
    // Laid out first, so a handler finds the field already up to date.
    refresh();
    if (onChanged) onChanged(m_text);
}

void TextField::refresh()
{
    const Size size = getContentSize();
    const bool showPlaceholder = m_text.empty() && m_composition.empty() && !m_placeholder.empty();
    m_label->setString(showPlaceholder ? m_placeholder : m_text);
    m_label->setTextColor(showPlaceholder ? Color4B(m_textColor.r, m_textColor.g, m_textColor.b, 120) : m_textColor);
    m_composing->setString(m_composition);
    const float textWidth = showPlaceholder ? 0 : m_label->getContentSize().width;
    const float composingWidth = m_composition.empty() ? 0 : m_composing->getContentSize().width;
    // Text wider than the field (twelve W are wider than twelve Hangul) is drawn narrower,
    // so it and the caret never run out of the field.
    const float room = size.width - 2 * kPadding - kCaretWidth - 2;
    const float wanted = showPlaceholder ? m_label->getContentSize().width : textWidth + composingWidth;
    // A field 200 wide has room for 200 - 20 - 3 - 2 = 175; text 350 wide is then scaled by 0.5
    // and the caret spans 187 to 190, ending at the right padding. A field 25 wide or less has no
    // room and keeps scale 1, not zero or a negative one.
    const float squeeze = wanted > room && room > 0 ? room / wanted : 1.0f;
    m_label->setScaleX(squeeze);
    m_composing->setScaleX(squeeze);
    // The placeholder starts after the caret, which blinks at the start of an empty field.
    m_label->setPosition(showPlaceholder ? kPadding + kCaretWidth + 6 : kPadding, size.height / 2);
    m_composing->setPosition(kPadding + textWidth * squeeze, size.height / 2);
    const float caretHeight = m_label->getFontSize() * 1.1f;
    m_caret->setContentSize(Size(kCaretWidth, caretHeight));
    m_caret->setPosition(kPadding + (textWidth + composingWidth) * squeeze + 2, size.height / 2);
}

} // namespace engine

#pragma once
// Typing. At most one text field has the keyboard at a time; the back end (the window's
// text-input events, with the input method's composition for Korean and Japanese) and
// scripts (`type`, `key return`) hand what is typed to it through here. While a field has
// the keyboard, Backspace and Return belong to it; Escape stays the back key.
#include "engine/core/Types.h"

#include <functional>
#include <string>

namespace engine {

class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    // Committed text, as typed or as the input method finished composing it.
    virtual void insertText(const std::string& utf8) = 0;
    // The text the input method is still composing ("" when it has ended or was cancelled).
    virtual void setComposition(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    virtual void submit() = 0;
    // Where the field is drawn, in design points, so the input method's window sits by it.
    virtual Rect inputArea() const = 0;
    // The keyboard went to another target or away: stop showing that it is here (a caret,
    // a composition). Must not call back into TextInput.
    virtual void keyboardLost() {}
};

class TextInput {
public:
    static void focus(TextInputTarget* target);
    // Takes the keyboard away from `target` if it has it (the target hears keyboardLost).
    static void blur(TextInputTarget* target);
    // A target that is going away: it loses the keyboard without being called.
    static void release(TextInputTarget* target);
    static TextInputTarget* focused();
    static bool isActive() { return focused() != nullptr; }

    // What the back end or a script delivers; each does nothing without a focused field.
    static bool commit(const std::string& utf8);
    static bool compose(const std::string& utf8);
    static bool backspace();
    static bool submit();

    // The back end starts and stops the platform's text input (and its input method) here.
    using PlatformHook = std::function<void(bool active, const Rect& area)>;
    static void setPlatformHook(PlatformHook hook);
};

} // namespace engine

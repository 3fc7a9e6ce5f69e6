/*
 * Hands typed text and editing keys to the target in g_focused and tells the platform hook when
 * that target changes. The pointer is not owned, so a focused target must be released before it is
 * destroyed.
 */
#include "engine/services/TextInput.h"

namespace engine {
namespace {
TextInputTarget* g_focused = nullptr;
TextInput::PlatformHook g_hook;
} // namespace

void TextInput::focus(TextInputTarget* target)
{
    if (target == g_focused) return;
    TextInputTarget* previous = g_focused;
    // Set before the old target is called, so focused() already gives the new one during those
    // calls.
    g_focused = target;
    if (previous) {
        previous->setComposition("");
        previous->keyboardLost();
    }
    if (g_hook) g_hook(target != nullptr, target ? target->inputArea() : Rect());
}

void TextInput::blur(TextInputTarget* target)
{
    if (target && target == g_focused) focus(nullptr);
}

void TextInput::release(TextInputTarget* target)
{
    if (!target || target != g_focused) return;
    g_focused = nullptr;
    if (g_hook) g_hook(false, Rect());
}

TextInputTarget* TextInput::focused() { return g_focused; }

bool TextInput::commit(const std::string& utf8)
{
    if (!g_focused) return false;
    // Ends the composition first, so the composing text does not stay beside its committed form.
    g_focused->setComposition("");
    g_focused->insertText(utf8);
    return true;
}

bool TextInput::compose(const std::string& utf8)
{
    if (!g_focused) return false;
    g_focused->setComposition(utf8);
    return true;
}

bool TextInput::backspace()
{
    if (!g_focused) return false;
    g_focused->deleteBackward();
    return true;
}

bool TextInput::submit()
{
    if (!g_focused) return false;
    g_focused->submit();
    return true;
}

// A target already focused is not announced to the new hook.
void TextInput::setPlatformHook(PlatformHook hook) { g_hook = std::move(hook); }

} // namespace engine

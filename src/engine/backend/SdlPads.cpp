#include "engine/backend/SdlPads.h"

#include "engine/core/Director.h"
#include "engine/focus/Focus.h"
#include "engine/services/Log.h"

#include <SDL.h>

#include <cmath>
#include <string>

namespace engine::backend {

namespace {

Focus* focus() { return Director::getInstance().getFocus(); }

bool padButtonOf(Uint8 button, PadButton& out)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::Down; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::Right; return true;
    default: return false;
    }
}

std::string nameOf(SDL_GameController* controller)
{
    const char* name = SDL_GameControllerName(controller);
    return name ? name : "game controller";
}

} // namespace

SdlPads::SdlPads()
{
    // Face buttons by position: on a pad labelled the other way round the south button
    // is still the one that presses.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // Every event reaches the game, focused window or not: a release that SDL held back
    // while the window was away would leave a button pressed. The game itself hears no
    // press while it is in the background (handleEvent).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log("game controllers: not available (%s)", SDL_GetError());
        return;
    }
    m_ok = true;
    // The pads already plugged in come as "added" events once the loop runs.
}

SdlPads::~SdlPads()
{
    for (auto& [id, pad] : m_pads)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    m_pads.clear();
    if (m_ok) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlPads::add(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log("game controller: cannot open pad %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (m_pads.count(id)) {
        SDL_GameControllerClose(controller);  // the same pad, reported twice
        return;
    }
    m_pads[id].controller = controller;
    log("game controller: %s plugged in", nameOf(controller).c_str());
    focus()->padConnected(nameOf(controller));
}

void SdlPads::remove(int instanceId)
{
    auto it = m_pads.find(instanceId);
    if (it == m_pads.end()) return;
    const std::string name = nameOf(it->second.controller);
    SDL_GameControllerClose(it->second.controller);
    m_pads.erase(it);
    log("game controller: %s unplugged", name.c_str());
    focus()->padDisconnected(name);
}

void SdlPads::stick(Pad& pad, int axis, float value, bool away)
{
    if (std::fabs(value) < kStickRelease) pad.armed[axis] = true;
    if (!pad.armed[axis]) return;
    int direction = pad.direction[axis];
    if (direction == 0 && std::fabs(value) > kStickPress) direction = value > 0 ? 1 : -1;
    else if (direction != 0 && (std::fabs(value) < kStickRelease || (value > 0) != (direction > 0))) direction = 0;
    if (direction == pad.direction[axis]) return;
    const PadButton negative = axis == 0 ? PadButton::Left : PadButton::Up;
    const PadButton positive = axis == 0 ? PadButton::Right : PadButton::Down;  // SDL's y grows downwards
    if (pad.direction[axis] != 0) focus()->handlePad(pad.direction[axis] > 0 ? positive : negative, false);
    pad.direction[axis] = direction;
    if (direction != 0 && !away) focus()->handlePad(direction > 0 ? positive : negative, true);
}

void SdlPads::handleEvent(const SDL_Event& e, bool away)
{
    if (!m_ok) return;
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: add(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: remove(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto it = m_pads.find(e.cbutton.which);
        if (it == m_pads.end()) break;
        // A pad pulled out lets go of its buttons before it is reported gone: those
        // releases are the pad leaving, not the player, and complete no tap.
        if (!SDL_GameControllerGetAttached(it->second.controller)) {
            remove(e.cbutton.which);
            break;
        }
        PadButton button;
        if (!padButtonOf(e.cbutton.button, button)) break;
        const bool pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
        // Away from the screen a press is not heard; its release still lets go.
        if (pressed && away) break;
        focus()->handlePad(button, pressed);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = m_pads.find(e.caxis.which);
        if (it == m_pads.end()) break;
        if (!SDL_GameControllerGetAttached(it->second.controller)) {
            remove(e.caxis.which);
            break;
        }
        const float value = static_cast<float>(e.caxis.value) / 32767.0f;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick(it->second, 0, value, away);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick(it->second, 1, value, away);
        break;
    }
    default: break;
    }
}

} // namespace engine::backend

#pragma once
// Game controllers through SDL's game controller interface and its built-in mapping
// database, plugged in and out while the game runs. Buttons are read by where they stand
// (the south button is A whatever its label says), and the left stick stands for the
// D-pad. What they do is the focus's business (engine/focus/Focus.h).
#include <map>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace engine::backend {

class SdlPads {
public:
    SdlPads();
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    // A controller event; `away` while the game is in the background (nothing is heard).
    void handleEvent(const SDL_Event& event, bool away);
    int count() const { return static_cast<int>(m_pads.size()); }

    // A stick pushed past this share of its travel is a direction; it lets go below the other.
    static constexpr float kStickPress = 0.5f;
    static constexpr float kStickRelease = 0.3f;

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        // Per axis (x, y): -1, 0 or +1, and whether the stick has been seen at rest since
        // the pad came (a stick resting off centre when plugged in moves nothing).
        int direction[2] = {0, 0};
        bool armed[2] = {false, false};
    };
    void add(int deviceIndex);
    void remove(int instanceId);
    void stick(Pad& pad, int axis, float value, bool away);

    bool m_ok = false;
    std::map<int, Pad> m_pads;  // by SDL's instance id
};

} // namespace engine::backend

#pragma once
// A short notice over whatever screen is up: a dark plate near the top with one or two lines
// of text, for a few seconds. It takes no touch, so the game goes on under it; when the
// screen changes while it is up, it comes back on the next one for the time it has left.
#include "engine/core/Scene.h"

namespace engine {
class Label;
}

class CNoticeLayer : public engine::Layer {
public:
    static constexpr float NOTICE_SECONDS = 6.0f;
    static constexpr int NOTICE_Z_ORDER = 5000;

    // Text `textId` of the game's text table, for `seconds`; fading in unless it comes
    // back on a new screen.
    void InitNotice(unsigned textId, float seconds, bool fadeIn = true);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Takes it away for good (a newer notice replaces it).
    void Dismiss();

    unsigned GetTextID() const { return m_nTextID; }
    float GetRemainTime() const { return m_fRemain; }

private:
    unsigned m_nTextID = 0;
    float m_fRemain = 0;
    bool m_bBuilt = false;
    bool m_bDismissed = false;
    bool m_bFadeIn = true;
};

// Shows notice `textId` (named "CNoticeLayer") on the scene that runs at the start of the
// next frame, so it may be asked for while a scene is being left; it replaces a notice
// already shown.
void ShowNotice(unsigned textId, float seconds = CNoticeLayer::NOTICE_SECONDS);

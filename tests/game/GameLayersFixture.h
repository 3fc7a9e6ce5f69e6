#pragma once
// The whole program, headless, opened on a game: the street, the HUD and the effects as the
// game layer makes and drives them. Answers are taps on the present buttons where they are
// drawn, at whatever moment the test chooses (also while the buttons still fly in).
#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/services/AudioEngine.h"
#include "game/BuildingLayer.h"
#include "game/EffectorLayer.h"
#include "game/MainScene.h"
#include "game/UILayer.h"
#include "harness/GameTest.h"
// The harness holds these by unique pointer; a fixture deriving from it needs them whole.
#include "harness/TestProgram.h"
#include "engine/tooling/ScriptDriver.h"
#include "engine/backend/Headless.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <string>

namespace gametest {

class GameLayersTest : public harness::GameTest {
public:
    // The start show of a game without the intro ends the pause at 1.4 s.
    static constexpr float START_SEQ_TIME = 1.4f;

    // The program opened on a game without the intro, the player owning `comboKeepItems`;
    // its start show is under way after one frame.
    CMainScene* StartGame(unsigned comboKeepItems = 0)
    {
        boot("game-quick", [comboKeepItems] {
            CPlayerManager::GetInstance().m_nItemCount[ITEM_KIND_COMBO_KEEP] = comboKeepItems;
        });
        step();
        return GetScene();
    }

    // A game past its start show, in play.
    CMainScene* PlayingGame(unsigned comboKeepItems = 0)
    {
        CMainScene* game = StartGame(comboKeepItems);
        stepSeconds(START_SEQ_TIME + 0.1f);
        return game;
    }

    CMainScene* Game() const { return GetScene(); }
    CUILayer* Hud() const { return GetScene()->m_pUILayer; }
    CEffectorLayer* Effects() const { return GetScene()->m_pEffectorLayer; }
    CBuildingLayer* Street() const { return GetScene()->m_pBuildingLayer; }
    engine::Button* PresentButton(unsigned kind) const { return Hud()->m_pPresentButton[kind]; }
    engine::Node* RunningScene() const { return engine::Director::getInstance().getRunningScene(); }

    // Taps the button of the kind the current house asks for (or another shown one).
    void Answer(bool right = true)
    {
        unsigned wanted = Game()->m_nCurPresent;
        unsigned kind = wanted;
        if (!right) {
            for (unsigned k = 0; k < CUILayer::PRESENT_BUTTON_COUNT; ++k)
                if (k != wanted && PresentButton(k)->isVisible()) {
                    kind = k;
                    break;
                }
        }
        tapNode(PresentButton(kind));
    }

    // Right answers until the game reaches `level`, letting each level-up show end.
    void PlayToLevel(unsigned level)
    {
        while (Game()->m_nLevel < level && !Game()->m_bGameOver) {
            Answer();
            step();
            if (Game()->m_bPause) stepSeconds(2.0f);
        }
    }

    // How often a sound of the game was started since the journal was last cleared.
    static int PlayCount(SOUND_KIND kind)
    {
        const std::string& path = CSoundManager::GetInstance().GetSoundFilePath(kind);
        const auto& journal = engine::AudioEngine::journal();
        return static_cast<int>(std::count_if(journal.begin(), journal.end(), [&](const engine::AudioJournalEntry& e) {
            return e.op == engine::AudioJournalEntry::Op::Play && e.path.size() >= path.size() &&
                   e.path.compare(e.path.size() - path.size(), path.size(), path) == 0;
        }));
    }
};

} // namespace gametest

#pragma once
// The layer that runs one game: its rules and clocks. It creates the layers that show the
// game (background, street, player character, HUD, effects), holds the present queue,
// the level, the per-present time limit, the combo window and the level-up multipliers,
// decides right and wrong answers, scores them, raises the level, ends the game and lets
// it go on after a paid continue.
//
// Exactly one lives while a game is shown; everything of the game reaches it through
// GetScene(). A new game is always a new layer, so every field starts clean.
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Node;
class Scene;
} // namespace engine

class CBGLayer;
class CBuildingLayer;
class CEffectorLayer;
class CUILayer;

class CMainScene : public engine::Layer {
public:
    // Time allowed for one present at the start, its floor, and its step per right answer.
    static constexpr float START_TIME_LIMIT = 8.0f;
    static constexpr float MIN_TIME_LIMIT = 0.5f;
    static constexpr float TIME_LIMIT_STEP = 0.05f;
    // A continue adds this much to the time per present.
    static constexpr float CONTINUE_TIME_BONUS = 3.0f;
    // Length of the combo window after a right answer, and its extra after a continue.
    static constexpr float COMBO_TIME_BASE = 0.39f;
    static constexpr float CONTINUE_COMBO_BONUS = 1.0f;
    // At most this many combo-keep items are spent in one game.
    static constexpr unsigned MAX_COMBO_KEEP = 3;
    // Chance of a santa coin per right answer, in percent.
    static constexpr int SANTA_COIN_PERCENT = 5;
    // Points of a present delivered, before the fast levels' bonus rates multiply them.
    static constexpr float BASE_POINTS = 100.0f;

    // z-orders of the game layer's children.
    static constexpr int Z_BACKGROUND = -100;
    static constexpr int Z_BUILDING = 50;
    static constexpr int Z_PLAYER = 90;
    static constexpr int Z_UI = 100;
    static constexpr int Z_EFFECTOR = 150;
    static constexpr int Z_RESULTS = 200;
    static constexpr int Z_CHANGE_PUFF = 200;
    static constexpr int Z_START_SEQ = 1000;

    // A new scene holding one new game layer (which becomes GetScene()).
    // quickStart: the game starts without its intro (start tapped twice on the menu, retry).
    static engine::Scene* createScene(bool quickStart = false);
    // Whether a right answer finds a santa coin: SANTA_COIN_PERCENT in 100, drawn from the
    // game's random generator.
    static bool DrawSantaCoin();

    CMainScene();
    ~CMainScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* typeName() const override { return "CMainScene"; }

    // Builds the street, the effects and the player and starts the start sequence; once
    // a game (a second call does nothing). withIntro: the intro played to its end.
    void GameStart(bool withIntro);
    // Adds a new start intro at z-order 1000.
    void StartGameStartSeq();
    // The player's answer: the HUD passes the tapped button's kind and m_nCurPresent.
    void DoAction(unsigned chosenKind, unsigned requestedKind);
    // Takes the front of the present queue (the street, for each new house) and refills it.
    unsigned PopNextPresent();
    void LevelUp();
    void UpdateTimer(float dt);
    void UpdateComboTimer(float dt);
    // Pauses or resumes the clocks; the HUD's pause button shows only while not paused.
    void SetPause(bool pause);
    void GameOver();
    // Whether a continue would be granted now: the game is over and was not continued.
    // The results check it before they take the player's payment.
    bool CanKeepGoing() const { return m_bGameOver && m_bCanContinue; }
    // Goes on with the same game after a paid continue, once a game; false, and nothing
    // changed, when CanKeepGoing() is false.
    bool KeepGoing();

    // The app goes to the background: a game in play opens the pause overlay, as the
    // pause button would; a game already paused, over, or still in its start show is left
    // as it is.
    void PauseForBackground();
    // The back key: the pop-up, else the results, else the pause overlay.
    void OnBackKey();
    // Keys of a desktop keyboard: a press of Z, V, X or C is a touch begin on the present
    // button it stands for, its release the touch end; the back key acts on release.
    void OnKeyPressed(engine::KeyCode code);
    void OnKeyReleased(engine::KeyCode code);

    // The present button of `kind` as the player sees it: shown, inside the screen and
    // able to take a touch now. Null when there is none (the intro, a sequence moving the
    // buttons in, the pause overlay or the results over it).
    engine::Node* FindTappablePresentButton(unsigned kind) const;

    bool m_bQuickStart = false;
    bool m_bPlaying = false;
    float m_fHudGlyphsScale = 0;  // the pixels a point the HUD's glyphs are measured at
    bool m_bPause = false;
    bool m_bGameOver = false;
    bool m_bCanContinue = true;
    bool m_bWaitFirstAnswer = false;

    engine::Node* m_pPlayer = nullptr;
    CUILayer* m_pUILayer = nullptr;
    CBGLayer* m_pBGLayer = nullptr;
    CEffectorLayer* m_pEffectorLayer = nullptr;
    CBuildingLayer* m_pBuildingLayer = nullptr;

    unsigned m_nLevel = 1;
    unsigned m_nCurPresent = 0;
    float m_fTimeLimit = START_TIME_LIMIT;
    float m_fRemainTime = START_TIME_LIMIT;
    int m_nComboKeepCount = 0;
    bool m_bComboKept = false;
    float m_fComboTime = COMBO_TIME_BASE;
    const float m_fComboTimeBase = COMBO_TIME_BASE;
    float m_fComboTimeMax = COMBO_TIME_BASE;
    float m_fLevelTime = 0;
    std::map<unsigned, float> m_mapBonusRate;
    std::map<unsigned, unsigned> m_mapBonusScore;
    std::vector<unsigned> m_vecNextPresent;

private:
    void RegisterScriptHooks();
    void UnregisterScriptHooks();

    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    std::shared_ptr<engine::EventListenerKeyboard> m_pKeyListener;
    bool m_bGameStarted = false;
};

// The live game layer, or null while no game is shown.
extern CMainScene* g_pScene;
CMainScene* GetScene();

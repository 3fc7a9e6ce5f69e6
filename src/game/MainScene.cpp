/*
 * Runs one play of the game: it builds the layers, keeps the clocks, judges answers and ends or
 * continues the game. Entering makes the HUD and background, then either starts at once or lets
 * the intro layer call GameStart later, which adds houses, effects and the player. From then on
 * update counts the answer time and combo window down, while DoAction refills both for a right
 * answer and ends the game for a wrong one. The pause, playing and game-over flags decide which of
 * these may act. Other layers reach the running game through the global GetScene, and a script
 * command and an inspector expose it for tooling.
 */
#include "game/MainScene.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/tooling/Inspectors.h"
#include "engine/tooling/ScriptCommands.h"
#include "flow/LayerNames.h"
#include "flow/Managers.h"
#include "flow/SceneFlow.h"
#include "game/BGLayer.h"
#include "game/HudGlyphs.h"
#include "game/BuildingLayer.h"
#include "game/EffectorLayer.h"
#include "game/GameStartSeqLayer.h"
#include "game/PlayerComponent.h"
#include "game/UILayer.h"
#include "overlays/PopUpLayer.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace engine;
using namespace engine::choreo;

// Not an owner: the constructor stores the newest game layer here and the destructor clears it, so
// it is null whenever no game exists and callers have to check.
CMainScene* g_pScene = nullptr;

CMainScene* GetScene() { return g_pScene; }

namespace {

// Adding and removing the hooks both go by these names, so they must stay the same in both places.
constexpr const char* kInspectorName = "game";
constexpr const char* kAnswerCommand = "answer";

void PlaySound(SOUND_KIND kind)
{
    CSoundManager::GetInstance().PlayEffect(kind, false, 1.0f);
}

// A float written so that reading it back as a float gives the same value: the writer
// prints the shortest text of the double, and every float is exactly a double.
void WriteFloat(JsonWriter& out, float value) { out.Double(static_cast<double>(value)); }

} // namespace

// --- life -----------------------------------------------------------------------------------

Scene* CMainScene::createScene(bool quickStart)
{
    auto* scene = make<Scene>();
    auto* layer = make<CMainScene>();
    // If only the layer could not be made, the caller still gets an empty scene; if the scene
    // itself failed, it gets null.
    if (!scene || !layer) return scene;
    // Has to be set before the scene is entered, because onEnter reads it to choose between the
    // intro and an immediate start.
    layer->m_bQuickStart = quickStart;
    scene->addChild(layer, 0, layer_name::GAME);
    return scene;
}

// The newest layer made takes the global over at once, even while an older one is still alive; the
// destructor and UnregisterScriptHooks both allow for that overlap.
CMainScene::CMainScene() { g_pScene = this; }

CMainScene::~CMainScene()
{
    // An older game layer freed after a new one was made must not clear the new one.
    if (g_pScene == this) g_pScene = nullptr;
}

bool CMainScene::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void CMainScene::onEnter()
{
    Layer::onEnter();
    // Whatever of the HUD's numbers the logo left unmeasured (a game started without it)
    // is measured now, before the first frame of play.
    MeasureHudGlyphsAhead(std::numeric_limits<double>::infinity(), Director::getInstance().getPixelsPerPoint());
    // Remembers the scale just measured, so update starts slicing again only when the window's
    // scale differs from it.
    m_fHudGlyphsScale = Director::getInstance().getPixelsPerPoint();
    auto* events = Director::getInstance().getEventDispatcher();

    // Nothing below the game's layers may react to a touch.
    m_pTouchListener = events->addTouchBlocker(this);

    // Both callbacks hold a bare `this`, which is why onExit takes the listener out of the
    // dispatcher.
    m_pKeyListener = EventListenerKeyboard::create();
    m_pKeyListener->onKeyPressed = [this](KeyCode code, Event*) { OnKeyPressed(code); };
    m_pKeyListener->onKeyReleased = [this](KeyCode code, Event*) { OnKeyReleased(code); };
    events->addEventListenerWithSceneGraphPriority(m_pKeyListener, this);

    // The player may own more of these items than one game allows; the cap is taken here once, and
    // the count then goes down with each item spent in this game.
    m_nComboKeepCount = static_cast<int>(std::min(CPlayerManager::GetInstance().GetItemCount(ITEM_KIND_COMBO_KEEP), MAX_COMBO_KEEP));
    CDataManager::GetInstance().InitNextPresentList(m_vecNextPresent);
    CPlayerManager::GetInstance().InitGameData();

    m_pUILayer = make<CUILayer>();
    if (m_pUILayer) {
        addChild(m_pUILayer, Z_UI);
        // The present buttons stay out of sight until GameStart asks for them, so none shows
        // during the intro.
        m_pUILayer->HidePresentsIcons_Immeadiate();
    }
    // The background stands on the HUD's ground line, so it comes after the HUD.
    m_pBGLayer = make<CBGLayer>();
    if (m_pBGLayer) addChild(m_pBGLayer, Z_BACKGROUND);

    // A quick start runs GameStart inside onEnter, so the HUD and background must be in place
    // above. Otherwise the intro layer calls GameStart itself, when it ends or is tapped away.
    if (m_bQuickStart)
        GameStart(false);
    else
        StartGameStartSeq();

    CSoundManager::GetInstance().SetMusicVolume(1.0f);
    CSoundManager::GetInstance().PlayGameMusic(SOUND_KIND_158);
    RegisterScriptHooks();
}

void CMainScene::onExit()
{
    // Compares this layer with the global, so the hooks of a newer game stay in place when an
    // older one leaves late.
    UnregisterScriptHooks();
    CSoundManager::GetInstance().StopGameMusic();
    // Whatever this game earned (coins, items spent) is kept, however the game is left:
    // the menu, a retry, or the program ending in the middle of play.
    CPlayerManager::GetInstance().SaveData();
    auto* events = Director::getInstance().getEventDispatcher();
    events->removeEventListener(m_pTouchListener);
    events->removeEventListener(m_pKeyListener);
    m_pTouchListener.reset();
    m_pKeyListener.reset();
    Layer::onExit();
}

// --- the start of a game ---------------------------------------------------------------------

void CMainScene::StartGameStartSeq()
{
    // Added under its name because WhyNoAnswer looks the intro up by that name to refuse scripted
    // answers while it plays.
    if (auto* intro = make<CGameStartSeqLayer>()) addChild(intro, Z_START_SEQ, CGameStartSeqLayer::NAME);
}

// Builds what is played with. `withIntro` is true only when the intro ran to its end: the banner
// then waits half a second and a puff hides the swap of reindeer. A tapped-away intro or a quick
// start passes false and gets the banner at once. The clocks do not start here, since update also
// waits for m_bPlaying, which the start sequence sets.
void CMainScene::GameStart(bool withIntro)
{
    // The intro hands over once, whether it ran to its end or was tapped away.
    if (m_bGameStarted) return;
    m_bGameStarted = true;

    m_fLevelTime = 0;
    if (m_pUILayer) m_pUILayer->ShowPresentsIcons();

    m_pEffectorLayer = make<CEffectorLayer>();
    if (m_pEffectorLayer) addChild(m_pEffectorLayer, Z_EFFECTOR);
    m_pBuildingLayer = make<CBuildingLayer>();
    if (m_pBuildingLayer) {
        addChild(m_pBuildingLayer, Z_BUILDING);
        m_pBuildingLayer->CreateInitHouse();
    }

    if (m_pEffectorLayer) {
        if (withIntro)
            runAction(then(wait(0.5f), call([this] {
                // Looked up again when the delay is over, since half a second passes between the
                // check above and this call.
                if (m_pEffectorLayer) m_pEffectorLayer->BeginGameSeq();
            })));
        else
            m_pEffectorLayer->BeginGameSeq();
    }

    const Size visible = Director::getInstance().getVisibleSize();
    m_pPlayer = CreatePlayer();
    if (m_pPlayer) {
        addChild(m_pPlayer, Z_PLAYER);
        // Scale and position are the ones CGameStartSeqLayer::TargetPoint is worked out from;
        // change them together, or the intro's face lands beside the playing reindeer.
        m_pPlayer->setScale(0.77f);
        m_pPlayer->setPosition(0.15f * visible.width, 0.65f * visible.height);
    }

    if (m_pEffectorLayer && m_pPlayer) {
        // Needs the player to exist, as the sprites are put on it; ClearComboEffect then hides
        // them and sets the calm bob.
        m_pEffectorLayer->InitBonoEffectSprite();
        m_pEffectorLayer->ClearComboEffect();
    }

    if (withIntro && m_pPlayer) {
        // The puff covers the hand-over from the intro's large reindeer to the playing one.
        const Vec2 at = m_pPlayer->getPosition();
        // The position is copied, so the puff appears where the player stood at the start. The
        // sound follows a tenth of a second after the puff.
        runAction(then(wait(0.01f), call([this, at] {
                           if (Node* puff = CreatePlayerChangeEffect(at)) addChild(puff, Z_CHANGE_PUFF);
                       }),
                       wait(0.1f), call([] { PlaySound(SOUND_KIND_COSTUME_CHANGE); })));
    }
}

// --- the clocks ---------------------------------------------------------------------------------

void CMainScene::update(float dt)
{
    // After a resize the HUD's glyphs at the new size are measured a slice a frame, from the
    // frame after the one that pays for the new size.
    auto& director = Director::getInstance();
    // Stands before the pause check, so measuring goes on in a paused game too. The stored scale
    // changes only once a slice reports everything measured; until then the next frame carries on.
    if (m_fHudGlyphsScale != director.getPixelsPerPoint() && director.getTotalFrames() != director.getPixelsChangedFrame()) {
        constexpr double kGlyphSliceMs = 1.0;
        if (MeasureHudGlyphsAhead(kGlyphSliceMs, director.getPixelsPerPoint())) m_fHudGlyphsScale = director.getPixelsPerPoint();
    }
    if (m_bPause || !m_bPlaying) return;
    // Managers still get their time after a game over; only the level clock and the countdowns
    // below stop.
    UpdateManagers(dt);
    if (m_bGameOver) return;
    m_fLevelTime += dt;
    UpdateTimer(dt);
}

// Counts down the time to answer. When it runs out the game ends at once, and the combo window and
// time bar are left as they were in that frame.
void CMainScene::UpdateTimer(float dt)
{
    m_fRemainTime -= dt;
    if (m_fRemainTime <= 0) {
        GameOver();
        return;
    }
    UpdateComboTimer(dt);
    if (m_pUILayer) m_pUILayer->SetTimeBarRatio(m_fRemainTime / m_fTimeLimit);
}

void CMainScene::UpdateComboTimer(float dt)
{
    // The window was closed in an earlier frame, so only the bar is set. This makes the choice
    // below, to keep or lose the combo, fall once per window, in the frame that crosses zero.
    if (m_fComboTime <= 0) {
        if (m_pUILayer) m_pUILayer->SetComboTimeBarRatio(0);
        return;
    }
    m_fComboTime -= dt;
    // Clamped because the last step usually overshoots: with 0.01 s left and a frame of 0.016 s
    // the time is negative, but the bar must stand at 0.
    const float ratio = std::max(0.0f, m_fComboTime / m_fComboTimeMax);
    if (m_fComboTime > 0) {
        if (m_pUILayer) m_pUILayer->SetComboTimeBarRatio(ratio);
        return;
    }

    // The window has closed: a long combo may be kept by spending a combo-keep item.
    const unsigned combo = CPlayerManager::GetInstance().m_nComboCount;
    const long long threshold = CDataManager::GetInstance().GetComboKeepThreshold();
    const bool switchOn = m_pUILayer && m_pUILayer->m_bItemSlotOn;
    // ConsumeItem comes last so that an item is spent only when the slot is on, the combo is
    // strictly above the threshold and this game's allowance is not used up. If it fails, the
    // combo is lost like a short one.
    if (switchOn && static_cast<long long>(combo) > threshold && m_nComboKeepCount > 0 &&
        CPlayerManager::GetInstance().ConsumeItem(ITEM_KIND_COMBO_KEEP)) {
        // The window stays closed, yet this flag lets the next right answer add to the combo;
        // DoAction clears it after that one answer.
        m_bComboKept = true;
        PlaySound(SOUND_KIND_FX_2011072937);
        m_nComboKeepCount -= 1;
        if (m_pUILayer) m_pUILayer->UpdateItemSlot(true);
    } else {
        CPlayerManager::GetInstance().m_nComboCount = 0;
        if (m_pEffectorLayer) m_pEffectorLayer->ClearComboEffect();
    }
    if (m_pUILayer) m_pUILayer->SetComboTimeBarRatio(ratio);
}

// Stops the clocks in update and makes DoAction ignore answers; the pause button is hidden for as
// long as the pause lasts.
void CMainScene::SetPause(bool pause)
{
    m_bPause = pause;
    if (m_pUILayer) m_pUILayer->SetPauseButtonVisible(!pause);
}

// --- answers --------------------------------------------------------------------------------------

unsigned CMainScene::PopNextPresent()
{
    // Tops the queue up both before taking, if it is empty, and after, so later presents are
    // already known. Only when the refill brings nothing does the fallback kind 0 go out.
    if (m_vecNextPresent.empty()) CDataManager::GetInstance().CheckAndRefillNextPresentList(m_vecNextPresent);
    if (m_vecNextPresent.empty()) {
        log("game: the present queue is empty (no level patterns); the house asks for kind 0");
        return 0;
    }
    const unsigned kind = m_vecNextPresent.front();
    m_vecNextPresent.erase(m_vecNextPresent.begin());
    CDataManager::GetInstance().CheckAndRefillNextPresentList(m_vecNextPresent);
    return kind;
}

// A draw from 1 up to the percentage wins, so the constant reads directly as a chance in a
// hundred.
bool CMainScene::DrawSantaCoin() { return Random::randomInt(1, 100) <= SANTA_COIN_PERCENT; }

void CMainScene::DoAction(unsigned chosenKind, unsigned requestedKind)
{
    // An answer given in the early window of a banner counts only if the pause has been lifted
    // before this call.
    if (m_bGameOver || m_bPause) return;
    if (chosenKind != requestedKind) {
        PlaySound(SOUND_KIND_BAD);
        GameOver();
        return;
    }
    CPlayerManager& player = CPlayerManager::GetInstance();
    player.m_nPresentCount += 1;

    // Every level finished fast multiplies the points of every later present.
    float points = BASE_POINTS;
    // The rates multiply each other: two fast levels with rates 2 and 3 make each later present
    // worth 6 times the base.
    for (const auto& [level, rate] : m_mapBonusRate) points *= rate;
    if (points > BASE_POINTS) {
        unsigned& bonus = m_mapBonusScore[m_nLevel];
        // Only the part above the base is booked, under the current level, starting from 0. The
        // sum is cut to a whole number each time: 10 plus 2.7 is kept as 12.
        bonus = static_cast<unsigned>(static_cast<float>(bonus) + (points - BASE_POINTS));
    }
    // The score goes in before the combo moves: a present scores with the combo the
    // earlier presents reached.
    player.AddScore(static_cast<unsigned>(points));

    if (m_pBuildingLayer) m_pBuildingLayer->GoNextHouse();

    if (DrawSantaCoin()) {
        PlaySound(SOUND_KIND_COIN);
        player.AddSantaCoin(1);
        if (m_pEffectorLayer) m_pEffectorLayer->SantaCoinEffect();
    }
    if (m_pEffectorLayer) m_pEffectorLayer->ActionSuccess();

    // Reads the window before it is refilled below. After a lapse the first right answer only
    // reopens the window with the count at 0; the second makes 1, the third 2, and the fourth
    // makes 3, the first number shown.
    if (m_fComboTime > 0 || m_bComboKept) {
        const unsigned oldCombo = player.m_nComboCount;
        const unsigned newCombo = oldCombo + 1;
        player.m_nComboCount = newCombo;
        if (m_pEffectorLayer) {
            if (newCombo > 2) m_pEffectorLayer->ComboSuccess(newCombo);
            m_pEffectorLayer->CheckComboEffect(oldCombo, newCombo);
        }
    }
    m_bComboKept = false;

    // Each right answer shortens the time for the next one, down to the minimum, and then refills
    // the clock to that new limit.
    m_fTimeLimit = std::max(MIN_TIME_LIMIT, m_fTimeLimit - TIME_LIMIT_STEP);
    m_fRemainTime = m_fTimeLimit;
    // Also brings the maximum back to the base after a continue had raised it, so the bar is full
    // again at each right answer.
    m_fComboTimeMax = m_fComboTime = m_fComboTimeBase;

    // Comes last, so the present that completes a level is still scored and booked under the old
    // level.
    if (CDataManager::GetInstance().CheckLevelUp(m_nLevel, player.m_nPresentCount)) LevelUp();
}

// Rewards the level just finished, then moves on. The bonus rate, its key and the step count all
// belong to the old level, so they must be handled before m_nLevel goes up.
void CMainScene::LevelUp()
{
    const float n = static_cast<float>(CDataManager::GetInstance().GetLevelStepCount(m_nLevel));
    const float t = m_fLevelTime;
    if (t < 0.5f * n && m_mapBonusRate.find(m_nLevel) == m_mapBonusRate.end()) {
        // 1 at half a second a present, 5 at a tenth of a second, 6 at no time at all.
        const float slow = 0.5f * n;
        const float fast = 0.1f * n;
        // For 20 presents, slow is 10 s and fast is 2 s: finishing in 6 s gives 1 + 4 * (1 - 4/8)
        // = 3, and in 2 s gives 5. With a step count of 0 the test above fails, so this never
        // divides by zero.
        const float rate = 1.0f + 4.0f * (1.0f - (t - fast) / (slow - fast));
        m_mapBonusRate[m_nLevel] = rate;
    }
    m_fLevelTime = 0;
    runAction(then(wait(0.1f), call([] { PlaySound(SOUND_KIND_LEVEL_UP); })));
    m_nLevel += 1;
    if (m_pEffectorLayer) m_pEffectorLayer->LevelUpSeq(m_nLevel);
    if (m_pUILayer) m_pUILayer->ShowPresentsIcons();
}

// --- the end of a game, and going on ------------------------------------------------------------

void CMainScene::GameOver()
{
    // Both the clock and a wrong answer lead here; the flag lets the scream, the ranking entry and
    // the results screen happen once per ending.
    if (m_bGameOver) return;
    m_bGameOver = true;
    CSoundManager::GetInstance().MusicFade(1.0f, 0.0f);
    PlaySound(SOUND_KIND_SCREAM);
    // The score is ranked at once, before it is known whether the player goes on; KeepGoing
    // therefore has to tell the player manager about the continue.
    const bool newRecord = CPlayerManager::GetInstance().AddRankData(CPlayerManager::GetInstance().m_nScore);
    OpenResults(this, newRecord);
    // Stops the player's actions before ClearComboEffect, whose calm bob would otherwise be
    // stopped along with them.
    if (m_pPlayer) m_pPlayer->stopAllActions();
    if (m_pEffectorLayer) m_pEffectorLayer->ClearComboEffect();
}

bool CMainScene::KeepGoing()
{
    if (!CanKeepGoing()) {
        log("game: a continue was asked for while the game %s; nothing changes",
            m_bGameOver ? "was already continued once" : "is not over");
        return false;
    }
    // Allows one continue per game: the next game over finds this false and KeepGoing refuses.
    m_bCanContinue = false;
    // The final game over's score takes the place of this one's in the ranking.
    CPlayerManager::GetInstance().GameContinued();
    CSoundManager::GetInstance().MusicFade(0.5f, 1.0f);
    m_bGameOver = false;
    // The bonus raises the limit itself, not just the time left, so later answers step down from
    // the higher value.
    m_fTimeLimit += CONTINUE_TIME_BONUS;
    m_fRemainTime = m_fTimeLimit;
    m_fComboTime = m_fComboTimeBase + CONTINUE_COMBO_BONUS;
    // The window may now be longer than its old maximum, so the maximum follows. With a base of 2
    // and a bonus of 3, both become 5 and the bar starts full instead of at 2.5.
    m_fComboTimeMax = std::max(m_fComboTimeMax, m_fComboTime);
    if (m_pUILayer) m_pUILayer->UpdateSantaCoinText();
    return true;
}

void CMainScene::PauseForBackground()
{
    // Does nothing before play begins, during a banner's pause, when already paused or after the
    // end, so no second pause screen is stacked up.
    if (!m_bPlaying || m_bPause || m_bGameOver || !m_pUILayer) return;
    m_pUILayer->OpenPauseLayer(false);
}

// --- keys -----------------------------------------------------------------------------------------

void CMainScene::OnBackKey()
{
    // The newest pop-up is the one on top.
    CPopUpLayer* popUp = nullptr;
    // Walks through all children and keeps the last match. The back key then goes to one receiver
    // only: a pop-up first, then the results, and the pause screen if neither is there.
    for (Node* child : getChildren())
        if (child->getName() == layer_name::POP_UP) popUp = dynamic_cast<CPopUpLayer*>(child);
    if (popUp) {
        popUp->ClosePopUp();
        return;
    }
    if (Node* results = getChildByName(layer_name::RESULTS)) {
        PassBackKeyToResults(results);
        return;
    }
    if (m_pUILayer) m_pUILayer->OpenPauseLayer(true);
}

void CMainScene::OnKeyPressed(KeyCode code)
{
    // The back key is left out here because it acts on release, in OnKeyReleased; handling both
    // would answer one press twice.
    if (code != KeyCode::KEY_BACK && m_pUILayer) m_pUILayer->KeyPressed_dev(code);
}

void CMainScene::OnKeyReleased(KeyCode code)
{
    if (code == KeyCode::KEY_BACK) {
        OnBackKey();
        return;
    }
    if (m_pUILayer) m_pUILayer->KeyReleased_dev(code);
}

// --- scripts and the dump -----------------------------------------------------------------------

Node* CMainScene::FindTappablePresentButton(unsigned kind) const
{
    // The range is checked before the array is indexed, as the kind comes from the game's state
    // and may have no button.
    if (!m_pUILayer || kind >= CUILayer::PRESENT_BUTTON_COUNT) return nullptr;
    Button* button = m_pUILayer->m_pPresentButton[kind];
    if (!button || !button->isRunning() || !button->isVisibleInTree() || !button->isEnabled() ||
        !button->isTouchEnabled())
        return nullptr;
    const Rect box = button->getWorldBoundingBox();
    const Vec2 centre(box.getMidX(), box.getMidY());
    const Size visible = Director::getInstance().getVisibleSize();
    // Judged by the centre because TapNode taps exactly there: a button still sliding in counts
    // only once its centre has reached the screen, the edge included.
    if (centre.x < 0 || centre.y < 0 || centre.x > visible.width || centre.y > visible.height) return nullptr;
    if (!button->hitTest(centre)) return nullptr;
    return button;
}

namespace {

// Why no answer can be given now, or empty when one can. `right`: the requested kind,
// which the early-answer window at the end of a start or level-up show also takes.
std::string WhyNoAnswer(const CMainScene* game, bool right)
{
    // The null test must come first, and the intro is named before the general "not started" so
    // that the script gets the closer reason.
    if (!game) return "no game is running";
    if (game->getChildByName(CGameStartSeqLayer::NAME)) return "the start intro is playing";
    if (game->m_bGameOver) return "the game is over";
    if (!game->m_bPlaying) return "the game has not started yet";
    // During a banner's early window a right answer passes while a wrong one is still refused as
    // paused.
    if (game->m_bPause && !(right && game->m_bWaitFirstAnswer)) return "the game is paused";
    return {};
}

bool TapNode(Node* node)
{
    const Rect box = node->getWorldBoundingBox();
    // Sends a real tap through the dispatcher, so a scripted answer takes the same path as a
    // finger. True means the tap was sent, not that the answer counted.
    Director::getInstance().getEventDispatcher()->tap(Vec2(box.getMidX(), box.getMidY()));
    return true;
}

} // namespace

void CMainScene::RegisterScriptHooks()
{
    // Captures nothing and asks GetScene on each call, so the command acts on the current game and
    // reports an error when there is none.
    ScriptCommands::add(kAnswerCommand, [](const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1 || (args[0] != "right" && args[0] != "wrong")) {
            error = "answer takes right or wrong";
            return false;
        }
        const bool right = args[0] == "right";
        CMainScene* game = GetScene();
        if (std::string why = WhyNoAnswer(game, right); !why.empty()) {
            error = "answer " + args[0] + ": " + why;
            return false;
        }
        const unsigned wanted = game->m_nCurPresent;
        if (right) {
            Node* button = game->FindTappablePresentButton(wanted);
            if (!button) {
                error = "answer right: the button of present kind " + std::to_string(wanted) + " is not on screen";
                return false;
            }
            return TapNode(button);
        }
        // Takes the lowest kind that is not wanted and can be tapped; early levels show few
        // buttons, so the hidden ones are passed over.
        for (unsigned kind = 0; kind < CUILayer::PRESENT_BUTTON_COUNT; ++kind)
            if (kind != wanted)
                if (Node* button = game->FindTappablePresentButton(kind)) return TapNode(button);
        error = "answer wrong: no button of another present kind is on screen";
        return false;
    });

    // Writes a snapshot of the game's state, or null when no game exists, so the dump stays valid
    // JSON either way.
    Inspectors::add(kInspectorName, [](JsonWriter& out) {
        const CMainScene* g = GetScene();
        if (!g) {
            out.Null();
            return;
        }
        out.StartObject();
        auto boolean = [&out](const char* key, bool v) {
            out.Key(key);
            out.Bool(v);
        };
        auto real = [&out](const char* key, float v) {
            out.Key(key);
            WriteFloat(out, v);
        };
        boolean("m_bQuickStart", g->m_bQuickStart);
        boolean("m_bPlaying", g->m_bPlaying);
        boolean("m_bPause", g->m_bPause);
        boolean("m_bGameOver", g->m_bGameOver);
        boolean("m_bCanContinue", g->m_bCanContinue);
        boolean("m_bWaitFirstAnswer", g->m_bWaitFirstAnswer);
        out.Key("m_nLevel");
        out.Uint(g->m_nLevel);
        out.Key("m_nCurPresent");
        out.Uint(g->m_nCurPresent);
        real("m_fTimeLimit", g->m_fTimeLimit);
        real("m_fRemainTime", g->m_fRemainTime);
        out.Key("m_nComboKeepCount");
        out.Int(g->m_nComboKeepCount);
        boolean("m_bComboKept", g->m_bComboKept);
        real("m_fComboTime", g->m_fComboTime);
        real("m_fComboTimeBase", g->m_fComboTimeBase);
        real("m_fComboTimeMax", g->m_fComboTimeMax);
        real("m_fLevelTime", g->m_fLevelTime);
        out.Key("m_mapBonusRate");
        out.StartObject();
        for (const auto& [level, rate] : g->m_mapBonusRate) {
            // JSON keys must be strings, so the level number is written out as text.
            out.Key(std::to_string(level).c_str());
            WriteFloat(out, rate);
        }
        out.EndObject();
        out.Key("m_mapBonusScore");
        out.StartObject();
        for (const auto& [level, score] : g->m_mapBonusScore) {
            out.Key(std::to_string(level).c_str());
            out.Uint(score);
        }
        out.EndObject();
        out.Key("m_vecNextPresent");
        out.StartArray();
        for (unsigned kind : g->m_vecNextPresent) out.Uint(kind);
        out.EndArray();
        out.EndObject();
    });
}

void CMainScene::UnregisterScriptHooks()
{
    // A newer game layer may already have put its own hooks in.
    if (GetScene() != this) return;
    ScriptCommands::remove(kAnswerCommand);
    Inspectors::remove(kInspectorName);
}

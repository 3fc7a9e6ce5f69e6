#include "app/AppDelegate.h"

#include "app/CIScene.h"
#include "app/DataFolder.h"
#include "flow/LayerNames.h"
#include "instruments/GalleryScene.h"
#include "app/SceneFlow.h"
#include "data/DataManager.h"
#include "data/SaveFile.h"
#include "engine/core/Director.h"
#include "engine/nodes/Widget.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Log.h"
#include "engine/tooling/FocusState.h"
#include "engine/tooling/AudioJournal.h"
#include "engine/tooling/Inspectors.h"
#include "flow/Managers.h"
#include "flow/SceneFlow.h"
#include "menu/FreeGiftLayer.h"
#include "menu/MenuScene.h"
#include "game/MainScene.h"
#include "overlays/NoticeLayer.h"
#include "overlays/PopUpLayer.h"
#include "overlays/WaitLayer.h"
#include "bridge/DesktopActivity.h"
#include "bridge/JavaBridge.h"
#include "platform/ShareMessages.h"
#include "platform/VideoAds.h"
#include "player/PlayerManager.h"
#include "results/RankingLayer.h"
#include "sound/SoundManager.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace frostel {
using namespace engine;

namespace {

constexpr const char* kAudioInspector = "audio";
constexpr const char* kResultsInspector = "results";
constexpr const char* kFocusInspector = "focus";
// Long enough to be read over the logo and the menu that follows it.
constexpr float kFolderInUseNoticeSeconds = 10.0f;
// A copy needs only a glance.
constexpr float kCopiedNoticeSeconds = 2.0f;

// Where the results stand, for scripts that wait on them (`until results.buttonsIn true`):
// whether they are up, the continue offer, and whether their buttons take taps yet.
void WriteResultsState(JsonWriter& out)
{
    CMainScene* game = GetScene();
    auto* results = game ? game->getChildByName<CRankingLayer*>(layer_name::RESULTS) : nullptr;
    out.StartObject();
    out.Key("live");
    out.Bool(results != nullptr);
    if (results) {
        out.Key("continueOffered");
        out.Bool(results->getChildByName(layer_name::CONTINUE_OFFER) != nullptr);
        out.Key("rankUICreated");
        out.Bool(results->IsRankUICreated());
        out.Key("canLeave");
        out.Bool(results->CanLeave());
        // Each button takes a tap once it has flown in; this is when the last one has.
        bool buttonsIn = results->IsRankUICreated();
        for (const char* name : {"RetryButton", "RankButton", "ShareButton", "DetailButton", "HomeButton",
                                 "RankingListButton"}) {
            auto* button = dynamic_cast<Widget*>(results->getChildByName(name));
            buttonsIn = buttonsIn && button && button->isTouchEnabled();
        }
        out.Key("buttonsIn");
        out.Bool(buttonsIn);
        out.Key("rankIndex");
        out.Int(results->GetRankIndex());
        out.Key("nameFieldOpen");
        out.Bool(results->IsNameFieldOpen());
    }
    out.EndObject();
}

// The desktop's answer to the leaderboard buttons, which ask to sign in to a game service
// it does not have: the local top ten, on whichever screen is up.
void ShowLocalRanking()
{
    if (CMenuScene* menu = GetMenuScene()) {
        menu->OpenRankingList();
        return;
    }
    if (CMainScene* game = GetScene()) {
        if (auto* results = game->getChildByName<CRankingLayer*>(layer_name::RESULTS)) {
            results->OpenRankingList();
            return;
        }
    }
    log("frostel: the local top ten is shown from the menu and the results only");
}

std::shared_ptr<platform::DesktopActivity> DesktopActivity()
{
    return std::dynamic_pointer_cast<platform::DesktopActivity>(platform::getJavaActivity());
}

} // namespace

AppDelegate::AppDelegate(std::string assetsDir, std::string startScene)
    : m_assetsDir(std::move(assetsDir)), m_startScene(std::move(startScene))
{
    CreateManagers();
    InstallProgramSceneFlow();
}

AppDelegate::~AppDelegate()
{
    // Closing the window or ending the program mid-game takes the same way out as leaving
    // the game for the menu: the scene's exit saves, while the managers are still there.
    auto& director = Director::getInstance();
    if (director.getRunningScene()) director.reset();
    Inspectors::remove(kAudioInspector);
    Inspectors::remove(kResultsInspector);
    Inspectors::remove(kFocusInspector);
    SetVideoAdsHooks({});
    if (auto desktop = DesktopActivity()) {
        desktop->setSignInHandler({});
        desktop->setCopiedHandler({});
    }
    ReleaseManagers();
    InstallSceneFlow({});
}

bool AppDelegate::applicationDidFinishLaunching()
{
    auto& director = Director::getInstance();
    director.setAnimationInterval(1.0 / 60.0);
    director.setDesignResolutionSize(DESIGN_SIZE.width, DESIGN_SIZE.height);
    director.setFrameSize(DESIGN_SIZE);
    // What the ad network's answers do to the menu, which the network cannot see.
    SetVideoAdsHooks({[] {
                          if (CMenuScene* menu = GetMenuScene()) menu->SetVisibleVideoAdsBtn(true);
                      },
                      [] {
                          if (CMenuScene* menu = GetMenuScene()) OpenPopUp(menu, POPUP_KIND_VIDEO_AD_FAILED);
                      }});
    if (auto desktop = DesktopActivity()) {
        desktop->setSignInHandler(ShowLocalRanking);
        desktop->setCopiedHandler([] { ShowNotice(TEXT_SHARE_COPIED, kCopiedNoticeSeconds); });
    }
    InitTabJoy();
    // The player state closes the wait overlay when a video's reward falls due; the overlay
    // lives on the menu, above the player state.
    CPlayerManager::GetInstance().SetWaitLayerHandler(engine::withoutOwner([](bool show) { ShowWaitLayer(show); }));
    // A save that fails is told to the player once, on whatever screen is up (the log has
    // every one); set before the settings load, which saves them again.
    SetSaveFailureHandler([] { ShowNotice(TEXT_SAVE_FAILED); });
    if (!AreSavesKept()) ShowNotice(TEXT_DATA_FOLDER_IN_USE, kFolderInUseNoticeSeconds);
    CDataManager::GetInstance().Init();
    CPlayerManager::GetInstance().Init();
    Inspectors::add(kAudioInspector, WriteAudioJournal);
    Inspectors::add(kResultsInspector, WriteResultsState);
    Inspectors::add(kFocusInspector, writeFocusState);
    if (!m_startScene.empty() && !startScene(m_startScene)) {
        log("frostel: no scene named %s; the logo starts", m_startScene.c_str());
        startScene("logo");
    }
    return true;
}

bool AppDelegate::startScene(const std::string& name)
{
    if (name == "logo") {
        Director::getInstance().showScene(CCIScene::createScene());
    } else if (name == "menu") {
        GoToMenu();
    } else if (name == "game") {
        GoToGame(false);
    } else if (name == "game-quick") {
        GoToGame(true);
    } else if (name == "gallery") {
        Director::getInstance().showScene(CGalleryScene::create(m_assetsDir));
    } else {
        return false;
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    m_bInBackground = true;
    // A game left mid-play comes back paused, as if the pause button had been pressed: a
    // desktop window loses its focus far more lightly than a phone its screen, and a game
    // that came back running would cost the house at once.
    if (CMainScene* game = GetScene()) game->PauseForBackground();
    // Frames stand still while away, so a game waits where it was left.
    Director::getInstance().stopAnimation();
    CSoundManager::GetInstance().Pause();
    TabJoyEndSession();
}

void AppDelegate::applicationWillEnterForeground()
{
    m_bInBackground = false;
    Director::getInstance().startAnimation();
    CSoundManager::GetInstance().Resume();
    TabJoyStartSession();
    // A video watched to the end while away earns its gift once, on whichever screen is up.
    if (CPlayerManager::GetInstance().IsWaitForVideoAdsReturn()) {
        if (engine::Node* menu = GetMenuLayer())
            GetFreeGift(menu, true);
        else if (engine::Node* game = GetGameLayer())
            GetFreeGift(game, true);
        CPlayerManager::GetInstance().SetWaitForVideoAdsReturn(false);
    }
}

} // namespace frostel

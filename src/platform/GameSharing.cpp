#include "platform/GameSharing.h"

#include "engine/services/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/System.h"
#include "bridge/JavaBridge.h"

int32_t GameSharing::localPlayerScore = -1;
bool GameSharing::requestIsBeingProcessed = false;
engine::OwnedCallback<void()> GameSharing::requestCallback;
engine::OwnedCallback<void()> GameSharing::errorHandler;

namespace {

// Each step of an operation is its own lookup: a missing method skips that step only.
void callVoid(const char* name)
{
    platform::JavaMethodInfo info;
    if (platform::getStaticMethodInfo(info, name, "()V")) platform::callStaticVoidMethod(info);
}

void callVoid(const char* name, int32_t argument)
{
    platform::JavaMethodInfo info;
    if (platform::getStaticMethodInfo(info, name, "(I)V")) platform::callStaticVoidMethod(info, argument);
}

// Handlers run from a copy: one that sets a new handler (or asks for the score again)
// replaces the stored callable while it runs, and must not destroy itself doing so.
void runCopyOf(const engine::OwnedCallback<void()>& handler)
{
    if (!handler.isLive()) return; // (an owner's leaving lets go of the stored one here)
    const engine::OwnedCallback<void()> running = handler;
    running();
}

void reportUnavailable()
{
    runCopyOf(GameSharing::errorHandler);
}

constexpr const char* kErrorTitle = "Error";
constexpr const char* kErrorText = "A problem with Google Play Games was encountered.";

void showStdError()
{
    // Headless runs have no one to click a box away, so there the message only goes to
    // the log.
    std::string error;
    if (!engine::System::showErrorBox(kErrorTitle, kErrorText, error))
        engine::log("%s: %s (%s)", kErrorTitle, kErrorText, error.c_str());
}

} // namespace

void GameSharing::initGameSharing() {}

bool GameSharing::IsGPGAvailable()
{
    platform::JavaMethodInfo info;
    if (!platform::getStaticMethodInfo(info, "isGPGSupported", "()Z")) return false;
    return platform::callStaticBooleanMethod(info);
}

void GameSharing::SubmitScore(int score, int leaderboardIndex)
{
    if (!IsGPGAvailable()) return;
    callVoid("openLeaderboard", leaderboardIndex);
    callVoid("submitScoreToLeaderboard", score);
}

void GameSharing::ShowLeaderboards(int leaderboardIndex)
{
    if (!IsGPGAvailable()) {
        reportUnavailable();
        return;
    }
    callVoid("openLeaderboard", leaderboardIndex);
    callVoid("openLeaderboardUI");
}

void GameSharing::UnlockAchivement(int achievementIndex)
{
    if (!IsGPGAvailable()) {
        reportUnavailable();
        return;
    }
    callVoid("openAchievement", achievementIndex);
    callVoid("updateAchievement", 100);
}

void GameSharing::ShowAchievementsUI()
{
    if (!IsGPGAvailable()) {
        reportUnavailable();
        return;
    }
    callVoid("showAchievements");
}

void GameSharing::RequestCurrentScoreFromLeaderboard(int leaderboardIndex, std::function<void()> callback)
{
    RequestCurrentScoreFromLeaderboard(leaderboardIndex, nullptr, std::move(callback));
}

void GameSharing::RequestCurrentScoreFromLeaderboard(int /*leaderboardIndex*/, engine::Node* owner,
                                                     std::function<void()> callback)
{
    callVoid("requestScoreFromLeaderboard");
    requestIsBeingProcessed = true;
    if (callback) requestCallback = {owner, std::move(callback)};
}

void GameSharing::ExitGame()
{
    callVoid("exitGame");
}

void GameSharing::SetErrorHandler(engine::OwnedCallback<void()> handler)
{
    errorHandler = std::move(handler);
}

void GameSharing::SetErrorHandler(engine::Node* owner, std::function<void()> handler)
{
    errorHandler = {owner, std::move(handler)};
}

void GameSharing::ActivateStdErrorHandler()
{
    SetErrorHandler(engine::withoutOwner(showStdError));
}

void GameSharing::callCppCallback()
{
    // The Java side's thread must not touch the game's state; the frame step runs this.
    engine::MainThreadQueue::getInstance().post([] { OnScoreReady(); });
}

void GameSharing::OnScoreReady()
{
    platform::JavaMethodInfo info;
    localPlayerScore = platform::getStaticMethodInfo(info, "collectScore", "()I")
        ? platform::callStaticIntMethod(info)
        : 0;
    requestIsBeingProcessed = false;
    runCopyOf(requestCallback);
}

void GameSharing::Reset()
{
    localPlayerScore = -1;
    requestIsBeingProcessed = false;
    requestCallback = nullptr;
    errorHandler = nullptr;
}

/*
 * Connects the game to the rewarded-video network and turns the network's answers into actions on
 * the game. InitTabJoy connects; a successful connect starts the session and offers the video
 * button. SeeVideoAds requests a placement, whose listener shows the content once it is ready, and
 * the video listener then reports how playback went. Callbacks reach the game only as jobs on
 * MainThreadQueue, which read the hooks shared under a mutex.
 */
#include "platform/VideoAds.h"

#include "engine/services/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "bridge/PlatformBridge.h"
#include "player/PlayerManager.h"

#include <mutex>

#ifndef FROSTEL_AD_SDK_KEY
#error "FROSTEL_AD_SDK_KEY must be defined by the build"
#endif

namespace {
// One of each for the whole process: the network keeps pointers to them.
QLM_ConnectListener g_connectListener;
QLM_TJVideoListener g_videoListener;
QLM_TJPlacementListener g_placementListener;

std::mutex g_hooksMutex;
VideoAdsHooks g_hooks;

// Runs a hook on the main thread, as it is when the queue gets there.
void postHook(std::function<void()> VideoAdsHooks::*which)
{
    // The job captures only the member pointer, not the hook. If the hooks are replaced between
    // the post and the run, the new ones are called.
    engine::MainThreadQueue::getInstance().post([which] {
        std::function<void()> hook;
        {
            // The hook is copied under the lock and called after its release, so a hook may call
            // SetVideoAdsHooks itself without deadlocking on this non-recursive mutex.
            std::lock_guard<std::mutex> lock(g_hooksMutex);
            hook = g_hooks.*which;
        }
        // A hook that was never set, or was cleared, is skipped.
        if (hook) hook();
    });
}
} // namespace

const char* GetAdNetworkSdkKey() { return FROSTEL_AD_SDK_KEY; }

void SetVideoAdsHooks(VideoAdsHooks hooks)
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    // Replaces both hooks together: a member left empty in the argument clears the one set before.
    g_hooks = std::move(hooks);
}

void InitTabJoy()
{
    platform::JavaObject context;
    if (!GetApplicationContext(context)) {
        engine::log("getContext getStaticMethodInfo error");
        return;
    }
    tapjoy::Tapjoy::connect(context, GetAdNetworkSdkKey(), &g_connectListener);
    tapjoy::Tapjoy::setVideoListener(&g_videoListener);
}

void TabJoyStartSession()
{
    engine::log("[12321] TabJoyStartSession");
    tapjoy::Tapjoy::startSession();
    engine::log("[12321] TabJoyStartSession END");
}

void TabJoyEndSession()
{
    engine::log("[12321] TabJoyEndSession");
    tapjoy::Tapjoy::endSession();
    engine::log("[12321] TabJoyEndSession END");
}

void SeeVideoAds()
{
    platform::JavaObject context;
    if (!GetActivityContext(context)) {
        engine::log("GetActivityContext getStaticMethodInfo error");
        return;
    }
    // Each call makes a fresh placement and returns at once; the video is started later, from
    // onContentReady.
    tapjoy::TJObject placement = tapjoy::TJPlacement::create(context, kVideoAdsPlacement, &g_placementListener);
    tapjoy::TJPlacement::requestContent(placement);
}

bool IsVideoAdsConnected() { return tapjoy::Tapjoy::isConnected(); }

void QLM_ConnectListener::onConnectSuccess()
{
    engine::log("[12321] Tapjoy connect Succeeded");
    // Runs directly on the network's thread, so this session begins only after a finished connect.
    // The button goes through the queue.
    TabJoyStartSession();
    postHook(&VideoAdsHooks::showVideoButton);
}

void QLM_ConnectListener::onConnectFailure() { engine::log("[12321] Tapjoy connect Failure"); }

void QLM_TJVideoListener::onVideoStart() { engine::log("[12321] onVideoStart"); }

void QLM_TJVideoListener::onVideoClose() { engine::log("[12321] onVideoClose"); }

void QLM_TJVideoListener::onVideoError(int)
{
    engine::log("[12321] onVideoError");
    // The status code is dropped: a failed video and a failed request lead to the same hook, and
    // neither marks a reward as due.
    postHook(&VideoAdsHooks::showFailure);
}

// The only callback that makes a reward due. onVideoClose just logs, so a video closed before its
// end earns nothing.
void QLM_TJVideoListener::onVideoComplete()
{
    engine::log("[12321] onVideoComplete");
    // The reward is due; the gift itself waits for the return to the front.
    engine::MainThreadQueue::getInstance().post([] {
        CPlayerManager::GetInstance().SetWaitForVideoAdsReturn(true);
    });
}

void QLM_TJPlacementListener::onRequestSuccess(tapjoy::TJObject, const char*)
{
    engine::log("[12321] onRequestSuccess");
}

void QLM_TJPlacementListener::onRequestFailure(tapjoy::TJObject, const char*, int, const char*)
{
    engine::log("[12321] onRequestFailure");
    postHook(&VideoAdsHooks::showFailure);
}

void QLM_TJPlacementListener::onContentReady(tapjoy::TJObject placement, const char*)
{
    engine::log("[12321] onContentReady");
    // Called straight from the callback, on the network's thread, with the placement that has just
    // reported ready.
    tapjoy::TJPlacement::showContent(placement);
}

void QLM_TJPlacementListener::onContentShow(tapjoy::TJObject, const char*) { engine::log("[12321] onContentShow"); }

void QLM_TJPlacementListener::onContentDismiss(tapjoy::TJObject, const char*)
{
    engine::log("[12321] onContentDismiss");
}

void QLM_TJPlacementListener::onPurchaseRequest(tapjoy::TJObject, const char*, tapjoy::TJObject, const char*,
                                                const char*, const char*)
{
    engine::log("[12321] onPurchaseRequest");
}

void QLM_TJPlacementListener::onRewardRequest(tapjoy::TJObject, const char*, tapjoy::TJObject, const char*,
                                              const char*, const char*, int)
{
    engine::log("[12321] onRewardRequest");
}

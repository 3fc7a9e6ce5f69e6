#pragma once
// Rewarded videos: the game's side of the ad network. The network is started at launch,
// a session runs while the program is in front, the menu's video button asks for one
// "VideoAds" placement per video, and a video watched to the end makes a gift due, which
// the program hands over when it comes back to the front.
//
// The network calls the three listeners on a thread of its own. They log there, and hand
// whatever touches the game (the video button, the failure pop-up, the reward) to the
// main thread first.
#include "platform/Tapjoy.h"

#include <functional>

class QLM_ConnectListener : public tapjoy::TJConnectListener {
public:
    ~QLM_ConnectListener() override = default;
    void onConnectSuccess() override;
    void onConnectFailure() override;
};

class QLM_TJVideoListener : public tapjoy::TJVideoListener {
public:
    ~QLM_TJVideoListener() override = default;
    void onVideoStart() override;
    void onVideoClose() override;
    void onVideoError(int statusCode) override;
    void onVideoComplete() override;
};

class QLM_TJPlacementListener : public tapjoy::TJPlacementListener {
public:
    ~QLM_TJPlacementListener() override = default;
    void onRequestSuccess(tapjoy::TJObject placement, const char* placementName) override;
    void onRequestFailure(tapjoy::TJObject placement, const char* placementName, int errorCode,
                          const char* errorMessage) override;
    void onContentReady(tapjoy::TJObject placement, const char* placementName) override;
    void onContentShow(tapjoy::TJObject placement, const char* placementName) override;
    void onContentDismiss(tapjoy::TJObject placement, const char* placementName) override;
    void onPurchaseRequest(tapjoy::TJObject placement, const char* placementName, tapjoy::TJObject request,
                           const char* requestId, const char* token, const char* productId) override;
    void onRewardRequest(tapjoy::TJObject placement, const char* placementName, tapjoy::TJObject request,
                         const char* requestId, const char* token, const char* itemId, int quantity) override;
};

// Connects the network at launch and registers the video listener.
void InitTabJoy();
void TabJoyStartSession();
void TabJoyEndSession();
// Asks for a new "VideoAds" placement and its content; the content is shown when ready.
void SeeVideoAds();
// Whether the network is connected (the menu shows its video button only then).
bool IsVideoAdsConnected();

// What the network's answers do to the screens above this glue; the program wires them.
// Both run on the main thread, and each acts only on a live menu.
struct VideoAdsHooks {
    std::function<void()> showVideoButton; // the connect succeeded
    std::function<void()> showFailure;     // a request or a video failed
};
void SetVideoAdsHooks(VideoAdsHooks hooks);

// The placement name and the network's key as the build sets them.
inline constexpr const char* kVideoAdsPlacement = "VideoAds";
const char* GetAdNetworkSdkKey();

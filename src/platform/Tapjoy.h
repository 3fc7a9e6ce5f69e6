#pragma once
// The rewarded-video network as the game drives it: connect and sessions, one video
// listener, placements that are created, requested and shown, and the three listener
// interfaces through which the network reports back. On a phone these are the ad SDK's
// own; here they are answered by the simulated network (SimulatedAdNetwork.h), which
// calls the listeners on a worker thread of its own, as the SDK does.
#include "bridge/JavaBridge.h"

namespace tapjoy {

// Java object references as the SDK hands them out: placements, purchase and reward
// requests, Android contexts.
using TJObject = platform::JavaObject;

class TJConnectListener {
public:
    virtual ~TJConnectListener() = default;
    virtual void onConnectSuccess() {}
    virtual void onConnectFailure() {}
};

class TJVideoListener {
public:
    virtual ~TJVideoListener() = default;
    virtual void onVideoStart() {}
    virtual void onVideoClose() {}
    virtual void onVideoError(int statusCode) { (void)statusCode; }
    virtual void onVideoComplete() {}
};

class TJPlacementListener {
public:
    virtual ~TJPlacementListener() = default;
    virtual void onRequestSuccess(TJObject placement, const char* placementName)
    {
        (void)placement;
        (void)placementName;
    }
    virtual void onRequestFailure(TJObject placement, const char* placementName, int errorCode, const char* errorMessage)
    {
        (void)placement;
        (void)placementName;
        (void)errorCode;
        (void)errorMessage;
    }
    virtual void onContentReady(TJObject placement, const char* placementName)
    {
        (void)placement;
        (void)placementName;
    }
    virtual void onContentShow(TJObject placement, const char* placementName)
    {
        (void)placement;
        (void)placementName;
    }
    virtual void onContentDismiss(TJObject placement, const char* placementName)
    {
        (void)placement;
        (void)placementName;
    }
    virtual void onPurchaseRequest(TJObject placement, const char* placementName, TJObject request,
                                   const char* requestId, const char* token, const char* productId)
    {
        (void)placement;
        (void)placementName;
        (void)request;
        (void)requestId;
        (void)token;
        (void)productId;
    }
    virtual void onRewardRequest(TJObject placement, const char* placementName, TJObject request, const char* requestId,
                                 const char* token, const char* itemId, int quantity)
    {
        (void)placement;
        (void)placementName;
        (void)request;
        (void)requestId;
        (void)token;
        (void)itemId;
        (void)quantity;
    }
};

class Tapjoy {
public:
    static void connect(TJObject context, const char* sdkKey, TJConnectListener* listener);
    static void setVideoListener(TJVideoListener* listener);
    static void startSession();
    static void endSession();
    static bool isConnected();
};

class TJPlacement {
public:
    // A new placement of the given name whose events go to `listener`.
    static TJObject create(TJObject context, const char* placementName, TJPlacementListener* listener);
    static void requestContent(TJObject placement);
    static void showContent(TJObject placement);
};

} // namespace tapjoy

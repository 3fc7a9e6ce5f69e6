#include "platform/VideoAds.h"

#include "engine/services/Log.h"

// The desktop build has no ad network glue yet: the request is only reported.
void SeeVideoAds() { engine::log("video ads are not available yet"); }

// The ad network glue answers this from its connection; until it is there, no network is
// connected and the menu offers no video.
bool IsVideoAdsConnected() { return false; }

// The ad network glue starts and ends its session between these lines; without a network
// there is no session to start or end.
void TabJoyStartSession()
{
    engine::log("[12321] TabJoyStartSession");
    engine::log("[12321] TabJoyStartSession END");
}

void TabJoyEndSession()
{
    engine::log("[12321] TabJoyEndSession");
    engine::log("[12321] TabJoyEndSession END");
}

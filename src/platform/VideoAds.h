#pragma once
// Plays a rewarded video of the ad network. The reward, and closing the wait overlay,
// come back through the ad network's listeners.
void SeeVideoAds();
// Whether the ad network is connected, so the menu may offer its video button.
bool IsVideoAdsConnected();
// The ad network's session runs while the app is on the screen: started when it comes
// back to the foreground, ended when it goes to the background.
void TabJoyStartSession();
void TabJoyEndSession();

#pragma once
// The game's free functions that reach the Java side and need nothing of the game: device
// language, game-service sign-in, store page, version text, the banner hooks and the
// Android contexts. The data manager asks for the language, so this sits below it; the
// share messages, which are made of texts, are in ShareMessages.h. All are called on the
// main thread; a Java method that cannot be found skips its call.
#include "bridge/JavaBridge.h"

#include <string>

// The device language as a LANGUAGE_KIND value: 0 (KR) for "ko", 2 (JP) for "ja", 1 (US)
// for anything else and when the Java side cannot be asked.
int GetLocalizeData();

void ShowGooglePlayServiceSignIn();
// Opens the game's page in the store.
void LinkToMarket();
// "1.104"
std::string GetMyVersion();
// Banner hooks; the game shows no banner, so both do nothing.
void ShowAdmobBanner();
void HideAdmobBanner();

// The Android contexts the ad network is connected and shown with ("GetApplicationContext"
// and "GetActivityContext", both "()Landroid/content/Context;"). False when the Java side
// lacks the method (the caller logs its own line); otherwise `context` holds what Java
// answered.
bool GetApplicationContext(platform::JavaObject& context);
bool GetActivityContext(platform::JavaObject& context);

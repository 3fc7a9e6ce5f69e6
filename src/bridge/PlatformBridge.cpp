#include "bridge/PlatformBridge.h"

#include "engine/services/Log.h"

namespace {

// The language codes the Java side answers (Locale.getLanguage()); matched exactly.
constexpr int kLanguageKr = 0;
constexpr int kLanguageUs = 1;
constexpr int kLanguageJp = 2;

// Sign-in and the store page share this log line on the phone build; kept as it is so
// the logs of both builds read the same.
void callVoidOrLog(const char* name)
{
    platform::JavaMethodInfo info;
    if (!platform::getStaticMethodInfo(info, name, "()V")) {
        engine::log("showAd getStaticMethodInfo error");
        return;
    }
    platform::callStaticVoidMethod(info);
}

bool callContext(const char* name, platform::JavaObject& context)
{
    platform::JavaMethodInfo info;
    if (!platform::getStaticMethodInfo(info, name, "()Landroid/content/Context;")) return false;
    context = platform::callStaticObjectMethod(info);
    return true;
}

} // namespace

int GetLocalizeData()
{
    platform::JavaMethodInfo info;
    if (!platform::getStaticMethodInfo(info, "GetLocalizeData", "()Ljava/lang/String;")) {
        engine::log("GetLocalizeData getStaticMethodInfo error");
        return kLanguageUs;
    }
    const std::string code = platform::callStaticStringMethod(info);
    if (code == "ko") return kLanguageKr;
    if (code == "ja") return kLanguageJp;
    return kLanguageUs;
}

void ShowGooglePlayServiceSignIn()
{
    callVoidOrLog("OpenPlayGameServiceSignIn");
}

void LinkToMarket()
{
    callVoidOrLog("linkToMarket");
}

std::string GetMyVersion()
{
    return "1.104";
}

void ShowAdmobBanner() {}
void HideAdmobBanner() {}

bool GetApplicationContext(platform::JavaObject& context)
{
    return callContext("GetApplicationContext", context);
}

bool GetActivityContext(platform::JavaObject& context)
{
    return callContext("GetActivityContext", context);
}

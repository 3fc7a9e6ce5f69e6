/*
 * Answers the activity's static methods from a table keyed by name and signature. The constructor
 * fills it with lambdas, findStaticMethod tells whether a key is there, and callStaticMethod runs
 * its entry. Many entries capture `this` and read the language or a handler when called, so these
 * can be set after construction, but the object must outlive the calls and a copy's entries would
 * still point at the first one. Where a handler is not set, its method does no more than log.
 */
#include "bridge/DesktopActivity.h"

#include "engine/services/Log.h"
#include "engine/services/System.h"

#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

// Stand-ins for the two Android contexts: the ad network only needs something non-null
// to hold; nothing reads through them on the desktop.
struct DesktopContext {
    const char* what;
};
// Static storage keeps the addresses handed out valid while the program runs, and two objects keep
// the two contexts distinct.
DesktopContext g_applicationContext{"application"};
DesktopContext g_activityContext{"activity"};

JavaObject contextToken(DesktopContext& context)
{
    // The deleter does nothing because the context is static: dropping the last reference must not
    // free it.
    return JavaObject(&context, [](void*) {});
}

// The opener used until setUrlOpener replaces it. A failure is logged here with its reason, as
// linkToMarket ignores the returned value.
bool openWithSystem(const std::string& url)
{
    std::string error;
    if (engine::System::openUrl(url, error)) return true;
    engine::log("store page: could not open %s: %s", url.c_str(), error.c_str());
    return false;
}

// Shared by entries that take no argument and answer nothing; the default JavaValue stands for a
// void result.
JavaValue logNoService(const char* what)
{
    engine::log("game service: %s, but the desktop build has no game service", what);
    return JavaValue{};
}

} // namespace

DesktopActivity::DesktopActivity() : m_language(systemLanguage()), m_openUrl(openWithSystem)
{
    add("GetLocalizeData", "()Ljava/lang/String;", [this](const JavaValue&) { return JavaValue{m_language}; });
    add("isGPGSupported", "()Z", [](const JavaValue&) { return JavaValue{false}; });
    add("OpenPlayGameServiceSignIn", "()V", [this](const JavaValue&) {
        if (!m_signIn) {
            engine::log("game service: sign-in asked for, but the desktop build has no game service");
            return JavaValue{};
        }
        engine::log("game service: sign-in asked for; the desktop build has no game service and shows the local "
                    "top ten");
        // A copy: the handler may replace itself.
        auto signIn = m_signIn;
        signIn();
        return JavaValue{};
    });
    add("openLeaderboard", "(I)V", [](const JavaValue& index) {
        engine::log("game service: leaderboard %d asked for, but the desktop build has no game service",
                    std::get<int32_t>(index));
        return JavaValue{};
    });
    add("submitScoreToLeaderboard", "(I)V", [](const JavaValue& score) {
        engine::log("game service: would submit the score %d to the chosen leaderboard, but the desktop build "
                    "has no game service",
                    std::get<int32_t>(score));
        return JavaValue{};
    });
    add("openLeaderboardUI", "()V", [](const JavaValue&) { return logNoService("leaderboard asked for"); });
    add("openAchievement", "(I)V", [](const JavaValue& index) {
        engine::log("game service: would choose achievement %d, but the desktop build has no game service",
                    std::get<int32_t>(index));
        return JavaValue{};
    });
    add("updateAchievement", "(I)V", [](const JavaValue& percent) {
        engine::log("game service: would set the chosen achievement to %d%%, but the desktop build has no game "
                    "service",
                    std::get<int32_t>(percent));
        return JavaValue{};
    });
    add("showAchievements", "()V", [](const JavaValue&) { return logNoService("achievements asked for"); });
    // The Java side answers a score request by calling back once "collectScore" can be
    // read. The desktop has no score to wait for, so it answers at once, with 0; a request
    // left unanswered would stay "being processed" for good.
    add("requestScoreFromLeaderboard", "()V", [this](const JavaValue&) {
        if (!m_scoreReady) {
            engine::log("game service: leaderboard score asked for; the desktop build has none, and nothing is "
                        "wired to answer");
            return JavaValue{};
        }
        engine::log("game service: leaderboard score asked for; the desktop build has none and answers 0");
        // The handler runs inside the request, before it returns to the game, so it may read
        // "collectScore" at once.
        m_scoreReady();
        return JavaValue{};
    });
    add("collectScore", "()I", [](const JavaValue&) {
        engine::log("game service: leaderboard score read: 0, as the desktop build has no game service");
        return JavaValue{int32_t{0}};
    });
    add("linkToMarket", "()V", [this](const JavaValue&) {
        const std::string url = storeUrl();
        engine::log("store page: %s", url.c_str());
        // An empty opener may have been set; then the address is only logged.
        if (m_openUrl) m_openUrl(url);
        return JavaValue{};
    });
    add("shareApp", "(Ljava/lang/String;)V", [this](const JavaValue& message) {
        const std::string& text = std::get<std::string>(message);
        engine::log("share: %s", text.c_str());
        std::string error;
        // The copied handler runs only after a successful copy; on failure the reason goes to the
        // log and the player is told nothing.
        if (engine::System::setClipboardText(text, error)) {
            engine::log("share: copied to the clipboard");
            if (m_copied) m_copied();
        } else
            engine::log("share: %s, so nothing was copied to the clipboard", error.c_str());
        return JavaValue{};
    });
    add("exitGame", "()V", [this](const JavaValue&) {
        if (m_exit) {
            m_exit();
        } else {
            engine::log("exitGame: the program has not wired a way to end; staying");
        }
        return JavaValue{};
    });
    add("GetApplicationContext", "()Landroid/content/Context;",
        [](const JavaValue&) { return JavaValue{contextToken(g_applicationContext)}; });
    add("GetActivityContext", "()Landroid/content/Context;",
        [](const JavaValue&) { return JavaValue{contextToken(g_activityContext)}; });
}

void DesktopActivity::add(const char* name, const char* signature, Method method)
{
    // Adding the same name and signature again replaces the earlier entry, while one name with two
    // signatures makes two entries.
    m_methods[{name, signature}] = std::move(method);
}

// Class path, name and signature must all match exactly. `info` is only read here, though the
// interface lets an implementation change it.
bool DesktopActivity::findStaticMethod(JavaMethodInfo& info)
{
    if (info.classPath != kActivityClassPath) return false;
    return m_methods.count({info.name, info.signature}) != 0;
}

JavaValue DesktopActivity::callStaticMethod(const JavaMethodInfo& info, const JavaValue& argument)
{
    // The lookup is made afresh, so no earlier findStaticMethod is needed. An unknown class or
    // method answers the default JavaValue instead of failing.
    auto it = m_methods.find({info.name, info.signature});
    if (info.classPath != kActivityClassPath || it == m_methods.end()) return JavaValue{};
    return it->second(argument);
}

// LC_ALL comes first because it overrides the others, and LANG is the last resort. An unset or
// empty variable passes the search on, but "C" or "POSIX" ends it: with LC_ALL=C and
// LANG=ko_KR.UTF-8 the answer is "en", not "ko".
std::string DesktopActivity::systemLanguage()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string locale(value);
        // The prefix test catches forms such as "C.UTF-8".
        if (locale == "C" || locale == "POSIX" || locale.compare(0, 2, "C.") == 0) break;
        // "ko_KR.UTF-8", "ja_JP", "en_US@euro": the language is what comes before the
        // region, encoding or modifier, as Java's Locale.getLanguage() gives it.
        const size_t end = locale.find_first_of("_.@");
        // Without a separator `end` is npos and substr takes the whole text, so a plain "ja" stays
        // "ja".
        std::string code = locale.substr(0, end);
        // tolower is undefined for negative values, which a plain char can hold, so each goes
        // through unsigned char first.
        for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A value such as ".UTF-8" leaves no code, and the next variable is tried.
        if (!code.empty()) return code;
    }
    return "en";
}

std::string DesktopActivity::storeUrl()
{
    std::string package(kActivityClassPath);
    // Cuts off the class name, leaving the package with slashes; a path without a slash would give
    // an empty package.
    const size_t lastSlash = package.rfind('/');
    package = lastSlash == std::string::npos ? std::string() : package.substr(0, lastSlash);
    for (char& c : package)
        if (c == '/') c = '.';
    return "https://play.google.com/store/apps/details?id=" + package;
}

} // namespace platform

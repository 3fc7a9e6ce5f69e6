#pragma once
// The desktop program's stand-in for the Java activity: it answers the activity's static
// methods (same names, same signatures) in-process, every one the game may call. There is
// no game service on the desktop: its methods log what they would do, and a sign-in
// request is answered by the program's own stand-in. Shares go to the
// clipboard, the store page to the system's URL handler.
#include "bridge/JavaBridge.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace platform {

class DesktopActivity : public JavaActivity {
public:
    using UrlOpener = std::function<bool(const std::string& url)>;

    DesktopActivity();

    // The two-letter code "GetLocalizeData" answers ("ko", "en", "ja", ...). The program
    // sets it from --lang; until then it is the system locale's language.
    void setLanguage(const std::string& code) { m_language = code; }
    const std::string& language() const { return m_language; }
    // The language of the process's locale (LC_ALL, LC_MESSAGES, LANG): "ko_KR.UTF-8"
    // gives "ko"; "en" when none is set or it is "C"/"POSIX".
    static std::string systemLanguage();

    // Ends the program the way it ends when its window is closed (so it saves what it
    // saves on leaving). Wired by the app; "exitGame" without it only logs.
    void setExitHandler(std::function<void()> handler) { m_exit = std::move(handler); }
    // Opens the store page; the system's URL handler unless replaced (tests record instead).
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    // What "requestScoreFromLeaderboard" calls to say the score can be read, as the Java
    // side calls the native "callCppCallback". Wired by the program; without it a request
    // is only logged.
    void setScoreReadyHandler(std::function<void()> handler) { m_scoreReady = std::move(handler); }
    // What "OpenPlayGameServiceSignIn" does: the desktop has no game service to sign in to,
    // so the program answers with what it has instead (the local top ten). Without it the
    // request is only logged.
    void setSignInHandler(std::function<void()> handler) { m_signIn = std::move(handler); }
    // Called once a share's text is on the clipboard, so the player is told it went there
    // (a copy gives no sign of its own). Wired by the program; without it only the log says so.
    void setCopiedHandler(std::function<void()> handler) { m_copied = std::move(handler); }

    // The store page "linkToMarket" opens: the game's page, by the package of the
    // activity class ("org/frostel/game/AppActivity" -> id=org.frostel.game).
    static std::string storeUrl();

    bool findStaticMethod(JavaMethodInfo& info) override;
    JavaValue callStaticMethod(const JavaMethodInfo& info, const JavaValue& argument) override;

private:
    using Method = std::function<JavaValue(const JavaValue&)>;
    void add(const char* name, const char* signature, Method method);

    std::map<std::pair<std::string, std::string>, Method> m_methods;
    std::string m_language;
    std::function<void()> m_exit;
    std::function<void()> m_scoreReady;
    std::function<void()> m_signIn;
    std::function<void()> m_copied;
    UrlOpener m_openUrl;
};

} // namespace platform

#pragma once
// The desktop program's stand-in for the Java activity: it answers the activity's static
// methods (same names, same signatures) in-process. There is no game service on the
// desktop; shares go to the clipboard, the store page to the system's URL handler.
#include "platform/JavaBridge.h"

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
    // Opens the store page; SDL_OpenURL unless replaced (tests record instead).
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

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
    UrlOpener m_openUrl;
};

} // namespace platform

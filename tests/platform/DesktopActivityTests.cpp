// The desktop program's stand-in for the Java activity, reached through the bridge the
// way the game reaches it.
#include "engine/services/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "bridge/DesktopActivity.h"
#include "platform/GameSharing.h"
#include "bridge/PlatformBridge.h"
#include "platform/ShareMessages.h"

#include "ShareTexts.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Puts a fresh DesktopActivity behind the bridge for each fixture test, calls the functions the
// game calls, and reads the outcome from the log, from handlers wired to the activity or from the
// SDL clipboard. The installed activity and GameSharing's state are shared by the whole process,
// so both are put back in order around each test. Video stays off unless a test starts it, and
// some answers depend on that. The locale test needs no activity, only environment variables that
// it saves and restores.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        activity = std::make_shared<platform::DesktopActivity>();
        previous = platform::setJavaActivity(activity);
        GameSharing::Reset();
    }
    void TearDown() override
    {
        platform::setJavaActivity(previous);
        GameSharing::Reset();
        // Only a test that called startDummyVideo has video to end; left running, it would change
        // what later tests see.
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void startDummyVideo()
    {
        // The hint must come before the init, which is when SDL picks its driver. The dummy driver
        // needs no display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }

    std::shared_ptr<platform::DesktopActivity> activity;
    std::shared_ptr<platform::JavaActivity> previous;
};

TEST_F(Desktop, LanguageFromTheSetterMapsAsOnThePhone)
{
    // A language without a number of its own counts as English: "de" gives 1, as "en" does.
    const std::map<std::string, int> cases = {{"ko", 0}, {"ja", 2}, {"en", 1}, {"de", 1}};
    for (const auto& [code, language] : cases) {
        activity->setLanguage(code);
        EXPECT_EQ(GetLocalizeData(), language) << code;
    }
}

// Sets the locale variables for one case and puts the old ones back.
class LocaleVariables {
public:
    LocaleVariables()
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, which may invalidate getenv's pointer. An unset
            // variable is kept as nullopt, apart from one set to an empty string, so that the
            // destructor can restore either state.
            m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(name);
        }
    }
    ~LocaleVariables()
    {
        for (const auto& [name, value] : m_saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

TEST(DesktopLocale, LanguageIsTheLocalesLanguagePart)
{
    // The first variable that is not empty decides, in the order LC_ALL, LC_MESSAGES, LANG: with
    // "", "ja_JP" and "ko_KR" the answer is "ja". "C" counts as set and means English, so a Korean
    // LANG behind it is not reached. A null leaves the variable unset.
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"ko_KR.UTF-8", nullptr, "en_US.UTF-8", "ko"},
        {nullptr, nullptr, "ja_JP.UTF-8", "ja"},
        {"", "ja_JP", "ko_KR", "ja"},
        {nullptr, nullptr, "en_US@euro", "en"},
        {"C", nullptr, "ko_KR.UTF-8", "en"},
        {"C.UTF-8", nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const auto& c : cases) {
        // Made anew on each turn, so a case sees neither the machine's locale nor the variables of
        // the case before.
        LocaleVariables scope;
        if (c.lcAll) setenv("LC_ALL", c.lcAll, 1);
        if (c.lcMessages) setenv("LC_MESSAGES", c.lcMessages, 1);
        if (c.lang) setenv("LANG", c.lang, 1);
        EXPECT_EQ(platform::DesktopActivity::systemLanguage(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST_F(Desktop, NoGameServiceAndSignInSaysSo)
{
    EXPECT_FALSE(GameSharing::IsGPGAvailable());
    engine::LogCapture log;
    ShowGooglePlayServiceSignIn();
    EXPECT_TRUE(log.contains("no game service"));
    // This error would mean that the sign-in method was not found; it is found, and answers that
    // there is no service.
    EXPECT_FALSE(log.contains("getStaticMethodInfo error"));
}

// The program answers a sign-in with what the desktop has instead, once per request.
TEST_F(Desktop, SignInRunsTheWiredStandIn)
{
    int shown = 0;
    activity->setSignInHandler([&shown] { ++shown; });
    engine::LogCapture log;
    ShowGooglePlayServiceSignIn();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(log.contains("shows the local top ten"));
    // A handler that takes itself away while it runs is not cut off mid-call.
    activity->setSignInHandler([this, &shown] {
        // The increment after this still uses the captured reference, so the running handler must
        // outlive its own removal.
        activity->setSignInHandler({});
        ++shown;
    });
    ShowGooglePlayServiceSignIn();
    // The request before this one took the count from 1 to 2 and removed the handler; this one
    // finds none, so it stays at 2.
    ShowGooglePlayServiceSignIn();
    EXPECT_EQ(shown, 2);
}

TEST_F(Desktop, StdErrorHandlerWithoutAWindowSystemLogsItsMessage)
{
    GameSharing::ActivateStdErrorHandler();
    engine::LogCapture log;
    // Fails for want of a game service, which calls the error handler. With SDL video not started,
    // the message is read from the log.
    GameSharing::ShowLeaderboards(0);
    EXPECT_TRUE(log.contains("Error: A problem with Google Play Games was encountered."));
}

TEST_F(Desktop, ShareGoesToTheLogAndToTheClipboardWhenThereIsVideo)
{
    platform_test::ShareTexts texts;
    // Text 1104 fills the %s of text 1101, and the score and the best fill its two %u in that
    // order.
    texts.load(LANGUAGE_KIND_JP, {{1101, "%sで%u点！ベスト%u点"}, {1104, "フロステル"}});
    {
        engine::LogCapture log;
        // Video is not up yet, so the text gets no further than the log.
        ShareScoreWithOSFunction(7, 8);
        EXPECT_TRUE(log.contains("share: フロステルで7点！ベスト8点"));
        EXPECT_TRUE(log.contains("nothing was copied"));
    }
    ASSERT_NO_FATAL_FAILURE(startDummyVideo());
    ShareScoreWithOSFunction(1500, 2500);
    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ(clipboard, "フロステルで1500点！ベスト2500点");
    // SDL hands out a copy of the clipboard text that the caller has to free.
    SDL_free(clipboard);
}

TEST_F(Desktop, StorePageGoesToTheUrlHandlerAsTheGamesPage)
{
    std::vector<std::string> opened;
    activity->setUrlOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    LinkToMarket();
    // The package is the class path without its last part, with dots for slashes:
    // "org/other/Activity" would give "org.other".
    std::string package = platform::kActivityClassPath;
    package = package.substr(0, package.rfind('/'));
    for (char& c : package)
        if (c == '/') c = '.';
    EXPECT_EQ(opened, std::vector<std::string>{"https://play.google.com/store/apps/details?id=" + package});
}

TEST_F(Desktop, ExitGameRunsTheWiredEndOnce)
{
    engine::LogCapture log;
    // With no handler wired, the request is only logged. It is not kept for later either: the
    // handler wired afterwards runs once, for the second request.
    GameSharing::ExitGame();
    EXPECT_TRUE(log.contains("exitGame"));
    int ended = 0;
    activity->setExitHandler([&ended] { ++ended; });
    GameSharing::ExitGame();
    EXPECT_EQ(ended, 1);
}

TEST_F(Desktop, ContextsAreTwoNonNullTokens)
{
    platform::JavaObject application, activityContext;
    ASSERT_TRUE(GetApplicationContext(application));
    ASSERT_TRUE(GetActivityContext(activityContext));
    EXPECT_TRUE(application);
    EXPECT_TRUE(activityContext);
    // They have to differ, or a mix-up of the two contexts would go unnoticed.
    EXPECT_NE(application.get(), activityContext.get());
}

TEST_F(Desktop, LookupsOfWhatItLacksFail)
{
    // Class path, name and signature must all match. The first three cases have a known name with
    // a wrong signature, the fourth an unknown name, and the last a known method under another
    // class.
    const struct {
        const char* classPath;
        const char* name;
        const char* signature;
    } cases[] = {
        {platform::kActivityClassPath, "collectScore", "()Z"},
        {platform::kActivityClassPath, "shareApp", "(I)V"},
        {platform::kActivityClassPath, "GetLocalizeData", "()I"},
        {platform::kActivityClassPath, "submitScore", "(I)V"},
        {"org/other/Activity", "GetLocalizeData", "()Ljava/lang/String;"},
    };
    for (const auto& c : cases) {
        platform::JavaMethodInfo info;
        EXPECT_FALSE(platform::getStaticMethodInfo(info, c.classPath, c.name, c.signature)) << c.name << c.signature;
    }
    GameSharing::RequestCurrentScoreFromLeaderboard(0, nullptr);
    // No score-ready handler is wired here, so the test delivers the answer itself. The null
    // call-back has to be tolerated.
    GameSharing::OnScoreReady();
    EXPECT_EQ(GameSharing::localPlayerScore, 0);
}

// Every static method the Java activity has, so a phone-side call never lands on nothing.
// Those of the game service log what they would have done.
TEST_F(Desktop, AnswersEverySixteenMethodsOfTheJavaSide)
{
    struct Method {
        const char* name;
        const char* signature;
        const char* logs;  // a fragment of its log line, or null for a quiet answer
    };
    const Method methods[] = {
        {"GetLocalizeData", "()Ljava/lang/String;", nullptr},
        {"isGPGSupported", "()Z", nullptr},
        {"openLeaderboard", "(I)V", "leaderboard 7 asked for"},
        {"submitScoreToLeaderboard", "(I)V", "would submit the score 7"},
        {"openLeaderboardUI", "()V", "leaderboard asked for"},
        {"openAchievement", "(I)V", "would choose achievement 7"},
        {"updateAchievement", "(I)V", "would set the chosen achievement to 7%"},
        {"showAchievements", "()V", "achievements asked for"},
        {"requestScoreFromLeaderboard", "()V", "leaderboard score asked for"},
        {"collectScore", "()I", "leaderboard score read: 0"},
        {"exitGame", "()V", "exitGame"},
        {"OpenPlayGameServiceSignIn", "()V", "sign-in asked for"},
        {"linkToMarket", "()V", "store page: https://"},
        {"shareApp", "(Ljava/lang/String;)V", "share: hello"},
        {"GetApplicationContext", "()Landroid/content/Context;", nullptr},
        {"GetActivityContext", "()Landroid/content/Context;", nullptr},
    };
    // Keeps the linkToMarket turn from opening a real page.
    activity->setUrlOpener([](const std::string&) { return true; });
    for (const Method& m : methods) {
        platform::JavaMethodInfo info;
        ASSERT_TRUE(platform::getStaticMethodInfo(info, m.name, m.signature)) << m.name << m.signature;
        // A new capture for each method, so a line logged by an earlier one cannot satisfy the
        // check.
        engine::LogCapture log;
        const std::string signature = m.signature;
        // The call has to take the form the signature names. The 7 and "hello" turn up again in
        // the expected log fragments, which shows that the argument arrived. Methods that return a
        // string, a boolean or a context match no branch, so for them only the lookup is tested.
        if (signature == "(I)V") {
            platform::callStaticVoidMethod(info, 7);
        } else if (signature == "(Ljava/lang/String;)V") {
            platform::callStaticVoidMethod(info, std::string("hello"));
        } else if (signature == "()V") {
            platform::callStaticVoidMethod(info);
        } else if (signature == "()I") {
            EXPECT_EQ(platform::callStaticIntMethod(info), 0);
        }
        if (m.logs) {
            EXPECT_TRUE(log.contains(m.logs)) << m.name;
        }
        // The bridge logs this when a call's form does not fit the signature, so it also checks
        // the choice of branch above.
        EXPECT_FALSE(log.contains("call skipped")) << m.name;
    }
}

// The Java side answers a score request by calling back; the desktop answers at once, on
// the main thread's next turn, so a request never stays outstanding.
TEST_F(Desktop, ScoreRequestIsAnsweredWithNoScore)
{
    // The call-back the Java side uses. It queues the answer instead of delivering it, so the
    // request is still marked as being processed right after it was made.
    activity->setScoreReadyHandler(GameSharing::callCppCallback);
    int answered = 0;
    GameSharing::RequestCurrentScoreFromLeaderboard(0, [&answered] { ++answered; });
    EXPECT_TRUE(GameSharing::requestIsBeingProcessed);
    EXPECT_EQ(answered, 0);  // not from inside the request
    // No engine loop runs in this fixture, so the queue is emptied by hand. That clears the mark
    // and runs the call-back once.
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_FALSE(GameSharing::requestIsBeingProcessed);
    EXPECT_EQ(GameSharing::localPlayerScore, 0);
    EXPECT_EQ(answered, 1);
}

} // namespace

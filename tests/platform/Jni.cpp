// The bridge over real JNI, against a real Java VM running the test activities.
#include "engine/services/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "platform/GameSharing.h"
#include "bridge/PlatformBridge.h"
#include "platform/ShareMessages.h"
#include "platform/jni/JniActivity.h"
#include "platform/jni/JniStrings.h"

#include "ShareTexts.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using platform::jni::JniActivity;

#if defined(__SANITIZE_ADDRESS__)
// The VM takes SIGSEGV for its own null checks and safepoints, so AddressSanitizer must
// leave that signal to it; and what the VM keeps until the process ends is not a leak of
// the game's (a leak of the game's own code on the main thread, outside any Java call, is still reported).
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "handle_segv=0";
}
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libjvm.so\n";
}
#endif

namespace {

// One VM per process is all JNI allows, so every test here shares this one.
JavaVM* g_vm = nullptr;

// What the VM prints (its -Xcheck:jni warnings among it), kept so a test can fail on a
// warning about the bridge's JNI use rather than only printing it.
std::mutex g_vmOutputMutex;
// Guarded by the mutex because the VM may print from threads of its own while a test is running.
// It grows until takeVmOutput empties it.
std::string g_vmOutput;

// Installed through the "vfprintf" VM option, so the VM calls this instead of the C function. It
// keeps a copy of the text, then still prints to the stream and returns what vfprintf returned, as
// the VM expects.
jint JNICALL keepVmOutput(FILE* stream, const char* format, va_list args)
{
    // Formatting uses up a va_list, and this one is needed twice: once for the kept copy and once
    // for the real print. The second use of the same list would be undefined.
    va_list copy;
    va_copy(copy, args);
    // A message longer than 1023 characters is cut in the kept copy only; the stream still gets
    // all of it.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    {
        std::lock_guard<std::mutex> lock(g_vmOutputMutex);
        g_vmOutput += buffer;
    }
    return std::vfprintf(stream, format, args);
}

// Hands over the text and leaves the store empty under one lock, so nothing printed in between is
// lost and the next caller sees only what came later.
std::string takeVmOutput()
{
    std::lock_guard<std::mutex> lock(g_vmOutputMutex);
    return std::exchange(g_vmOutput, std::string());
}

// googletest runs SetUp before the first test and TearDown after the last. The thread that creates
// the VM is attached to it from then on, which is what lets env() work in the tests.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string classPath = std::string("-Djava.class.path=") + FROSTEL_TEST_JAVA_HELPERS;
        // -Xcheck:jni makes the VM refuse wrong JNI use (a pending exception carried into
        // the next call, a bad reference) instead of letting it pass.
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(keepVmOutput)}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        // Must equal the number of entries in options: an entry added without raising this count
        // is not passed to the VM.
        args.nOptions = 3;
        args.options = options;
        // An option the VM does not know makes its creation fail, so the tests cannot run with the
        // JNI checks silently left out.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        // A fatal failure here makes googletest skip the tests, which would otherwise call through
        // a null g_vm.
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    }
    void TearDown() override
    {
        if (g_vm) g_vm->DestroyJavaVM();
        g_vm = nullptr;
    }
};

// The initializer registers the environment before main runs, ahead of RUN_ALL_TESTS. googletest
// owns the object and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const g_jvmEnvironment =
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// Gives the JNIEnv of the calling thread. GetEnv does not attach a thread, so on one the VM does
// not know the result stays null; the helpers below are therefore for the thread that created the
// VM.
JNIEnv* env()
{
    JNIEnv* e = nullptr;
    g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    return e;
}

// Java strings compared as UTF-16, so the check does not lean on the bridge's own
// conversion.
std::u16string javaText(jstring string)
{
    // A Java null becomes a visible text, so a comparison fails with a readable message instead of
    // passing a null reference to GetStringLength.
    if (!string) return u"<null>";
    const jsize length = env()->GetStringLength(string);
    // The length counts UTF-16 units, so 🎄 takes two. GetStringRegion copies into this buffer,
    // which leaves nothing to release afterwards.
    std::u16string text(static_cast<size_t>(length), u'\0');
    env()->GetStringRegion(string, 0, length, reinterpret_cast<jchar*>(text.data()));
    return text;
}

std::string ascii(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// A test activity class in a class loader of its own: fresh static state for each test.
class JavaActivityClass {
public:
    // Asks the Java helper for a loader over the folder, then asks that loader for the activity
    // class. FindClass would not do for the second step: called from plain native code it searches
    // the system class loader, not the one just opened.
    explicit JavaActivityClass(const char* folder)
    {
        JNIEnv* e = env();
        jclass loaders = e->FindClass("frostel/test/Loaders");
        EXPECT_NE(loaders, nullptr);
        jmethodID open = e->GetStaticMethodID(loaders, "open", "(Ljava/lang/String;)Ljava/lang/ClassLoader;");
        jstring dir = e->NewStringUTF(folder);
        jobject loader = e->CallStaticObjectMethod(loaders, open, dir);
        // ExceptionDescribe prints the stack trace and also clears the exception, so the JNI calls
        // that follow do not run with one pending.
        if (e->ExceptionCheck()) {
            e->ExceptionDescribe();
            ADD_FAILURE() << "no class loader for " << folder;
        }
        m_loader = e->NewGlobalRef(loader);

        jclass loaderClass = e->FindClass("java/lang/ClassLoader");
        jmethodID loadClass = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        // loadClass wants the name with dots while JNI paths use slashes: "a/b/C" has to become
        // "a.b.C".
        std::string dotted = platform::kActivityClassPath;
        for (char& c : dotted)
            if (c == '/') c = '.';
        jstring name = e->NewStringUTF(dotted.c_str());
        auto cls = static_cast<jclass>(e->CallObjectMethod(m_loader, loadClass, name));
        if (e->ExceptionCheck()) {
            e->ExceptionDescribe();
            ADD_FAILURE() << "no activity class in " << folder;
        }
        // A global reference keeps the class, and with it the static fields the tests set, alive
        // between JNI calls until the destructor runs.
        m_class = static_cast<jclass>(e->NewGlobalRef(cls));
        // Local references are freed by themselves only when a native method returns to Java. This
        // thread was never called from Java, so they would pile up from test to test unless
        // deleted by hand.
        for (jobject local : {static_cast<jobject>(loaders), static_cast<jobject>(dir), loader,
                              static_cast<jobject>(loaderClass), static_cast<jobject>(name),
                              static_cast<jobject>(cls)})
            e->DeleteLocalRef(local);
    }
    ~JavaActivityClass()
    {
        env()->DeleteGlobalRef(m_class);
        env()->DeleteGlobalRef(m_loader);
    }

    jobject loader() const { return m_loader; }

    // Returns the calls recorded since the previous take, not since the start of the test. The
    // score call-back test depends on it: after taking "requestScoreFromLeaderboard()" it later
    // finds "collectScore()" alone.
    std::vector<std::string> takeCalls() const
    {
        std::vector<std::string> calls;
        for (const auto& call : takeStrings("takeCalls")) calls.push_back(ascii(call));
        return calls;
    }
    std::vector<std::u16string> takeShared() const { return takeStrings("takeShared"); }

    // Writes a static String field of the activity class. A null value stores a Java null, which
    // is a different case from an empty string; otherwise the text must end in a zero unit, since
    // that is how its length is found.
    void setString(const char* field, const char16_t* value) const
    {
        JNIEnv* e = env();
        jfieldID id = e->GetStaticFieldID(m_class, field, "Ljava/lang/String;");
        jstring text = value ? e->NewString(reinterpret_cast<const jchar*>(value),
                                            static_cast<jsize>(std::char_traits<char16_t>::length(value)))
                             : nullptr;
        e->SetStaticObjectField(m_class, id, text);
        EXPECT_FALSE(e->ExceptionCheck());
        if (text) e->DeleteLocalRef(text);
    }
    void setBool(const char* field, bool value) const
    {
        env()->SetStaticBooleanField(m_class, env()->GetStaticFieldID(m_class, field, "Z"), value);
        EXPECT_FALSE(env()->ExceptionCheck());
    }

    // Java calls the native call-back from a thread of its own and waits for it; the
    // answer is the Throwable that call raised, or "".
    std::string reportScoreFromOwnThread(int score, bool bare = false) const
    {
        JNIEnv* e = env();
        // The two test activities declare this method differently: the full one takes the score as
        // an int, the bare one takes nothing. With bare set, the score argument is not used.
        jmethodID report = bare ? e->GetStaticMethodID(m_class, "reportScoreFromOwnThread", "()Ljava/lang/String;")
                                : e->GetStaticMethodID(m_class, "reportScoreFromOwnThread", "(I)Ljava/lang/String;");
        auto failure = static_cast<jstring>(bare ? e->CallStaticObjectMethod(m_class, report)
                                                 : e->CallStaticObjectMethod(m_class, report, score));
        // This is an exception from the Java test method itself, not one it caught and returned.
        // It comes back as text, so a caller that expects "" fails with this message.
        if (e->ExceptionCheck()) {
            e->ExceptionDescribe();
            return "reportScoreFromOwnThread threw";
        }
        std::string text = ascii(javaText(failure));
        e->DeleteLocalRef(failure);
        return text;
    }

    // Passes the context held by the bridge back into Java and returns the name Java gives it,
    // which tells the tests which object they were handed.
    std::string contextName(const platform::JavaObject& context) const
    {
        JNIEnv* e = env();
        jmethodID name = e->GetStaticMethodID(m_class, "contextName", "(Ljava/lang/Object;)Ljava/lang/String;");
        auto text = static_cast<jstring>(e->CallStaticObjectMethod(m_class, name, static_cast<jobject>(context.get())));
        if (e->ExceptionCheck()) {
            e->ExceptionDescribe();
            ADD_FAILURE() << "contextName threw";
            return std::string();
        }
        std::string out = ascii(javaText(text));
        e->DeleteLocalRef(text);
        return out;
    }

private:
    // Shared by takeCalls and takeShared: calls a static method that returns String[] and copies
    // the items out. A null array gives an empty list, and a null item appears as "<null>".
    std::vector<std::u16string> takeStrings(const char* method) const
    {
        JNIEnv* e = env();
        jmethodID id = e->GetStaticMethodID(m_class, method, "()[Ljava/lang/String;");
        auto array = static_cast<jobjectArray>(e->CallStaticObjectMethod(m_class, id));
        std::vector<std::u16string> out;
        if (e->ExceptionCheck()) {
            e->ExceptionDescribe();
            ADD_FAILURE() << method << " threw";
            return out;
        }
        for (jsize i = 0; array && i < e->GetArrayLength(array); ++i) {
            auto item = static_cast<jstring>(e->GetObjectArrayElement(array, i));
            out.push_back(javaText(item));
            // Deleted inside the loop, so the number of live local references does not grow with
            // the length of the array.
            e->DeleteLocalRef(item);
        }
        if (array) e->DeleteLocalRef(array);
        return out;
    }

    jobject m_loader = nullptr;
    jclass m_class = nullptr;
};

using Calls = std::vector<std::string>;

// Gives each test a freshly loaded activity class, makes a JniActivity over it the bridge's
// current activity, and puts the earlier one back afterwards. TearDown also fails a test that
// leaves a Java exception pending or made the VM warn about JNI use.
class JniBridge : public ::testing::Test {
protected:
    explicit JniBridge(const char* folder = FROSTEL_TEST_JAVA_FULL)
        : java(folder), activity(std::make_shared<JniActivity>(g_vm, java.loader()))
    {
    }
    void SetUp() override
    {
        // Drops what the VM has printed so far, its start and the loading of the class in the
        // constructor included, so the check in TearDown judges this test alone.
        takeVmOutput();
        GameSharing::Reset();
        // Runs tasks still queued from before, so they cannot fire in the middle of this test or
        // be counted among its own.
        engine::MainThreadQueue::getInstance().drain();
        // setJavaActivity returns the activity it replaces, which TearDown needs in order to
        // restore it.
        previous = platform::setJavaActivity(activity);
        // Native methods are bound to one class object, and this test has just loaded a new one,
        // so the binding must be made again each time.
        ASSERT_TRUE(activity->registerNatives());
    }
    void TearDown() override
    {
        platform::setJavaActivity(previous);
        GameSharing::Reset();
        engine::MainThreadQueue::getInstance().drain();
        // Whatever a test did, no Java exception may be left pending for the next one.
        EXPECT_FALSE(env()->ExceptionCheck());
        // -Xcheck:jni only prints its warnings and lets the program go on. Searching the kept
        // output for its wording turns such a warning into a failure, with the full text as the
        // message.
        const std::string vmSaid = takeVmOutput();
        EXPECT_EQ(vmSaid.find("WARNING in native method"), std::string::npos) << vmSaid;
        EXPECT_EQ(vmSaid.find("FATAL ERROR in native method"), std::string::npos) << vmSaid;
    }

    // Declared before activity because activity is built from java.loader(), and members are
    // constructed in this order. They are destroyed in reverse, so activity goes before the
    // loader's global reference is deleted.
    JavaActivityClass java;
    std::shared_ptr<JniActivity> activity;
    std::shared_ptr<platform::JavaActivity> previous;
};

// The same fixture over an activity that lacks some of the methods the bridge looks up, for
// testing what each bridge function does when its Java method is not there.
class JniBareBridge : public JniBridge {
protected:
    JniBareBridge() : JniBridge(FROSTEL_TEST_JAVA_BARE) {}
};

// --- the device language ----------------------------------------------------------------

TEST_F(JniBridge, LanguageCodesMapExactly)
{
    // Only the exact codes "ko" and "ja" lead away from 1. There is no matching by prefix or by
    // ignoring case, so "ko_KR" and "KO" give 1, as do an empty and a null code.
    const struct {
        const char16_t* code;
        int language;
    } cases[] = {
        {u"ko", 0}, {u"ja", 2}, {u"en", 1}, {u"en_US", 1}, {u"", 1}, {u"KO", 1}, {u"ko_KR", 1}, {nullptr, 1},
    };
    for (const auto& c : cases) {
        // The field changes on every pass, so an answer remembered from an earlier pass would fail
        // the next one.
        java.setString("language", c.code);
        EXPECT_EQ(GetLocalizeData(), c.language) << ascii(c.code ? c.code : u"null");
    }
}

TEST_F(JniBareBridge, MissingLanguageMethodGivesUsWithTheLogLine)
{
    engine::LogCapture log;
    EXPECT_EQ(GetLocalizeData(), 1);
    EXPECT_TRUE(log.contains("GetLocalizeData getStaticMethodInfo error"));
}

// --- the game service -------------------------------------------------------------------

TEST_F(JniBridge, UnavailableServiceSubmitsNothingAndSkipsSilentlyWithoutAHandler)
{
    java.setBool("gpgSupported", false);
    GameSharing::SubmitScore(1234, 0);
    GameSharing::ShowLeaderboards(0);
    // One availability question per operation and nothing after it: once Java says no, the later
    // steps are not called.
    EXPECT_EQ(java.takeCalls(), (Calls{"isGPGSupported()", "isGPGSupported()"}));
}

TEST_F(JniBridge, UnavailableServiceCallsTheErrorHandlerExceptForSubmit)
{
    java.setBool("gpgSupported", false);
    int reported = 0;
    GameSharing::SetErrorHandler(engine::withoutOwner([&reported] { ++reported; }));
    GameSharing::SubmitScore(1234, 0);
    EXPECT_EQ(reported, 0);
    GameSharing::ShowLeaderboards(0);
    GameSharing::UnlockAchivement(3);
    GameSharing::ShowAchievementsUI();
    // Four operations were refused, but submitting a score stays silent, so the handler ran for
    // the other three only.
    EXPECT_EQ(reported, 3);
    for (const auto& call : java.takeCalls()) EXPECT_EQ(call, "isGPGSupported()");
}

TEST_F(JniBridge, AvailableServiceCallsEachStepInOrder)
{
    // Lists the Java calls each operation must make. SubmitScore shows why order matters:
    // openLeaderboard(0) names the board first, and submitScoreToLeaderboard then carries the
    // score alone. Leaving the game, signing in and opening the store do not ask about
    // availability.
    java.setBool("gpgSupported", true);
    const struct {
        const char* what;
        std::function<void()> operation;
        Calls calls;
    } cases[] = {
        {"SubmitScore", [] { GameSharing::SubmitScore(98765, 0); },
         {"isGPGSupported()", "openLeaderboard(0)", "submitScoreToLeaderboard(98765)"}},
        {"ShowLeaderboards", [] { GameSharing::ShowLeaderboards(2); },
         {"isGPGSupported()", "openLeaderboard(2)", "openLeaderboardUI()"}},
        {"UnlockAchivement", [] { GameSharing::UnlockAchivement(4); },
         {"isGPGSupported()", "openAchievement(4)", "updateAchievement(100)"}},
        {"ShowAchievementsUI", [] { GameSharing::ShowAchievementsUI(); }, {"isGPGSupported()", "showAchievements()"}},
        {"ExitGame", [] { GameSharing::ExitGame(); }, {"exitGame()"}},
        {"sign-in", [] { ShowGooglePlayServiceSignIn(); }, {"OpenPlayGameServiceSignIn()"}},
        {"store", [] { LinkToMarket(); }, {"linkToMarket()"}},
    };
    for (const auto& c : cases) {
        c.operation();
        // Taking the calls also empties the record, so each case is compared with its own calls
        // only.
        EXPECT_EQ(java.takeCalls(), c.calls) << c.what;
    }
}

TEST_F(JniBridge, AvailabilityIsAskedAnewEachTime)
{
    java.setBool("gpgSupported", true);
    EXPECT_TRUE(GameSharing::IsGPGAvailable());
    java.setBool("gpgSupported", false);
    EXPECT_FALSE(GameSharing::IsGPGAvailable());
}

TEST_F(JniBareBridge, LeaderboardStillOpensWithoutOpenLeaderboard)
{
    // The bare activity has no openLeaderboard. That step is left out and the next one is still
    // called, instead of the whole operation being given up.
    GameSharing::ShowLeaderboards(0);
    GameSharing::SubmitScore(55, 0);
    EXPECT_EQ(java.takeCalls(),
              (Calls{"isGPGSupported()", "openLeaderboardUI()", "isGPGSupported()", "submitScoreToLeaderboard(55)"}));
}

TEST_F(JniBareBridge, MissingSignInAndStoreLogTheirLine)
{
    engine::LogCapture log;
    ShowGooglePlayServiceSignIn();
    LinkToMarket();
    // Both functions log the same line, so the count of 2 is what shows that each of them wrote
    // it.
    EXPECT_EQ(log.count("showAd getStaticMethodInfo error"), 2);
}

TEST_F(JniBridge, JavaExceptionIsClearedAndTheNextCallWorks)
{
    java.setBool("storeThrows", true);
    engine::LogCapture log;
    LinkToMarket();
    // JNI forbids most calls while an exception is pending, so the bridge has to clear it before
    // it returns. The sign-in call below then shows that the bridge still works.
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_TRUE(log.contains("no store on this device"));
    ShowGooglePlayServiceSignIn();
    EXPECT_EQ(java.takeCalls(), (Calls{"linkToMarket()", "OpenPlayGameServiceSignIn()"}));
}

// --- sharing ----------------------------------------------------------------------------

TEST_F(JniBridge, AppShareOrdersTheTextsByLanguage)
{
    platform_test::ShareTexts texts;
    // Each language gets its arguments in its own order: name, name, link for US, but name, link,
    // name for JP and KR. A wrong order would put the link in the place of a name.
    texts.load(LANGUAGE_KIND_US, {{1100, "Play %s! %s is at %s"}, {1102, "https://s/x"}, {1104, "Frostel 🎄"}});
    ShareApp();
    texts.load(LANGUAGE_KIND_JP, {{1100, "「%s」ダウンロード：%s（%s）"}, {1102, "https://s/x"}, {1104, "フロステル"}});
    ShareApp();
    texts.load(LANGUAGE_KIND_KR, {{1100, "%s 받기: %s — %s"}, {1102, "https://s/x"}, {1104, "프로스텔"}});
    ShareApp();
    // 🎄 takes four bytes in UTF-8, a form that JNI's modified UTF-8 does not use. Comparing UTF-16
    // here shows that it reaches Java as its surrogate pair.
    EXPECT_EQ(java.takeShared(), (std::vector<std::u16string>{
                                     u"Play Frostel 🎄! Frostel 🎄 is at https://s/x",
                                     u"「フロステル」ダウンロード：https://s/x（フロステル）",
                                     u"프로스텔 받기: https://s/x — 프로스텔",
                                 }));
}

TEST_F(JniBridge, ScoreShareFillsNameScoreAndBest)
{
    platform_test::ShareTexts texts;
    texts.load(LANGUAGE_KIND_KR, {{1101, "%s에서 %u점! 최고 %u점 (100%%)"}, {1104, "프로스텔"}});
    // 4000000000 is above 2147483647, the largest 32-bit signed value; formatted as signed it
    // would come out as -294967296. The "%%" in the text must end up as a single '%'.
    ShareScoreWithOSFunction(1234, 4000000000u);
    EXPECT_EQ(java.takeShared(), (std::vector<std::u16string>{u"프로스텔에서 1234점! 최고 4000000000점 (100%)"}));
}

TEST_F(JniBridge, FormatThatDoesNotTakeTheArgumentsIsSharedAsItStands)
{
    platform_test::ShareTexts texts;
    engine::LogCapture log;
    // ShareApp supplies texts only, so "%d" does not fit. The score format asks for a text where a
    // number comes and also holds "%n", which in printf writes to memory. Neither may be
    // formatted, so both go out unchanged.
    texts.load(LANGUAGE_KIND_US, {{1100, "Play %s at %d"}, {1101, "%s scored %s%n"}, {1104, "Frostel"}});
    ShareApp();
    ShareScoreWithOSFunction(10, 20);
    EXPECT_EQ(java.takeShared(), (std::vector<std::u16string>{u"Play %s at %d", u"%s scored %s%n"}));
    EXPECT_TRUE(log.contains("does not take"));
}

TEST_F(JniBridge, LongMessageIsCutWholeCharactersFirst)
{
    // 1000 Korean syllables of three bytes each: three of them make 9000 bytes, and the
    // 2048-byte buffer keeps 2047, which is 682 whole syllables and a third of one.
    std::string name;
    for (int i = 0; i < 1000; ++i) name += "가";
    platform_test::ShareTexts texts;
    texts.load(LANGUAGE_KIND_US, {{1100, "%s%s%s"}, {1102, "link"}, {1104, name}});
    ShareApp();
    const auto shared = java.takeShared();
    ASSERT_EQ(shared.size(), 1u);
    // 682 syllables fill 2046 bytes, and the one byte left over is dropped. Were it turned into a
    // replacement character, there would be 683 units.
    EXPECT_EQ(shared[0], std::u16string(682, u'가'));
}

TEST_F(JniBareBridge, ShareWithoutTheMethodIsSkippedQuietly)
{
    platform_test::ShareTexts texts;
    texts.load(LANGUAGE_KIND_US, {{1100, "%s%s%s"}, {1102, "link"}, {1104, "Frostel"}});
    // Created after the texts are loaded, so lines written while loading do not count against the
    // check for an empty log.
    engine::LogCapture log;
    ShareApp();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(java.takeCalls().empty()) << "shareApp(byte[]) must not be taken for shareApp(String)";
}

// --- the Android contexts for the ad network --------------------------------------------

TEST_F(JniBridge, ContextsAreTheJavaObjects)
{
    platform::JavaObject application, activityContext;
    ASSERT_TRUE(GetApplicationContext(application));
    ASSERT_TRUE(GetActivityContext(activityContext));
    ASSERT_TRUE(application && activityContext);
    EXPECT_EQ(java.contextName(application), "application");
    EXPECT_EQ(java.contextName(activityContext), "activity");

    // The return value says whether the Java call was made, not whether it gave an object. With a
    // null context the function still succeeds and the object stays empty.
    java.setBool("contextIsNull", true);
    platform::JavaObject none;
    EXPECT_TRUE(GetApplicationContext(none));
    EXPECT_FALSE(none);
}

TEST_F(JniBareBridge, MissingContextMethodsFail)
{
    platform::JavaObject context;
    EXPECT_FALSE(GetApplicationContext(context));
    EXPECT_FALSE(GetActivityContext(context));
}

// --- the score call-back from the Java side ---------------------------------------------

TEST_F(JniBridge, ScoreCallbackFromAJavaThreadRunsOnTheMainThread)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    // Holds one entry per run of the call-back, so it shows both how often it ran and on which
    // thread.
    std::vector<std::thread::id> ranOn;
    GameSharing::RequestCurrentScoreFromLeaderboard(0, [&ranOn] { ranOn.push_back(std::this_thread::get_id()); });
    EXPECT_TRUE(GameSharing::requestIsBeingProcessed);
    EXPECT_EQ(java.takeCalls(), (Calls{"requestScoreFromLeaderboard()"}));

    // Java waits for its thread to finish before returning, so by now the score has been reported,
    // and whatever has not changed below is waiting for the queue.
    ASSERT_EQ(java.reportScoreFromOwnThread(4321), "");
    // The Java thread has come and gone; nothing of the game was touched yet.
    EXPECT_TRUE(ranOn.empty());
    EXPECT_EQ(GameSharing::localPlayerScore, -1);
    EXPECT_TRUE(GameSharing::requestIsBeingProcessed);

    // The queue runs its tasks on the thread that drains it, which is why the call-back is
    // expected to see mainThread.
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>{mainThread}));
    EXPECT_EQ(GameSharing::localPlayerScore, 4321);
    EXPECT_FALSE(GameSharing::requestIsBeingProcessed);
    EXPECT_EQ(java.takeCalls(), (Calls{"collectScore()"}));

    // An empty callable keeps the one set before, and it is not cleared after a call.
    GameSharing::RequestCurrentScoreFromLeaderboard(0, nullptr);
    ASSERT_EQ(java.reportScoreFromOwnThread(99), "");
    engine::MainThreadQueue::getInstance().drain();
    // The second request passed no callable, yet the count rose from one to two: the first one was
    // kept and ran again.
    EXPECT_EQ(ranOn.size(), 2u);
    EXPECT_EQ(GameSharing::localPlayerScore, 99);
}

TEST_F(JniBareBridge, ScoreCallbackWithoutCollectScoreOrCallbackOnlyUpdatesTheState)
{
    // Set by hand, since no request is made here; otherwise the check that it becomes false would
    // pass without the call-back doing anything.
    GameSharing::requestIsBeingProcessed = true;
    ASSERT_EQ(java.reportScoreFromOwnThread(0, true), "");
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_EQ(GameSharing::localPlayerScore, 0);
    EXPECT_FALSE(GameSharing::requestIsBeingProcessed);
}

TEST(JniExportedCallback, NameFollowsTheActivityClassSetting)
{
    // Builds the name under which the VM looks for an exported native method: '/' becomes '_' and
    // a real '_' becomes "_1". A class "a_b/C" gives "Java_a_1b_C_callCppCallback".
    std::string symbol = "Java_";
    for (char c : std::string(platform::kActivityClassPath)) {
        if (c == '_') symbol += "_1";
        else if (c == '/') symbol += '_';
        else symbol += c;
    }
    symbol += "_callCppCallback";
    // Searches the symbols visible in the running process, so the function must be exported from
    // the binary, not merely linked into it.
    auto* callback = reinterpret_cast<void (*)(JNIEnv*, jclass)>(dlsym(RTLD_DEFAULT, symbol.c_str()));
    ASSERT_NE(callback, nullptr) << symbol;
    engine::MainThreadQueue::getInstance().drain();
    // Null arguments show that the function uses neither the environment nor the class before
    // returning; all it leaves behind is one queued task.
    callback(nullptr, nullptr);
    EXPECT_EQ(engine::MainThreadQueue::getInstance().pending(), 1u);
    engine::MainThreadQueue::getInstance().drain();
    GameSharing::Reset();
}

// --- text between UTF-8 and Java's UTF-16 -----------------------------------------------

TEST(JniStrings, Utf8ToUtf16KeepsEveryCharacterAndReplacesMalformedBytes)
{
    // A malformed sequence gives one U+FFFD as a whole, however many bytes it has: three for the
    // surrogate, four for the value past the end. Literals such as "\xFF" "a" are split because a
    // hex escape would otherwise take the 'a' as another digit. The last case passes a length,
    // since the text contains a zero.
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"Frostel", u"Frostel"},
        {"프로스텔 フロステル", u"프로스텔 フロステル"},
        {"🎄", u"\xD83C\xDF84"},
        {"\xFF" "a", u"\xFFFD" "a"},                 // not a lead byte
        {"\xC0\xAF", u"\xFFFD"},                     // overlong '/'
        {"\xED\xA0\x80", u"\xFFFD"},                 // a surrogate written as UTF-8
        {"\xEA\xB0" "A", u"\xFFFD" "A"},             // cut short, the next character kept
        {"\xF4\x90\x80\x80", u"\xFFFD"},             // past U+10FFFF
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::jni::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
}

TEST(JniStrings, Utf16ToUtf8PairsSurrogatesAndReplacesLoneOnes)
{
    EXPECT_EQ(platform::jni::utf16ToUtf8(u"가🎄"), "가🎄");
    // EF BF BD is U+FFFD in UTF-8. A high half with no low half after it is replaced and the 'x'
    // that follows is kept; the next line does the same for a low half on its own.
    EXPECT_EQ(platform::jni::utf16ToUtf8(std::u16string(u"\xD83C") + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(platform::jni::utf16ToUtf8(u"\xDF84"), "\xEF\xBF\xBD");
}

} // namespace

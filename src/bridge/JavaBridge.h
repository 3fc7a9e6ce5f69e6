#pragma once
// The one way the game reaches the application's Java side: static methods of the
// activity class, found by class path, name and JNI signature, then called.
//
// Whoever runs the game installs the activity that answers: the phone build a JNI one,
// the desktop program its in-process stand-in, tests a recording one of their own. With
// nothing installed every lookup fails, which the game treats like a missing Java method
// (the call is skipped, sometimes with a log line), so the game still runs.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

// The build names the activity class (FROSTEL_ACTIVITY_CLASS in CMakeLists.txt); no
// fallback here, so a target that forgot it does not quietly call another class.
#ifndef FROSTEL_ACTIVITY_CLASS
#error "FROSTEL_ACTIVITY_CLASS must be defined by the build"
#endif

namespace platform {

// The class path every bridge call goes to ("org/frostel/game/AppActivity").
inline constexpr const char* kActivityClassPath = FROSTEL_ACTIVITY_CLASS;

// A Java object the native side holds on to (on the phone a global reference, released
// when the last copy goes). Empty when the Java side answered null.
using JavaObject = std::shared_ptr<void>;

// What crosses the bridge: no value / void, a boolean, an int, a string (UTF-8 on this
// side) or an object.
using JavaValue = std::variant<std::monostate, bool, int32_t, std::string, JavaObject>;

class JavaActivity;

// A static method that was found. `handle` is the implementation's own (a jmethodID on
// the phone); the activity that found it is kept so the call goes to the same one.
struct JavaMethodInfo {
    std::shared_ptr<JavaActivity> activity;
    std::string classPath;
    std::string name;
    std::string signature;
    uintptr_t handle = 0;
};

// The Java side as the game sees it. Implementations only ever receive calls whose
// argument and result kinds match the signature: the call functions below check that.
class JavaActivity {
public:
    virtual ~JavaActivity() = default;

    // True (and `info.handle` filled) when `classPath` has a static method `name` with
    // exactly `signature`.
    virtual bool findStaticMethod(JavaMethodInfo& info) = 0;

    // Calls a method that findStaticMethod found. `argument` is monostate, an int32_t or
    // a string, as the signature says; the result is monostate for "V", bool for "Z",
    // int32_t for "I", a string for "Ljava/lang/String;" and a JavaObject for other
    // object types.
    virtual JavaValue callStaticMethod(const JavaMethodInfo& info, const JavaValue& argument) = 0;
};

// Installs the activity for the whole process and returns the previous one. An empty
// pointer uninstalls it. Safe to call from any thread.
std::shared_ptr<JavaActivity> setJavaActivity(std::shared_ptr<JavaActivity> activity);
std::shared_ptr<JavaActivity> getJavaActivity();

// Looks up a static method of the activity class (kActivityClassPath) in the installed
// activity. False when nothing is installed or the class lacks that method.
bool getStaticMethodInfo(JavaMethodInfo& info, const char* name, const char* signature);
// The same for any class path.
bool getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* name,
                         const char* signature);

// Calls a found method. Each one checks that the method's signature has the argument and
// result the call form names ("()V", "(I)V", "(Ljava/lang/String;)V", "()Z", "()I",
// "()Ljava/lang/String;", "()L<class>;"); a mismatch is logged and not called, and the
// result is then false / 0 / "" / empty.
void callStaticVoidMethod(const JavaMethodInfo& info);
void callStaticVoidMethod(const JavaMethodInfo& info, int32_t argument);
void callStaticVoidMethod(const JavaMethodInfo& info, const std::string& utf8Argument);
bool callStaticBooleanMethod(const JavaMethodInfo& info);
int32_t callStaticIntMethod(const JavaMethodInfo& info);
std::string callStaticStringMethod(const JavaMethodInfo& info);
JavaObject callStaticObjectMethod(const JavaMethodInfo& info);

} // namespace platform

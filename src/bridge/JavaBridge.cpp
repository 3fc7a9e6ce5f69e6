/*
 * Finds static methods on the installed activity and calls them under checks. getStaticMethodInfo
 * fills a JavaMethodInfo, including a shared reference to the activity, and the caller passes it
 * to the call function for the wanted return type. There checkedTarget compares the signature with
 * that form; a failed lookup or a mismatch is logged and gives a default value instead of a call.
 */
#include "bridge/JavaBridge.h"

#include "engine/services/Log.h"

#include <mutex>

namespace platform {

namespace {

// Guards only the pointer below and is held just while it is copied or swapped. Activity methods
// run without it, so they may use these functions themselves without a deadlock.
std::mutex g_activityMutex;
std::shared_ptr<JavaActivity> g_activity;

// The forms the game calls in. A method is only called in the form its signature has:
// through JNI a call of the wrong form (an int read from a void method, a string passed
// to an int parameter) is undefined, so it is refused here for every implementation.
enum class Form { Void, VoidInt, VoidString, Bool, Int, String, Object };

bool signatureFits(const std::string& sig, Form form)
{
    switch (form) {
    case Form::Void: return sig == "()V";
    case Form::VoidInt: return sig == "(I)V";
    case Form::VoidString: return sig == "(Ljava/lang/String;)V";
    case Form::Bool: return sig == "()Z";
    case Form::Int: return sig == "()I";
    case Form::String: return sig == "()Ljava/lang/String;";
    // "()Landroid/content/Context;" fits. "()L;" is too short to hold a class name, and the first
    // ';' must also be the last character, so nothing may follow the class.
    case Form::Object:
        // "()L<class>;" other than String; arrays are not an object the game asks for.
        return sig.size() > 4 && sig.compare(0, 3, "()L") == 0 && sig.back() == ';'
            && sig != "()Ljava/lang/String;" && sig.find(';') == sig.size() - 1;
    }
    // Each form returns above, so only a value outside the enum gets here, and it is refused.
    return false;
}

const char* formName(Form form)
{
    switch (form) {
    case Form::Void: return "void()";
    case Form::VoidInt: return "void(int)";
    case Form::VoidString: return "void(String)";
    case Form::Bool: return "boolean()";
    case Form::Int: return "int()";
    case Form::String: return "String()";
    case Form::Object: return "Object()";
    }
    return "?";
}

// Null when the call must not be made.
JavaActivity* checkedTarget(const JavaMethodInfo& info, Form form)
{
    // A failed lookup leaves the info without an activity, so callers may skip testing its result
    // and still reach no method.
    if (!info.activity) {
        engine::log("Java method %s was not found; call skipped", info.name.c_str());
        return nullptr;
    }
    if (!signatureFits(info.signature, form)) {
        engine::log("Java method %s%s cannot be called as %s; call skipped", info.name.c_str(),
                    info.signature.c_str(), formName(form));
        return nullptr;
    }
    // The raw pointer is good only while `info` lives, since its shared reference keeps the
    // activity alive during the call.
    return info.activity.get();
}

// An answer of another type, such as the default value for an unknown method, gives the fallback,
// where std::get would throw.
template <typename T>
T resultAs(JavaValue&& value, T fallback)
{
    if (auto* got = std::get_if<T>(&value)) return std::move(*got);
    return fallback;
}

} // namespace

// After the swap `activity` holds the previous one. Returning it lets the caller put it back
// later, and if it is dropped instead, its destructor runs after the lock is released.
std::shared_ptr<JavaActivity> setJavaActivity(std::shared_ptr<JavaActivity> activity)
{
    std::lock_guard<std::mutex> lock(g_activityMutex);
    std::swap(g_activity, activity);
    return activity;
}

std::shared_ptr<JavaActivity> getJavaActivity()
{
    std::lock_guard<std::mutex> lock(g_activityMutex);
    // The copy keeps the activity alive for the caller even if another thread installs a new one
    // meanwhile.
    return g_activity;
}

bool getStaticMethodInfo(JavaMethodInfo& info, const char* name, const char* signature)
{
    return getStaticMethodInfo(info, kActivityClassPath, name, signature);
}

bool getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* name,
                         const char* signature)
{
    // Cleared before any check, so an info used again after a failed lookup cannot still call its
    // earlier method.
    info = JavaMethodInfo{};
    auto activity = getJavaActivity();
    if (!activity || !classPath || !name || !signature) return false;
    // The activity gets this separate object by reference and may alter it; the caller's info
    // receives it only on success.
    JavaMethodInfo found;
    found.activity = activity;
    found.classPath = classPath;
    found.name = name;
    found.signature = signature;
    if (!activity->findStaticMethod(found)) return false;
    info = std::move(found);
    return true;
}

void callStaticVoidMethod(const JavaMethodInfo& info)
{
    if (auto* target = checkedTarget(info, Form::Void)) target->callStaticMethod(info, JavaValue{});
}

void callStaticVoidMethod(const JavaMethodInfo& info, int32_t argument)
{
    if (auto* target = checkedTarget(info, Form::VoidInt)) target->callStaticMethod(info, JavaValue{argument});
}

void callStaticVoidMethod(const JavaMethodInfo& info, const std::string& utf8Argument)
{
    if (auto* target = checkedTarget(info, Form::VoidString))
        target->callStaticMethod(info, JavaValue{utf8Argument});
}

// False also stands for a skipped call, so only the log tells a refusal from a real answer. The
// int, string and object calls do the same with 0, empty text and an empty object.
bool callStaticBooleanMethod(const JavaMethodInfo& info)
{
    auto* target = checkedTarget(info, Form::Bool);
    return target ? resultAs<bool>(target->callStaticMethod(info, JavaValue{}), false) : false;
}

int32_t callStaticIntMethod(const JavaMethodInfo& info)
{
    auto* target = checkedTarget(info, Form::Int);
    return target ? resultAs<int32_t>(target->callStaticMethod(info, JavaValue{}), 0) : 0;
}

std::string callStaticStringMethod(const JavaMethodInfo& info)
{
    auto* target = checkedTarget(info, Form::String);
    return target ? resultAs<std::string>(target->callStaticMethod(info, JavaValue{}), std::string())
                  : std::string();
}

JavaObject callStaticObjectMethod(const JavaMethodInfo& info)
{
    auto* target = checkedTarget(info, Form::Object);
    return target ? resultAs<JavaObject>(target->callStaticMethod(info, JavaValue{}), JavaObject())
                  : JavaObject();
}

} // namespace platform

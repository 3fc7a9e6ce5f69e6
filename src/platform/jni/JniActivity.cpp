/*
 * Lets C++ call static Java methods and lets Java call back into the game. JNI_OnLoad stores the
 * VM, builds a JniActivity around the app's class loader and installs it as the bridge. A caller
 * first has findStaticMethod resolve a JavaMethodInfo to a handle, then passes it to
 * callStaticMethod. Both get their JNIEnv from env(), which attaches the current thread if needed.
 * Class and method lookups are cached under m_mutex, and Java exceptions are cleared here, so
 * callers see only false or default values.
 */
#include "platform/jni/JniActivity.h"

#include "engine/services/Log.h"
#include "platform/GameSharing.h"
#include "platform/jni/JniStrings.h"

#include <algorithm>
#include <tuple>

namespace platform::jni {

namespace {

// Set in JNI_OnLoad; stays null in a process where Java did not load this library.
JavaVM* g_loadedVm = nullptr;

// Detaches, at thread exit, a thread this side attached (a thread that ends attached
// keeps its Java Thread object alive and blocks DestroyJavaVM).
struct AttachedThread {
    // Stays null on threads that Java attached itself, so those are not detached here.
    JavaVM* vm = nullptr;
    ~AttachedThread()
    {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which differs for characters
// above U+FFFF. U+1F600, four bytes in UTF-8, is passed as two jchars, and the length counts those
// units.
jstring newJavaString(JNIEnv* env, const std::string& utf8)
{
    const std::u16string text = utf8ToUtf16(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
}

std::string fromJavaString(JNIEnv* env, jstring string)
{
    // A Java null becomes an empty string, so callers cannot tell the two apart.
    if (!string) return std::string();
    const jsize length = env->GetStringLength(string);
    std::u16string text(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(string, 0, length, reinterpret_cast<jchar*>(text.data()));
    return utf16ToUtf8(text);
}

void JNICALL nativeCallCppCallback(JNIEnv*, jclass)
{
    GameSharing::callCppCallback();
}

} // namespace

JavaVM* loadedVm()
{
    return g_loadedVm;
}

JniActivity::JniActivity(JavaVM* vm, jobject classLoader) : m_vm(vm)
{
    JNIEnv* e = env();
    if (!e || !classLoader) return;
    // The loader arrives as a local reference, valid only during the current native call, so a
    // global one is kept. Without a loader, findClass falls back to FindClass.
    m_classLoader = e->NewGlobalRef(classLoader);
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    if (loaderClass) {
        m_loadClass = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        e->DeleteLocalRef(loaderClass);
    }
    if (!m_loadClass) clearException(e, "ClassLoader.loadClass lookup", "loadClass");
}

JniActivity::~JniActivity()
{
    JNIEnv* e = env();
    if (!e) return;
    for (auto& [path, cls] : m_classes)
        if (cls) e->DeleteGlobalRef(cls);
    if (m_classLoader) e->DeleteGlobalRef(m_classLoader);
}

JNIEnv* JniActivity::env()
{
    if (!m_vm) return nullptr;
    JNIEnv* e = nullptr;
    // JNI_OK means the thread is already attached and its env can be used; JNI_EDETACHED leads to
    // the attach below; any other answer is an error.
    const jint got = m_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (got == JNI_OK) return e;
    if (got != JNI_EDETACHED) {
        engine::log("JNI: GetEnv failed (%d)", static_cast<int>(got));
        return nullptr;
    }
    if (m_vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) {
        engine::log("JNI: could not attach this thread to the Java VM");
        return nullptr;
    }
    // Recorded only after an attach made here, so the thread_local destructor detaches exactly
    // those threads. Later calls on the thread take the JNI_OK path.
    t_attached.vm = m_vm;
    return e;
}

bool JniActivity::clearException(JNIEnv* e, const char* what, const std::string& name)
{
    if (!e->ExceptionCheck()) return false;
    jthrowable thrown = e->ExceptionOccurred();
    // Most JNI calls are not allowed while an exception is pending, so it is cleared before
    // toString is looked up and called. The reference taken above keeps the throwable reachable.
    e->ExceptionClear();
    std::string description = "(no description)";
    if (thrown) {
        jclass throwable = e->FindClass("java/lang/Throwable");
        jmethodID toString = throwable ? e->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            auto text = static_cast<jstring>(e->CallObjectMethod(thrown, toString));
            if (!e->ExceptionCheck()) description = fromJavaString(e, text);
            e->DeleteLocalRef(text);
        }
        // The lookup or toString itself may have thrown; the caller must get the env back with
        // nothing pending.
        e->ExceptionClear();
        if (throwable) e->DeleteLocalRef(throwable);
        e->DeleteLocalRef(thrown);
    }
    engine::log("JNI: %s %s failed: %s", what, name.c_str(), description.c_str());
    return true;
}

// The caller must hold m_mutex, as m_classes is read and written here. The returned class is a
// global reference owned by the cache and must not be deleted by the caller.
jclass JniActivity::findClass(JNIEnv* e, const std::string& classPath)
{
    auto cached = m_classes.find(classPath);
    if (cached != m_classes.end()) return cached->second;

    jclass local = nullptr;
    if (m_classLoader && m_loadClass) {
        // loadClass wants dots where FindClass wants slashes: "java/lang/String" becomes
        // "java.lang.String". The app's loader is preferred because FindClass on a natively
        // attached thread uses the system loader, which does not see the app's classes.
        std::string dotted = classPath;
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        jstring name = newJavaString(e, dotted);
        local = static_cast<jclass>(e->CallObjectMethod(m_classLoader, m_loadClass, name));
        e->DeleteLocalRef(name);
    } else {
        local = e->FindClass(classPath.c_str());
    }
    jclass global = nullptr;
    if (clearException(e, "class", classPath) || !local) {
        global = nullptr;
    } else {
        // A local reference is bound to this thread and call, while the cache serves all threads.
        global = static_cast<jclass>(e->NewGlobalRef(local));
    }
    if (local) e->DeleteLocalRef(local);
    // A failure is stored too, so a missing class is searched for and logged only once.
    m_classes[classPath] = global;
    return global;
}

bool JniActivity::findStaticMethod(JavaMethodInfo& info)
{
    // The character after ')' gives the return type: in "(I)V" the bracket is at 2 and the type at
    // 3. "(I)" has nothing at 3 and is rejected.
    const size_t close = info.signature.find(')');
    if (info.signature.empty() || info.signature[0] != '(' || close == std::string::npos
        || close + 1 >= info.signature.size())
        return false;
    const char result = info.signature[close + 1];
    // These are the four kinds that the switch in callStaticMethod handles; accepting another here
    // requires a case there.
    if (result != 'V' && result != 'Z' && result != 'I' && result != 'L') return false;

    JNIEnv* e = env();
    if (!e) return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto key = std::make_tuple(info.classPath, info.name, info.signature);
    auto found = m_found.find(key);
    if (found == m_found.end()) {
        Method* method = nullptr;
        if (jclass cls = findClass(e, info.classPath)) {
            jmethodID id = e->GetStaticMethodID(cls, info.name.c_str(), info.signature.c_str());
            // A missing method is an expected answer here (NoSuchMethodError); not logged.
            if (e->ExceptionCheck()) e->ExceptionClear();
            if (id) method = &m_methods.emplace_back(Method{cls, id, result});
        }
        // A null method is remembered as well, so asking again for a missing one does not go back
        // to Java.
        found = m_found.emplace(key, method).first;
    }
    if (!found->second) return false;
    // The handle is the address of the element in m_methods, so elements must neither move nor be
    // removed while a handle is in use.
    info.handle = reinterpret_cast<uintptr_t>(found->second);
    return true;
}

JavaValue JniActivity::callStaticMethod(const JavaMethodInfo& info, const JavaValue& argument)
{
    // The handle must come from findStaticMethod of this object; zero yields the default value.
    // m_mutex is not taken, so a slow Java call does not block lookups on other threads.
    const auto* method = reinterpret_cast<const Method*>(info.handle);
    JNIEnv* e = env();
    if (!method || !e) return JavaValue{};
    // Every call runs in a local frame of its own: the main thread never returns to Java,
    // so local references it makes would otherwise pile up for the whole run.
    if (e->PushLocalFrame(8) != JNI_OK) {
        clearException(e, "local frame for", info.name);
        return JavaValue{};
    }
    // At most one argument is passed, an int or a string. Otherwise the slot stays zero, which a
    // method without parameters does not read.
    jvalue args[1] = {};
    if (const auto* number = std::get_if<int32_t>(&argument)) {
        args[0].i = *number;
    } else if (const auto* text = std::get_if<std::string>(&argument)) {
        args[0].l = newJavaString(e, *text);
        if (!args[0].l) {
            clearException(e, "string for", info.name);
            e->PopLocalFrame(nullptr);
            return JavaValue{};
        }
    }

    JavaValue result;
    jobject object = nullptr;
    switch (method->result) {
    case 'V': e->CallStaticVoidMethodA(method->cls, method->id, args); break;
    case 'Z': result = e->CallStaticBooleanMethodA(method->cls, method->id, args) == JNI_TRUE; break;
    case 'I': result = static_cast<int32_t>(e->CallStaticIntMethodA(method->cls, method->id, args)); break;
    case 'L': object = e->CallStaticObjectMethodA(method->cls, method->id, args); break;
    }
    // A Java exception leaves the answer unusable; the game goes on with the default.
    if (clearException(e, "call of", info.name)) {
        e->PopLocalFrame(nullptr);
        return JavaValue{};
    }
    if (method->result == 'L') {
        // The result kind 'L' covers every class, so the full signature decides: strings are
        // copied into C++, other objects are kept as references.
        if (info.signature.ends_with(")Ljava/lang/String;")) {
            result = fromJavaString(e, static_cast<jstring>(object));
        } else if (object) {
            // The deleter captures the VM rather than this, so it does not depend on the
            // JniActivity still existing.
            JavaVM* vm = m_vm;
            // Must be made before PopLocalFrame, which frees the local reference.
            jobject global = e->NewGlobalRef(object);
            result = JavaObject(global, [vm](void* ref) {
                JNIEnv* env = nullptr;
                // The last release may happen on another thread, so the deleter gets its own env.
                // It detaches only if it did the attaching.
                if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK && env)
                    env->DeleteGlobalRef(static_cast<jobject>(ref));
                else if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
                    env->DeleteGlobalRef(static_cast<jobject>(ref));
                    vm->DetachCurrentThread();
                }
            });
        } else {
            result = JavaObject();
        }
    }
    // Frees the string argument and the returned object; every path after a successful push must
    // pop once.
    e->PopLocalFrame(nullptr);
    return result;
}

bool JniActivity::registerNatives()
{
    JNIEnv* e = env();
    if (!e) return false;
    jclass cls;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // The result is a cached global reference, so it stays usable after the lock is released.
        cls = findClass(e, kActivityClassPath);
    }
    if (!cls) {
        engine::log("JNI: activity class %s not found; callCppCallback not registered", kActivityClassPath);
        return false;
    }
    JNINativeMethod natives[] = {
        {const_cast<char*>("callCppCallback"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativeCallCppCallback)},
    };
    if (e->RegisterNatives(cls, natives, 1) != JNI_OK) {
        clearException(e, "RegisterNatives", "callCppCallback");
        return false;
    }
    return true;
}

} // namespace platform::jni

// The exported name the VM finds on its own when the game library is loaded with
// System.loadLibrary (FROSTEL_JNI_CALLBACK_SYMBOL follows the activity class setting).
extern "C" JNIEXPORT void JNICALL FROSTEL_JNI_CALLBACK_SYMBOL(JNIEnv*, jclass)
{
    GameSharing::callCppCallback();
}

// On the phone the game is a library that Java loads; that is when the bridge learns the
// VM and the app's class loader (the loader of the activity class, found from this thread,
// which Java runs with the app's loader).
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    JNIEnv* env = nullptr;
    // Returning JNI_ERR makes System.loadLibrary fail.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    platform::jni::g_loadedVm = vm;
    jobject loader = nullptr;
    if (jclass activity = env->FindClass(platform::kActivityClassPath)) {
        jclass classClass = env->FindClass("java/lang/Class");
        jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        loader = env->CallObjectMethod(activity, getLoader);
        env->DeleteLocalRef(classClass);
        env->DeleteLocalRef(activity);
    }
    // A failed FindClass leaves an exception pending, which must be gone before further JNI calls
    // and the return to Java.
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (!loader) engine::log("JNI: activity class %s not found at load time", platform::kActivityClassPath);
    // Built even without a loader; class lookups then use FindClass.
    auto activity = std::make_shared<platform::jni::JniActivity>(vm, loader);
    // The exported name already binds callCppCallback; registering as well keeps it bound
    // when the library is built with hidden symbols.
    if (loader) activity->registerNatives();
    platform::setJavaActivity(activity);
    // The JniActivity holds its own global reference by now.
    if (loader) env->DeleteLocalRef(loader);
    return JNI_VERSION_1_6;
}

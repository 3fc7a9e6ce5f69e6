#pragma once
// The activity on a phone: static methods of the Java activity class called through JNI.
#include "bridge/JavaBridge.h"

#include <jni.h>

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace platform::jni {

class JniActivity : public JavaActivity {
public:
    // `classLoader` (may be null) is the loader the activity's classes come from. Threads
    // the native side attaches itself only see the system class loader through FindClass,
    // which on Android does not know the app's classes, so lookups go through it.
    JniActivity(JavaVM* vm, jobject classLoader);
    ~JniActivity() override;
    JniActivity(const JniActivity&) = delete;
    JniActivity& operator=(const JniActivity&) = delete;

    bool findStaticMethod(JavaMethodInfo& info) override;
    JavaValue callStaticMethod(const JavaMethodInfo& info, const JavaValue& argument) override;

    // Binds the activity class's native "callCppCallback" ()V to GameSharing. False (and
    // logged) when the class cannot be found or refuses it.
    bool registerNatives();

    // The calling thread's JNIEnv; a thread that is not yet attached is attached (and
    // detached again when it ends).
    JNIEnv* env();
    JavaVM* vm() const { return m_vm; }

private:
    struct Method {
        jclass cls = nullptr;     // global reference, owned by m_classes
        jmethodID id = nullptr;
        char result = 'V';        // 'V', 'Z', 'I' or 'L'
    };

    jclass findClass(JNIEnv* env, const std::string& classPath);  // caller holds m_mutex
    // Logs and clears a pending Java exception; true when there was one.
    bool clearException(JNIEnv* env, const char* what, const std::string& name);

    JavaVM* m_vm;
    jobject m_classLoader = nullptr;     // global reference
    jmethodID m_loadClass = nullptr;
    // Recursive: loading a class runs its static initialiser, which may call back in.
    std::recursive_mutex m_mutex;
    std::map<std::string, jclass> m_classes;  // null: looked up and missing
    std::map<std::tuple<std::string, std::string, std::string>, Method*> m_found;
    std::deque<Method> m_methods;             // stable addresses: the handles point here
};

// The VM of the loaded library (JNI_OnLoad), or null in a program that made its own.
JavaVM* loadedVm();

} // namespace platform::jni

#pragma once
// Text between the game (UTF-8) and Java (UTF-16). JNI's own NewStringUTF and
// GetStringUTFChars speak "modified UTF-8", which is not UTF-8 for anything outside the
// Basic Multilingual Plane (emoji), and Android's checked JNI aborts on it; going through
// UTF-16 keeps every character as it is.
#include <string>

namespace platform::jni {

// Malformed input (a stray continuation byte, an overlong or cut-off sequence, a
// surrogate code point) becomes U+FFFD, so Java always gets valid text.
std::u16string utf8ToUtf16(const std::string& utf8);
// An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(const std::u16string& utf16);

} // namespace platform::jni

#pragma once
// Text that people type or that a file holds, checked before the game keeps it: only valid
// UTF-8, no control characters, a limit counted in whole characters so a cut never halves
// one, and spaces at the ends trimmed.
#include <cstddef>
#include <string>

namespace engine::utf8 {

bool isValid(const std::string& text);
// Characters (code points) in valid UTF-8 text.
size_t length(const std::string& text);
// Valid text without control characters (C0, DEL, C1) and with at most `maxChars`
// characters; invalid byte sequences are dropped.
std::string clean(const std::string& text, size_t maxChars);
// Without spaces (and other Unicode white space of the Latin and CJK ranges) at either end.
std::string trim(const std::string& text);
// The characters (code points) of the text; invalid byte sequences are skipped.
std::u32string decode(const std::string& text);
// The text less its last character.
std::string dropLast(const std::string& text);

} // namespace engine::utf8

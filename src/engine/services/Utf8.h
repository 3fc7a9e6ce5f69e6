#pragma once
// Text that people type or that a file holds, checked before the game keeps it: only valid
// UTF-8, no control characters, a limit counted in whole characters so a cut never halves
// one, and spaces at the ends trimmed.
#include <cstddef>
#include <cstdint>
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
// The bytes of the well-formed character at byte `i` (its code point in `cp`), or 0 where
// none starts (overlong forms, surrogates and values past U+10FFFF are not well-formed).
size_t sequenceAt(const std::string& text, size_t i, uint32_t& cp);
// One character as UTF-8.
std::string encode(char32_t c);
// The text less its last character.
std::string dropLast(const std::string& text);

} // namespace engine::utf8

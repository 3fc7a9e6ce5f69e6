#pragma once
// Text that people type or that a file holds, checked before the game keeps it: only valid
// UTF-8, no control characters nor the invisible ones that hide or reorder text, a limit
// counted in characters as a reader counts them (grapheme clusters: a letter with its
// accents, a flag, an emoji family joined by ZWJs) so a cut never halves one, and spaces at
// the ends trimmed.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::utf8 {

bool isValid(const std::string& text);
// Code points in valid UTF-8 text.
size_t length(const std::string& text);
// Characters as a reader counts them: grapheme clusters (Unicode's extended ones).
size_t characterCount(const std::string& text);
// The first `maxChars` characters (grapheme clusters) of the text.
std::string firstCharacters(const std::string& text, size_t maxChars);
// Valid text without control characters (C0, DEL, C1, the line and paragraph separators)
// and without the format characters that hide or reorder text (bidirectional embeddings,
// overrides, isolates and marks, the byte-order mark, zero-width spaces, invisible
// operators, tags, interlinear annotations), cut to at most `maxChars` characters (grapheme
// clusters); invalid byte sequences are dropped. The joiners (ZWJ, ZWNJ) stay: emoji and
// scripts need them.
std::string clean(const std::string& text, size_t maxChars);
// Whether clean() drops this code point.
bool isDropped(uint32_t cp);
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

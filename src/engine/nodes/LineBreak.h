#pragma once
// Where a line of text may break, by the rules of the three languages the game is in:
// English and Korean break at spaces (a Korean word of hangul syllables stays whole);
// Japanese may break between its characters, but never inside a katakana word, never
// before a closing mark (」、。！ and the like), a small kana or the long-vowel mark, and
// never after an opening mark (「（ and the like). In no language does a line start with
// a closing mark or end with an opening one.
#include <functional>
#include <string>
#include <vector>

namespace engine::linebreak {

// How a character takes part in line breaking.
enum class CharClass {
    Space,
    Hangul,       // syllables and jamo: Korean words break only at spaces
    Katakana,     // a katakana word stays whole (with its long-vowel marks and small kana)
    Ideographic,  // kanji and hiragana: a line may break before or after any of them
    Closing,      // closing brackets and punctuation: never starts a line
    NonStarter,   // small kana, the long-vowel and iteration marks: never start a line
    Opening,      // opening brackets: never ends a line
    Other,        // letters, digits and symbols of words that break at spaces
};

CharClass classify(char32_t c);

// How well a line ends between `before` and `after` (two neighbours in the text).
enum class Break {
    Never,
    // Allowed by the rules, but inside a phrase: between two kanji or two hiragana, or
    // between a kanji or katakana word and the hiragana that belong to it (時間切|れ).
    Allowed,
    // Between words: at a space, and in Japanese where a word of kanji or katakana begins
    // after hiragana or a closing mark (ほしい|プレゼントは, 同じ|プレゼント).
    Good,
};
Break breakBetween(char32_t before, char32_t after);
inline bool mayBreakBetween(char32_t before, char32_t after) { return breakBetween(before, after) != Break::Never; }

// Splits one paragraph (no '\n') into lines no wider than maxWidth by `measure`: each line
// ends at the last good break that fits, unless that leaves it less than three fifths full
// and an allowed break comes later, else at the last allowed one; a run with no place
// to break that is wider than a line is cut between characters, still never before a
// closing mark when that can be helped. Spaces at a break are dropped.
std::vector<std::string> breakParagraph(const std::string& paragraph, float maxWidth,
                                        const std::function<float(const std::string&)>& measure);

} // namespace engine::linebreak

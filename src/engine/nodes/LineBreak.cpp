#include "engine/nodes/LineBreak.h"

#include "engine/services/Utf8.h"

#include <algorithm>

namespace engine::linebreak {
namespace {

bool in(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

bool isOneOf(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// Closing brackets and punctuation, narrow and wide; the katakana middle dot ends a word too.
constexpr std::u32string_view kClosing = U")]},.:;!?%"
                                         U"\u3001\u3002\u30FB\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF63"
                                         U"\u300D\u300F\u3011\u3015\u3009\u300B\u3019\u3017\u2019\u201D\u2025\u2026";
constexpr std::u32string_view kOpening = U"([{\u300C\u300E\u3010\u3014\u3008\u300A\u3018\u3016\uFF08\uFF3B\uFF5B\uFF62\u2018\u201C";
// Small kana, the long-vowel mark, the iteration marks: they lean on the character before.
constexpr std::u32string_view kNonStarters = U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096"
                                             U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6"
                                             U"\u30FC\u309D\u309E\u30FD\u30FE\u3005\u303B\uFF70";

// Characters of a katakana word: katakana with their small forms and long-vowel marks.
bool isKatakanaWordPart(char32_t c)
{
    return (in(c, 0x30A0, 0x30FF) && c != 0x30FB) || in(c, 0x31F0, 0x31FF) || in(c, 0xFF66, 0xFF9F);
}

// Characters of Chinese and Japanese text, around which a line may break.
bool isCjk(char32_t c)
{
    return in(c, 0x2E80, 0x2FFF) || in(c, 0x3000, 0x30FF) || in(c, 0x3190, 0x31FF) || in(c, 0x3400, 0x4DBF) ||
           in(c, 0x4E00, 0x9FFF) || in(c, 0xF900, 0xFAFF) || in(c, 0xFF00, 0xFF60) || in(c, 0xFF61, 0xFF9F) ||
           in(c, 0x20000, 0x3FFFF);
}

bool isHiragana(char32_t c) { return in(c, 0x3041, 0x309F); }

bool isHangul(char32_t c)
{
    return in(c, 0x1100, 0x11FF) || in(c, 0x3130, 0x318F) || in(c, 0xA960, 0xA97F) || in(c, 0xAC00, 0xD7FF);
}

bool mayStartLine(char32_t c)
{
    const CharClass k = classify(c);
    return k != CharClass::Closing && k != CharClass::NonStarter && k != CharClass::Space;
}

// How full a line is to end at a good break when an allowed one comes later.
constexpr float kFullEnough = 0.6f;

} // namespace

CharClass classify(char32_t c)
{
    if (c == U' ' || c == U'\t' || c == 0x3000) return CharClass::Space;
    if (isOneOf(c, kClosing)) return CharClass::Closing;
    if (isOneOf(c, kOpening)) return CharClass::Opening;
    if (isOneOf(c, kNonStarters) || in(c, 0x31F0, 0x31FF) || in(c, 0xFF67, 0xFF6F)) return CharClass::NonStarter;
    if (isHangul(c)) return CharClass::Hangul;
    if (isKatakanaWordPart(c)) return CharClass::Katakana;
    if (isCjk(c)) return CharClass::Ideographic;
    return CharClass::Other;
}

Break breakBetween(char32_t before, char32_t after)
{
    const CharClass a = classify(before), b = classify(after);
    // Nothing starts a line that leans on what comes before it, nothing ends one that opens.
    if (b == CharClass::Closing || b == CharClass::NonStarter || b == CharClass::Space) return Break::Never;
    if (a == CharClass::Opening) return Break::Never;
    if (a == CharClass::Space) return Break::Good;
    // Korean breaks at spaces only: a word of hangul stays whole.
    if (a == CharClass::Hangul || b == CharClass::Hangul) return Break::Never;
    // A katakana word stays whole.
    if (isKatakanaWordPart(before) && isKatakanaWordPart(after)) return Break::Never;
    // Where no Japanese is, words break at spaces only (a number's "4.89", an "(x2)").
    if (!isCjk(before) && !isCjk(after)) return Break::Never;
    // After a closing mark, before an opening one, and where Japanese meets another script.
    if (a == CharClass::Closing || b == CharClass::Opening || !isCjk(before) || !isCjk(after)) return Break::Good;
    // A Japanese phrase is a word of kanji or katakana with the hiragana after it (同じ,
    // プレゼントの, 時間切れになると): a new phrase begins where kanji or katakana follow
    // hiragana, or where kanji and katakana meet.
    const bool hiraganaBefore = isHiragana(before) || a == CharClass::NonStarter;
    if (hiraganaBefore && !isHiragana(after)) return Break::Good;
    if (isKatakanaWordPart(before) != isKatakanaWordPart(after) && !isHiragana(after)) return Break::Good;
    return Break::Allowed;
}

std::vector<std::string> breakParagraph(const std::string& paragraph, float maxWidth,
                                        const std::function<float(const std::string&)>& measure)
{
    // Each character with its bytes.
    std::u32string cps;
    std::vector<size_t> offsets;
    for (size_t i = 0; i < paragraph.size();) {
        uint32_t cp = 0;
        size_t n = utf8::sequenceAt(paragraph, i, cp);
        if (n == 0) {
            n = 1;  // a stray byte counts as one character of its own
            cp = 0xFFFD;
        }
        cps.push_back(static_cast<char32_t>(cp));
        offsets.push_back(i);
        i += n;
    }
    offsets.push_back(paragraph.size());
    const size_t count = cps.size();
    auto text = [&](size_t from, size_t to) {
        // Without the spaces a break leaves at the end of the line.
        while (to > from && classify(cps[to - 1]) == CharClass::Space) --to;
        return paragraph.substr(offsets[from], offsets[to] - offsets[from]);
    };

    std::vector<std::string> lines;
    size_t start = 0;
    while (start < count) {
        size_t lastGood = 0, lastAllowed = 0;  // places after start where the line may end, or 0
        size_t end = count;                      // where this line ends
        for (size_t i = start; i < count; ++i) {
            if (i > start) {
                const Break here = breakBetween(cps[i - 1], cps[i]);
                if (here == Break::Good) lastGood = i;
                if (here != Break::Never) lastAllowed = i;
            }
            if (i == start || classify(cps[i]) == CharClass::Space) continue;
            if (measure(text(start, i + 1)) <= maxWidth) continue;
            // A good break that would leave the line mostly empty gives way to a later
            // allowed one (Japanese lines are set full, breaking inside a phrase).
            const bool goodFillsLine = lastGood > start && measure(text(start, lastGood)) >= kFullEnough * maxWidth;
            if (goodFillsLine || (lastGood > start && lastAllowed <= lastGood)) {
                end = lastGood;
            } else if (lastAllowed > start) {
                end = lastAllowed;
            } else {
                // No place to break: cut between characters, leaving a closing mark with the
                // character before it (and an opening one with the character after it).
                end = i;
                while (end > start + 1 && (!mayStartLine(cps[end]) || classify(cps[end - 1]) == CharClass::Opening))
                    --end;
                if (end == start + 1 && !mayStartLine(cps[end])) end = i;
            }
            break;
        }
        lines.push_back(text(start, end));
        start = end;
        while (start < count && classify(cps[start]) == CharClass::Space) ++start;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

} // namespace engine::linebreak

/*
 * Decodes and encodes UTF-8 by hand, and filters, counts and cuts text on top of that. Forward
 * walks go through sequenceAt, which answers with a byte count or 0; on 0 a walk either stops or
 * moves on by one byte, so bad input cannot stall a loop. Work on whole characters feeds the
 * decoded code points, in text order, to a ClusterBreaker, which looks them up in the range tables
 * of GraphemeTables.inc. Each call makes its own breaker, so no text influences the next.
 */
#include "engine/services/Utf8.h"

#include <cstdint>

namespace engine::utf8 {

// The lead byte gives the length and the top bits, and each further byte adds six: E2 82 AC goes
// 0x02, 0x82, 0x20AC. `i` must be below the size, since the byte at the size reads as NUL and
// would count as a character. After a 0, `cp` may hold a half-built value and must not be used.
size_t sequenceAt(const std::string& s, size_t i, uint32_t& cp)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass for ASCII below without
    // this cast.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t n;
    uint32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        cp = b0 & 0x1F;
        // The smallest code point that needs this many bytes; C0 80 decodes to 0, below 0x80, and
        // is refused at the end.
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        // A continuation byte (0x80 to 0xBF) or 0xF8 and above cannot lead a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is refused before the loop reads past it.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Only the finished value shows these: ED A0 80 gives 0xD800, a surrogate, and F4 90 80 80
    // gives 0x110000, past the last code point.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Expects a code point that is no surrogate and not above 0x10FFFF; the range is not checked here.
// The first byte carries the length mark and the top bits, the rest six bits each: 0xE9 becomes C3
// A9.
std::string encode(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

namespace {

bool isControl(uint32_t cp)
{
    // Tab and newline fall under 0x20, so clean() takes them out without putting a space in their
    // place: "a", tab, "b" becomes "ab".
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

// Format characters that show nothing themselves and can hide text, or make it read in
// another order than it is stored (U+202E turns "Rudolph" around). ZWNJ and ZWJ are not
// here: they join and part letters and emoji, visibly.
bool isHidingFormat(uint32_t cp)
{
    return cp == 0xAD                        // soft hyphen
           || cp == 0x061C                   // Arabic letter mark
           || cp == 0x180E                   // Mongolian vowel separator
           || cp == 0x200B                   // zero-width space
           || cp == 0x200E || cp == 0x200F   // left-to-right and right-to-left marks
           || (cp >= 0x202A && cp <= 0x202E) // embeddings and overrides
           || (cp >= 0x2060 && cp <= 0x2064) // word joiner, invisible operators
           || (cp >= 0x2066 && cp <= 0x206F) // isolates, deprecated format characters
           || cp == 0xFEFF                   // byte-order mark
           || (cp >= 0xFFF9 && cp <= 0xFFFB) // interlinear annotations
           || (cp >= 0x1BCA0 && cp <= 0x1BCA3) // shorthand format controls
           || (cp >= 0x1D173 && cp <= 0x1D17A) // musical formatting
           || cp == 0xE0001 || (cp >= 0xE0020 && cp <= 0xE007F); // tags
}

// --- grapheme clusters ---------------------------------------------------------------------

enum class BreakClass : uint8_t {
    // Values of Unicode's Grapheme_Cluster_Break property, which decide() tests in pairs. Other is
    // also what a code point in none of the ranges gets.
    Other, Control, CR, LF, Extend, ZWJ, RegionalIndicator, Prepend, SpacingMark, L, V, T, LV, LVT,
};

// Both ends belong to the range, here and in CodeRange.
struct BreakRange {
    uint32_t first, last;
    BreakClass cls;
};

struct CodeRange {
    uint32_t first, last;
};

#include "engine/services/GraphemeTables.inc"

// Binary search for the first range that ends at or after `cp`, then a check that it also starts
// there or before. The table must be sorted and free of overlaps. With 10-20 and 30-40, looking
// for 25 stops at the second range, whose start is too high, so the result is null.
template <typename Range, size_t N>
const Range* findRange(const Range (&ranges)[N], uint32_t cp)
{
    size_t low = 0, high = N;
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (ranges[mid].last < cp)
            low = mid + 1;
        else
            high = mid;
    }
    return low < N && ranges[low].first <= cp ? &ranges[low] : nullptr;
}

BreakClass breakClass(uint32_t cp)
{
    const BreakRange* range = findRange(kBreakRanges, cp);
    return range ? range->cls : BreakClass::Other;
}

bool isPictographic(uint32_t cp) { return findRange(kPictographicRanges, cp) != nullptr; }

// Indic conjuncts: a consonant, a virama, and a consonant make one character.
enum class ConjunctRole { None, Consonant, Linker, Extend };

// The order settles a code point listed in more than one table: a linker stays a linker even if it
// also extends. ZWJ counts as Extend, so it does not end a conjunct.
ConjunctRole conjunctRole(uint32_t cp, BreakClass cls)
{
    if (findRange(kConjunctConsonantRanges, cp)) return ConjunctRole::Consonant;
    if (findRange(kConjunctLinkerRanges, cp)) return ConjunctRole::Linker;
    if (cls == BreakClass::ZWJ || findRange(kConjunctExtendRanges, cp)) return ConjunctRole::Extend;
    return ConjunctRole::None;
}

// Walks a text's code points and says before each whether a new cluster starts there
// (Unicode's rules GB3 to GB13 for extended clusters, with GB9c for Indic conjuncts).
class ClusterBreaker {
public:
    // Must see every kept code point once and in order, as the answer depends on those before it.
    // The decision comes before the updates, so decide() still sees the state without `cp`.
    bool breaksBefore(uint32_t cp)
    {
        const BreakClass cls = breakClass(cp);
        const bool pictographic = isPictographic(cp);
        const ConjunctRole role = conjunctRole(cp, cls);
        const bool breaks = m_first || decide(cls, pictographic, role);
        // What GB11 and GB12/13 need to know of what came before.
        if (pictographic)
            m_emoji = EmojiState::Pictographic;
        else if (m_emoji == EmojiState::Pictographic && cls == BreakClass::ZWJ)
            m_emoji = EmojiState::Joined;
        else if (!(m_emoji == EmojiState::Pictographic && cls == BreakClass::Extend))
            m_emoji = EmojiState::None;
        // A linker counts only after a consonant; extenders leave the state alone, and anything
        // else resets it.
        if (role == ConjunctRole::Consonant)
            m_conjunct = ConjunctState::Consonant;
        else if (role == ConjunctRole::Linker && m_conjunct != ConjunctState::None)
            m_conjunct = ConjunctState::Linked;
        else if (role != ConjunctRole::Extend)
            m_conjunct = ConjunctState::None;
        m_regionalRun = cls == BreakClass::RegionalIndicator ? m_regionalRun + 1 : 0;
        m_previous = cls;
        m_first = false;
        return breaks;
    }

private:
    enum class EmojiState { None, Pictographic, Joined }; // after ExtPict Extend*, and then a ZWJ
    enum class ConjunctState { None, Consonant, Linked };  // after a consonant, and then a virama

    // The first rule that matches wins, so their order matters: CR LF is kept together before GB4
    // would part it, and an accent after a control character starts its own cluster because GB4
    // comes before GB9.
    bool decide(BreakClass cls, bool pictographic, ConjunctRole role) const
    {
        using C = BreakClass;
        const C prev = m_previous;
        if (prev == C::CR && cls == C::LF) return false;                                      // GB3
        if (prev == C::Control || prev == C::CR || prev == C::LF) return true;                // GB4
        if (cls == C::Control || cls == C::CR || cls == C::LF) return true;                   // GB5
        if (prev == C::L && (cls == C::L || cls == C::V || cls == C::LV || cls == C::LVT)) return false; // GB6
        if ((prev == C::LV || prev == C::V) && (cls == C::V || cls == C::T)) return false;  // GB7
        if ((prev == C::LVT || prev == C::T) && cls == C::T) return false;                  // GB8
        if (cls == C::Extend || cls == C::ZWJ) return false;                                 // GB9
        if (cls == C::SpacingMark) return false;                                             // GB9a
        if (prev == C::Prepend) return false;                                                // GB9b
        if (m_conjunct == ConjunctState::Linked && role == ConjunctRole::Consonant) return false; // GB9c
        if (m_emoji == EmojiState::Joined && pictographic) return false;                     // GB11
        // The run holds the indicators before this one. Of four in a row, the second sees 1 and
        // joins, the third sees 2 and breaks, the fourth sees 3 and joins: two flags.
        if (prev == C::RegionalIndicator && cls == C::RegionalIndicator) return m_regionalRun % 2 == 0; // GB12, GB13
        return true;                                                                         // GB999
    }

    BreakClass m_previous = BreakClass::Other;
    EmojiState m_emoji = EmojiState::None;
    ConjunctState m_conjunct = ConjunctState::None;
    size_t m_regionalRun = 0;
    // Makes the first code point start a cluster even if it is a combining mark, which GB9 would
    // otherwise attach to nothing and leave uncounted.
    bool m_first = true;
};

// Tabs and newlines are not spaces here, so trim() stops at them.
bool isSpace(uint32_t cp)
{
    return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B) || cp == 0x202F || cp == 0x205F;
}

} // namespace

bool isValid(const std::string& text)
{
    uint32_t cp;
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceAt(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// A byte that starts no sequence counts as one here, whereas characterCount() skips it: "a", FF,
// "b" gives 3 here and 2 there.
size_t length(const std::string& text)
{
    size_t count = 0;
    uint32_t cp;
    for (size_t i = 0; i < text.size(); ++count) {
        const size_t n = sequenceAt(text, i, cp);
        i += n ? n : 1;
    }
    return count;
}

bool isDropped(uint32_t cp) { return isControl(cp) || isHidingFormat(cp); }

// Dropped code points never reach the breaker, so what stood on either side of one is clustered as
// neighbours, just as it will stand in the result.
std::string clean(const std::string& text, size_t maxChars)
{
    std::string out;
    size_t chars = 0;
    ClusterBreaker breaker;
    uint32_t cp;
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceAt(text, i, cp);
        if (n == 0) {
            ++i;
            continue;
        }
        if (!isDropped(cp)) {
            // The count moves only where a cluster starts, so the accents of the last allowed
            // character still get in. With a limit of 2, the "c" of "abc" finds 2 already counted
            // and ends the loop.
            if (breaker.breaksBefore(cp) && chars++ == maxChars) break;
            out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

size_t characterCount(const std::string& text)
{
    size_t count = 0;
    ClusterBreaker breaker;
    uint32_t cp;
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceAt(text, i, cp);
        if (n == 0) {
            ++i;
            continue;
        }
        if (breaker.breaksBefore(cp)) ++count;
        i += n;
    }
    return count;
}

// The cut falls just before the first cluster too many. Invalid bytes ahead of it are not counted
// but stay in the result, and a shorter text comes back unchanged.
std::string firstCharacters(const std::string& text, size_t maxChars)
{
    size_t count = 0;
    ClusterBreaker breaker;
    uint32_t cp;
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceAt(text, i, cp);
        if (n == 0) {
            ++i;
            continue;
        }
        if (breaker.breaksBefore(cp) && count++ == maxChars) return text.substr(0, i);
        i += n;
    }
    return text;
}

std::string trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    uint32_t cp;
    while (begin < end) {
        const size_t n = sequenceAt(text, begin, cp);
        if (n == 0 || !isSpace(cp)) break;
        begin += n;
    }
    while (end > begin) {
        // Steps back over continuation bytes to the likely start of the last character.
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const size_t n = sequenceAt(text, start, cp);
        // The length must reach exactly to `end`: a space followed by a stray 80 decodes as one
        // byte of two, so trimming stops there.
        if (n != end - start || !isSpace(cp)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::u32string decode(const std::string& text)
{
    std::u32string out;
    uint32_t cp;
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceAt(text, i, cp);
        if (n == 0) {
            ++i;
            continue;
        }
        out.push_back(static_cast<char32_t>(cp));
        i += n;
    }
    return out;
}

// Takes off one code point, not a cluster: "e" with a separate combining accent loses just the
// accent. Empty text stays empty.
std::string dropLast(const std::string& text)
{
    if (text.empty()) return text;
    size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return text.substr(0, start);
}

} // namespace engine::utf8

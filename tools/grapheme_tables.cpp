// Writes src/engine/services/GraphemeTables.inc: the Unicode properties the engine's
// grapheme cluster breaks need (Grapheme_Cluster_Break, Extended_Pictographic, and for
// Indic conjuncts the consonants that link and the marks between them), as ranges, read
// from the ICU on the machine that runs it. Run again when Unicode grows:
//
//   g++ -std=c++20 tools/grapheme_tables.cpp $(pkg-config --cflags --libs icu-uc) -o /tmp/grapheme_tables
//   /tmp/grapheme_tables > src/engine/services/GraphemeTables.inc
//
// The game itself does not link ICU; a test checks the engine's breaks against it.
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/uversion.h>

#include <cstdio>
#include <functional>

namespace {

// The engine's names for the classes, in the order of its enum.
const char* className(int gcb)
{
    switch (gcb) {
    case U_GCB_CONTROL: return "Control";
    case U_GCB_CR: return "CR";
    case U_GCB_LF: return "LF";
    case U_GCB_EXTEND: return "Extend";
    case U_GCB_ZWJ: return "ZWJ";
    case U_GCB_REGIONAL_INDICATOR: return "RegionalIndicator";
    case U_GCB_PREPEND: return "Prepend";
    case U_GCB_SPACING_MARK: return "SpacingMark";
    case U_GCB_L: return "L";
    case U_GCB_V: return "V";
    case U_GCB_T: return "T";
    case U_GCB_LV: return "LV";
    case U_GCB_LVT: return "LVT";
    default: return nullptr; // Other (and the classes Unicode no longer gives any character)
    }
}

// The scripts whose viramas link consonants into one character (a conjunct).
bool isConjunctScript(UChar32 c)
{
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    return script == USCRIPT_BENGALI || script == USCRIPT_DEVANAGARI || script == USCRIPT_GUJARATI ||
           script == USCRIPT_MALAYALAM || script == USCRIPT_ORIYA || script == USCRIPT_TELUGU;
}

void printRanges(const char* name, const std::function<bool(UChar32)>& has)
{
    std::printf("constexpr CodeRange %s[] = {\n", name);
    for (UChar32 c = 0; c <= 0x10FFFF;) {
        const bool on = has(c);
        UChar32 last = c;
        while (last < 0x10FFFF && has(last + 1) == on) ++last;
        if (on) std::printf("    {0x%X, 0x%X},\n", c, last);
        c = last + 1;
    }
    std::printf("};\n");
}

} // namespace

int main()
{
    std::printf("// Made by tools/grapheme_tables.cpp from ICU %s (Unicode %s); do not edit.\n", U_ICU_VERSION,
                U_UNICODE_VERSION);
    std::printf("// Grapheme_Cluster_Break: first, last, class (every code point not listed is Other).\n");
    std::printf("constexpr BreakRange kBreakRanges[] = {\n");
    int count = 0;
    for (UChar32 c = 0; c <= 0x10FFFF;) {
        const int gcb = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
        UChar32 last = c;
        while (last < 0x10FFFF && u_getIntPropertyValue(last + 1, UCHAR_GRAPHEME_CLUSTER_BREAK) == gcb) ++last;
        if (const char* name = className(gcb)) {
            std::printf("    {0x%X, 0x%X, BreakClass::%s},\n", c, last, name);
            ++count;
        }
        c = last + 1;
    }
    std::printf("};\n\n// Extended_Pictographic: first, last.\n");
    printRanges("kPictographicRanges", [](UChar32 c) { return u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC); });
    std::printf("\n// Consonants that a virama links into a conjunct: first, last.\n");
    printRanges("kConjunctConsonantRanges", [](UChar32 c) {
        return isConjunctScript(c) && u_getIntPropertyValue(c, UCHAR_INDIC_SYLLABIC_CATEGORY) == U_INSC_CONSONANT;
    });
    std::printf("\n// The viramas that link them: first, last.\n");
    // Each script's one SIGN VIRAMA (Malayalam's vertical bar and circular viramas do not link).
    printRanges("kConjunctLinkerRanges", [](UChar32 c) {
        return c == 0x094D || c == 0x09CD || c == 0x0ACD || c == 0x0B4D || c == 0x0C4D || c == 0x0D4D;
    });
    std::printf("\n// Marks that may stand inside a conjunct (extending, of a combining class other than 0):"
                " first, last.\n");
    printRanges("kConjunctExtendRanges", [](UChar32 c) {
        return u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_EXTEND && u_getCombiningClass(c) != 0;
    });
    std::fprintf(stderr, "%d break ranges\n", count);
    return 0;
}

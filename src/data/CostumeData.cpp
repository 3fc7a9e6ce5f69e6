/*
 * Converts costume slots between enum values and the names used in the costume file.
 */
#include "data/CostumeData.h"

#include <array>

namespace {

// Indexed by enumerator value, so the order must follow COSTUME_PART.
constexpr std::array<const char*, COSTUME_PART_COUNT> kPartNames = {
    "COSTUME_PART_HAT",  "COSTUME_PART_GLASSES", "COSTUME_PART_MUSTACHE",  "COSTUME_PART_EYEBROW",
    "COSTUME_PART_NOSE", "COSTUME_PART_NECK",    "COSTUME_PART_CLOTH_ONE",
};

} // namespace

COSTUME_PART GetEnum_COSTUME_PART(const std::string& text)
{
    for (unsigned i = 0; i < kPartNames.size(); ++i)
        if (text == kPartNames[i]) return static_cast<COSTUME_PART>(i);
    return COSTUME_PART_HAT;
}

// A number outside 0..6 gives an empty string.
std::string GetString_COSTUME_PART(int part)
{
    if (part < 0 || part >= static_cast<int>(kPartNames.size())) return {};
    return kPartNames[part];
}

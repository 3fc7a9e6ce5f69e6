#pragma once
// The costume catalogue's records: the seven slots on the character, a costume and the
// image layers it is drawn from.
#include <cstdint>
#include <string>
#include <vector>

enum COSTUME_PART {
    COSTUME_PART_HAT = 0,
    COSTUME_PART_GLASSES = 1,
    COSTUME_PART_MUSTACHE = 2,
    COSTUME_PART_EYEBROW = 3,
    COSTUME_PART_NOSE = 4,
    COSTUME_PART_NECK = 5,
    COSTUME_PART_CLOTH_ONE = 6,
};

constexpr unsigned COSTUME_PART_COUNT = 7;

// The enumerator names are also the "part" strings of data/costume.json; a misspelled
// part lands in the hat slot.
COSTUME_PART GetEnum_COSTUME_PART(const std::string& text);
std::string GetString_COSTUME_PART(int part);

struct COSTUME_COLOR {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const COSTUME_COLOR&) const = default;
};

struct COSTUME_IMAGE_DATA {
    std::string strFile;
    int32_t zOrder = 0;   // added to the slot's own depth on the character
    COSTUME_COLOR color;  // tint of the layer
};

struct COSTUME_DATA {
    uint32_t itemID = 0;  // 0 is never a costume: it means "nothing" in every slot
    int32_t cost = 0;
    float posX = 0.0f, posY = 0.0f;
    float scale = 0.0f;
    bool animate = false;  // the layers are the frames of one looping animation
    bool hideEar = false;
    COSTUME_PART part = COSTUME_PART_HAT;
    std::vector<COSTUME_IMAGE_DATA> images;
};

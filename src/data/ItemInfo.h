#pragma once
// The consumable items of the item shop, as the item files of each language give them.
#include <cstdint>
#include <string>

enum ITEM_KIND {
    ITEM_KIND_CONTINUE = 0,   // continues a game after game over
    ITEM_KIND_COMBO_KEEP = 1, // keeps a combo alive once when the combo timer runs out
};

constexpr unsigned ITEM_KIND_COUNT = 2;

struct ITEM_INFO {
    uint32_t itemID = 0;
    int32_t cost = 0;
    std::string iconFilePath;
    std::string name;
    std::string desc;
};

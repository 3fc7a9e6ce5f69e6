#pragma once
// One entry of the local top-ten list.
#include <cstddef>
#include <string>

struct RANK_DATA {
    bool needName = true;  // still waiting for the player's name; saved as "No Name"
    bool isNew = true;     // added by a game since the ranking was last saved
    unsigned score = 0;
    std::string name = "Plz Enter Your Name Below";
};

// The longest name a player may give an entry, and the most a screen shows of a longer one
// read from a file, in characters as a reader counts them.
inline constexpr size_t RANK_NAME_MAX_CHARS = 12;
// What an entry is called until the player names it.
inline constexpr const char* RANK_NO_NAME = "No Name";

// The ranking's order: higher scores first.
bool scoreComp(const RANK_DATA& a, const RANK_DATA& b);

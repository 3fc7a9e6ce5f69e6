#pragma once
// One value of the dump, read the way a script asks for it: "section.key.key" names a
// value inside an inspector's section (menu.giftReady, results.canLeave,
// menu.costumeShop.openGroup; an array's elements by their index, playerManager.ranking.0.name).
#include <optional>
#include <string>

namespace engine {

struct StateValue {
    enum class Kind { Null, Bool, Number, String };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;  // a string's characters
    // As a script writes it: true, 3, 2.5, Rudolph, null.
    std::string shown() const;
    // Whether the script's word `expected` names this value: the same literal, the same
    // number, or the same string.
    bool matches(const std::string& expected) const;
};

// The value at `path`; none when no inspector has the section, or the section has no plain
// value (not an object or an array) there.
std::optional<StateValue> readStateValue(const std::string& path);

} // namespace engine

#pragma once
// Named views of the game's state for `dump`: each inspector writes exactly one JSON value
// (usually an object). The game registers its managers and layers here so the script
// driver can report them without knowing them.
#include "engine/tooling/JsonWriter.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

using Inspector = std::function<void(JsonWriter& out)>;

class Inspectors {
public:
    static void add(const std::string& name, Inspector inspector);
    static void remove(const std::string& name);
    static const std::map<std::string, Inspector>& all();
    // Writes {"name": value, ...} for every registered inspector.
    static void writeAll(JsonWriter& out);
};

} // namespace engine

#pragma once
// Commands that scripts may use beyond the driver's own. The game registers its commands
// (such as `answer right|wrong`) here, so the script driver runs them without knowing them.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Runs a command with its words after the name; returns false and fills `error` when the
// command cannot be carried out (the script then stops with that line's number).
using ScriptCommand = std::function<bool(const std::vector<std::string>& args, std::string& error)>;

class ScriptCommands {
public:
    static void add(const std::string& name, ScriptCommand command);
    static void remove(const std::string& name);
    static const ScriptCommand* find(const std::string& name);
};

} // namespace engine

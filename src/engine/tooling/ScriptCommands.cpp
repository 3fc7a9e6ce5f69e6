/*
 * Keeps the game's script commands in a map by name, made at first use; adding a name again
 * replaces its command.
 */
#include "engine/tooling/ScriptCommands.h"

namespace engine {
namespace {
std::map<std::string, ScriptCommand>& registry()
{
    static std::map<std::string, ScriptCommand> commands;
    return commands;
}
} // namespace

void ScriptCommands::add(const std::string& name, ScriptCommand command) { registry()[name] = std::move(command); }

void ScriptCommands::remove(const std::string& name) { registry().erase(name); }

// The pointer leads into the map and holds until that name is removed.
const ScriptCommand* ScriptCommands::find(const std::string& name)
{
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

} // namespace engine

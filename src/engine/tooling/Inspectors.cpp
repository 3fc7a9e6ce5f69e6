/*
 * Holds the inspectors in one map sorted by name, so sections are written in name order.
 */
#include "engine/tooling/Inspectors.h"

namespace engine {
namespace {
// Built at first use, so static initializers elsewhere may register too.
std::map<std::string, Inspector>& registry()
{
    static std::map<std::string, Inspector> inspectors;
    return inspectors;
}
} // namespace

void Inspectors::add(const std::string& name, Inspector inspector) { registry()[name] = std::move(inspector); }

void Inspectors::remove(const std::string& name) { registry().erase(name); }

const std::map<std::string, Inspector>& Inspectors::all() { return registry(); }

void Inspectors::writeAll(JsonWriter& out)
{
    out.StartObject();
    for (auto& [name, inspector] : registry()) {
        out.Key(name.c_str());
        // Calling an empty std::function would throw; null still gives the key its value.
        if (inspector)
            inspector(out);
        else
            out.Null();
    }
    out.EndObject();
}

} // namespace engine

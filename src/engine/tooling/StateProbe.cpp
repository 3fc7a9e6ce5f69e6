/*
 * Looks up one plain value of the program's state by a dotted path. readStateValue uses the first
 * part to pick an inspector, then runs it against a JSON writer that produces no text: the writer
 * tracks the containers open around each value and keeps the one found at the rest of the path.
 * The StateValue that comes back can be printed or compared with a word from a script.
 */
#include "engine/tooling/StateProbe.h"

#include "engine/tooling/Inspectors.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

// Empty parts are kept: "a..b" gives "a", "" and "b", and an empty path gives one empty part. The
// result therefore has at least one element, and the caller may read parts[0] once it has the size
// it needs.
std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

// Follows what an inspector writes and keeps the plain value written at one path. The path
// of the value being written is the keys and array indexes of the containers around it.
class ValueCatcher final : public JsonWriter {
public:
    explicit ValueCatcher(std::vector<std::string> path) : m_target(std::move(path)) {}

    // The first value met at the path stays; later ones there are ignored. A written null is
    // caught as Kind::Null, which is not the same as having caught nothing.
    std::optional<StateValue> caught;

    void StartObject() override { open(false); }
    void EndObject() override { close(); }
    void StartArray() override { open(true); }
    void EndArray() override { close(); }
    void Key(const char* text, size_t length) override
    {
        if (!m_levels.empty()) m_levels.back().key.assign(text, length);
    }
    void String(const char* text, size_t length) override
    {
        StateValue v;
        v.kind = StateValue::Kind::String;
        v.text.assign(text, length);
        value(v);
    }
    void Int(int value) override { number(value); }
    void Uint(unsigned value) override { number(value); }
    void Int64(int64_t value) override { number(static_cast<double>(value)); }
    void Uint64(uint64_t value) override { number(static_cast<double>(value)); }
    void Double(double value) override
    {
        // JSON has no form for infinity or NaN, so both count as null.
        if (std::isfinite(value))
            number(value);
        else
            Null();
    }
    void Bool(bool b) override
    {
        StateValue v;
        v.kind = StateValue::Kind::Bool;
        v.boolean = b;
        value(v);
    }
    void Null() override { value(StateValue{}); }

private:
    // One open container: an array is followed by `index`, an object by the last `key` written.
    struct Level {
        bool array = false;
        size_t index = 0;
        std::string key;
    };

    bool atTarget() const
    {
        if (m_levels.size() != m_target.size()) return false;
        for (size_t i = 0; i < m_levels.size(); ++i) {
            const Level& level = m_levels[i];
            // Indexes are compared as decimal text, so "0" finds the first element and "00" finds
            // none.
            if ((level.array ? std::to_string(level.index) : level.key) != m_target[i]) return false;
        }
        return true;
    }
    void open(bool array)
    {
        m_levels.push_back(Level{array, 0, {}});
    }
    void close()
    {
        if (!m_levels.empty()) m_levels.pop_back();
        // A closed container is one finished element of the array around it. Counting it here and
        // not in open() keeps that array's index right for the values inside.
        advance();
    }
    void advance()
    {
        if (!m_levels.empty() && m_levels.back().array) ++m_levels.back().index;
    }
    void number(double n)
    {
        StateValue v;
        v.kind = StateValue::Kind::Number;
        v.number = n;
        value(v);
    }
    void value(const StateValue& v)
    {
        if (!caught && atTarget()) caught = v;
        advance();
    }

    std::vector<std::string> m_target;
    std::vector<Level> m_levels;
};

} // namespace

std::string StateValue::shown() const
{
    switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return boolean ? "true" : "false";
    case Kind::String: return text;
    case Kind::Number: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.9g", number);
        return buffer;
    }
    }
    return {};
}

bool StateValue::matches(const std::string& expected) const
{
    switch (kind) {
    case Kind::Null: return expected == "null";
    case Kind::Bool: return expected == (boolean ? "true" : "false");
    case Kind::String: return expected == text;
    case Kind::Number: {
        char* end = nullptr;
        const double wanted = std::strtod(expected.c_str(), &end);
        // The whole word must parse: "3" and "3.0" both equal 3, "3x" does not. The empty word
        // needs its own test, because strtod returns 0 for it with `end` at the terminator.
        return !expected.empty() && *end == 0 && wanted == number;
    }
    }
    return false;
}

std::optional<StateValue> readStateValue(const std::string& path)
{
    std::vector<std::string> parts = splitPath(path);
    if (parts.size() < 2 || parts[0].empty()) return std::nullopt;
    const auto& all = Inspectors::all();
    const auto it = all.find(parts[0]);
    if (it == all.end() || !it->second) return std::nullopt;
    // The inspector writes the inside of its section, so the section's name is dropped:
    // menu.giftReady is sought as giftReady, one container deep.
    parts.erase(parts.begin());
    ValueCatcher catcher(std::move(parts));
    it->second(catcher);
    return catcher.caught;
}

} // namespace engine

#pragma once
// Typed reads of JSON values for every data file and save file. A hand-edited or damaged
// file can hold anything, and RapidJSON's typed getters abort (or worse) on a value of
// another type, so every read goes through these: a value of the wrong type, or a number
// that does not fit the 32 bits the game keeps, reads as missing.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include <rapidjson/document.h>

namespace json_read {

// Parses a whole file's text. Iterative parsing keeps a deeply nested file from running
// the stack out; the grammar accepted is the same as the default parser's.
inline bool ParseObject(const std::string& text, rapidjson::Document& doc)
{
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !doc.HasParseError() && doc.IsObject();
}

inline const rapidjson::Value* Member(const rapidjson::Value& obj, const char* key)
{
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

inline std::optional<uint32_t> Uint(const rapidjson::Value& obj, const char* key)
{
    const rapidjson::Value* v = Member(obj, key);
    if (!v || !v->IsUint()) return std::nullopt;
    return v->GetUint();
}

inline std::optional<int32_t> Int(const rapidjson::Value& obj, const char* key)
{
    const rapidjson::Value* v = Member(obj, key);
    if (!v || !v->IsInt()) return std::nullopt;
    return v->GetInt();
}

// Any JSON number that a float can hold.
inline std::optional<float> Float(const rapidjson::Value& obj, const char* key)
{
    const rapidjson::Value* v = Member(obj, key);
    if (!v || !v->IsNumber()) return std::nullopt;
    double d = v->GetDouble();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
    return static_cast<float>(d);
}

// Flags are set only by the literal true; 1, "true" and the rest read as false.
inline bool IsTrue(const rapidjson::Value& obj, const char* key)
{
    const rapidjson::Value* v = Member(obj, key);
    return v && v->IsTrue();
}

inline std::optional<std::string> String(const rapidjson::Value& obj, const char* key)
{
    const rapidjson::Value* v = Member(obj, key);
    if (!v || !v->IsString()) return std::nullopt;
    return std::string(v->GetString(), v->GetStringLength());
}

inline const rapidjson::Value* Array(const rapidjson::Value& obj, const char* key)
{
    const rapidjson::Value* v = Member(obj, key);
    return v && v->IsArray() ? v : nullptr;
}

} // namespace json_read

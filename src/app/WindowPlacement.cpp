/*
 * Turns a window's size, place and full-screen flag into a small JSON text and back. Saving builds
 * the text and hands it to the save-file helpers; loading reads the text and parses it into a copy
 * of the caller's options, which replaces them only once every check has passed. Sizes and corner
 * offsets outside the fixed bounds are refused, not clamped.
 */
#include "app/WindowPlacement.h"

#include "data/SaveFile.h"
#include "engine/services/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace frostel {

namespace {

// The smallest window the game allows, the largest a screen has, and the farthest a
// window's corner may be from the screens' origin.
constexpr int kMinWidth = 180, kMinHeight = 320, kMaxSide = 16384, kMaxOffset = 65536;

// Leaves `out` untouched on false. A missing key, a non-integer such as 540.0 and a number out of
// range are refused alike. Both bounds are inclusive: a width of 180 passes, 179 does not. `doc`
// must already be known to be an object.
bool readInt(const rapidjson::Value& doc, const char* key, int low, int high, int& out)
{
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd() || !it->value.IsInt()) return false;
    const int v = it->value.GetInt();
    if (v < low || v > high) return false;
    out = v;
    return true;
}

} // namespace

std::string WindowPlacementJson(const engine::backend::WindowOptions& p)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("width");
    w.Int(p.width);
    w.Key("height");
    w.Int(p.height);
    // x and y are written together or not at all, as the parser refuses one without the other.
    if (p.hasPosition) {
        w.Key("x");
        w.Int(p.x);
        w.Key("y");
        w.Int(p.y);
    }
    w.Key("fullscreen");
    w.Bool(p.fullscreen);
    w.EndObject();
    return buffer.GetString();
}

bool ParseWindowPlacement(const std::string& json, engine::backend::WindowOptions& options, std::string& error)
{
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        error = "not a JSON object";
        return false;
    }
    // Starting from the caller's values keeps what the text does not mention, such as a missing
    // fullscreen.
    engine::backend::WindowOptions read = options;
    if (!readInt(doc, "width", kMinWidth, kMaxSide, read.width) || !readInt(doc, "height", kMinHeight, kMaxSide, read.height)) {
        error = "no width and height the window can take";
        return false;
    }
    int x = 0, y = 0;
    const bool hasX = doc.HasMember("x"), hasY = doc.HasMember("y");
    // Either key makes both required: with only x present, reading y fails and the whole text is
    // refused.
    if (hasX || hasY) {
        if (!readInt(doc, "x", -kMaxOffset, kMaxOffset, x) || !readInt(doc, "y", -kMaxOffset, kMaxOffset, y)) {
            error = "a place on the screen that is no place";
            return false;
        }
        read.hasPosition = true;
        read.x = x;
        read.y = y;
    }
    if (auto it = doc.FindMember("fullscreen"); it != doc.MemberEnd()) {
        if (!it->value.IsBool()) {
            error = "fullscreen is not true or false";
            return false;
        }
        read.fullscreen = it->value.GetBool();
    }
    options = read;
    return true;
}

bool LoadWindowPlacement(engine::backend::WindowOptions& options)
{
    const std::string text = ReadSaveFile(kWindowPlacementFile);
    // Empty text ends here without a log line; only text that does not parse is reported.
    if (text.empty()) return false;
    std::string error;
    if (!ParseWindowPlacement(text, options, error)) {
        engine::log("%s: %s; the window opens at its default size", kWindowPlacementFile, error.c_str());
        return false;
    }
    return true;
}

void SaveWindowPlacement(const engine::backend::WindowOptions& placement)
{
    if (!AreSavesKept()) return;
    WriteSaveFile(kWindowPlacementFile, WindowPlacementJson(placement),
                  "window.json: the window's size and place could not be saved");
}

} // namespace frostel

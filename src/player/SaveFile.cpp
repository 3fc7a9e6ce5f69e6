/*
 * Reads and writes whole save files under the writable path, and logs failed writes and texts that
 * did not parse.
 */
#include "player/SaveFile.h"

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

#include <fstream>
#include <sstream>

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadSaveFile(const std::string& fileName)
{
    std::ifstream in(engine::FileUtils::getInstance().getWritablePath() + fileName, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteSaveFile(const std::string& fileName, const std::string& json, const char* failureLine)
{
    auto& fu = engine::FileUtils::getInstance();
    if (fu.writeStringToFile(json, fu.getWritablePath() + fileName)) return true;
    engine::log("%s", failureLine);
    // Logged through "%s" so that percent signs in the JSON are not read as formatting.
    engine::log("%s", json.c_str());
    return false;
}

void LogSaveParseError(const std::string& fileName, const std::string& text)
{
    engine::log("[12321] PARSE ERROR");
    engine::log("%s: %s; keeping what the game has", fileName.c_str(),
                text.empty() ? "missing or empty" : "not a JSON object");
}

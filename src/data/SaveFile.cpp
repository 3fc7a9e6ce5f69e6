#include "data/SaveFile.h"

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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
    engine::log("%s", json.c_str());
    return false;
}

void LogSaveParseError(const std::string& fileName, const std::string& text)
{
    engine::log("[12321] PARSE ERROR");
    if (!text.empty()) {
        engine::log("%s: not a JSON object; keeping what the game has", fileName.c_str());
        return;
    }
    // Empty text is the usual first start, but also a file that is there and cannot be
    // read, or is empty: each is told as what it is.
    namespace fs = std::filesystem;
    const fs::path path = engine::FileUtils::getInstance().getWritablePath() + fileName;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        engine::log("%s: there is no saved file yet; the game starts from its defaults", fileName.c_str());
    } else if (fs::is_regular_file(status) && fs::file_size(path, error) == 0 && !error) {
        engine::log("%s: the saved file is empty; keeping what the game has", fileName.c_str());
    } else {
        engine::log("%s: the saved file cannot be read; keeping what the game has", fileName.c_str());
    }
}

#pragma once
// Loads a texts file of one language, written for the test, into a fresh data manager,
// so the share messages are made from texts the test chose.
#include "data/DataManager.h"
#include "engine/services/FileUtils.h"
#include "harness/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform_test {

// JSON string body for `text` (quotes, backslashes and control characters escaped).
inline std::string jsonEscaped(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

class ShareTexts {
public:
    ShareTexts() : m_previousPaths(engine::FileUtils::getInstance().getSearchPaths()) {}
    ~ShareTexts()
    {
        CDataManager::Release();
        engine::FileUtils::getInstance().setSearchPaths(m_previousPaths);
    }
    ShareTexts(const ShareTexts&) = delete;
    ShareTexts& operator=(const ShareTexts&) = delete;

    void load(LANGUAGE_KIND language, const std::map<unsigned, std::string>& texts)
    {
        static const char* const kFiles[] = {"data/texts_kr.json", "data/texts_us.json", "data/texts_jp.json"};
        std::string json = "{\"texts\": [";
        const char* separator = "";
        for (const auto& [id, text] : texts) {
            json += separator;
            json += "{\"textID\": " + std::to_string(id) + ", \"text\": \"" + jsonEscaped(text) + "\"}";
            separator = ", ";
        }
        json += "]}";
        std::filesystem::create_directories(m_dir.file("data"));
        m_dir.write(kFiles[language], json);
        engine::FileUtils::getInstance().setSearchPaths({m_dir.path()});
        CDataManager::Release();
        CDataManager::Create()->LoadTextData(language);
    }

private:
    harness::TempDir m_dir;
    std::vector<std::string> m_previousPaths;
};

} // namespace platform_test

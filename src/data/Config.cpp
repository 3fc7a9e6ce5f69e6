/*
 * Keeps the mute switch, its handler and its JSON file in step. Loading goes through the same
 * setter as a change made in play, so both store the value, notify the handler and write the file,
 * in that order.
 */
#include "data/Config.h"

#include "data/JsonRead.h"
#include "data/SaveFile.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

void CConfig::SetSoundMute(bool mute)
{
    m_bSoundMute = mute;
    if (m_fnMuteChanged) m_fnMuteChanged(mute);
    SaveConfigData();
}

std::string CConfig::MakeConfigJson() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    // "Sound" holds the mute state, not whether the sound is on.
    writer.Key("Sound");
    writer.Bool(m_bSoundMute);
    writer.EndObject();
    return buffer.GetString();
}

void CConfig::SaveConfigData() { WriteSaveFile(CONFIG_FILE, MakeConfigJson(), "saveData Failed to Write File"); }

std::optional<bool> CConfig::ParseConfigData(const std::string& text)
{
    rapidjson::Document doc;
    if (!json_read::ParseObject(text, doc)) return std::nullopt;
    return json_read::IsTrue(doc, "Sound");
}

void CConfig::LoadConfigData()
{
    // A text that does not parse leaves the current switch and the file untouched; only a parsed
    // one reaches the setter.
    std::string text = ReadSaveFile(CONFIG_FILE);
    std::optional<bool> mute = ParseConfigData(text);
    if (!mute) {
        LogSaveParseError(CONFIG_FILE, text);
        return;
    }
    SetSoundMute(*mute);
}

#pragma once
// The settings: the sound switch, kept in "config.json" in the writable directory. It
// lives inside the data manager, which loads it at launch.
#include <optional>
#include <string>

class CConfig {
public:
    bool IsSoundMute() const { return m_bSoundMute; }
    // Stores the switch, applies it to the sound manager and saves the settings file.
    void SetSoundMute(bool mute);
    void SaveConfigData();
    void LoadConfigData();

    // The mute state a settings file's text holds; none when it does not parse.
    static std::optional<bool> ParseConfigData(const std::string& text);
    std::string MakeConfigJson() const;

private:
    bool m_bSoundMute = false;
};

#pragma once
// The settings: the sound switch, kept in "config.json" in the writable directory. It
// lives inside the data manager, which loads it at launch.
#include <functional>
#include <optional>
#include <string>

class CConfig {
public:
    static constexpr const char* CONFIG_FILE = "config.json";

    bool IsSoundMute() const { return m_bSoundMute; }
    // Stores the switch, tells the mute handler and saves the settings file.
    void SetSoundMute(bool mute);
    void SaveConfigData();
    void LoadConfigData();

    // Where the switch takes effect: the sound sits beside the data, not below it, so the
    // app connects the two when it makes the managers. Unset, the switch is only stored.
    void SetMuteHandler(std::function<void(bool mute)> handler) { m_fnMuteChanged = std::move(handler); }

    // The mute state a settings file's text holds; none when it does not parse.
    static std::optional<bool> ParseConfigData(const std::string& text);
    std::string MakeConfigJson() const;

private:
    bool m_bSoundMute = false;
    std::function<void(bool)> m_fnMuteChanged;
};

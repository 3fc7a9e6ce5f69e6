#pragma once
// What the command line asked for, parsed once at start.
#include "instruments/Autoplay.h"

#include <cstdint>
#include <optional>
#include <string>

namespace frostel {

struct LaunchOptions {
    std::string language;     // "ko", "en", "ja" or "" for the system locale
    std::string dataDir;      // writable directory for saves
    std::string assetsDir;    // the built asset tree
    std::optional<uint32_t> seed;
    int windowWidth = 540, windowHeight = 960;
    bool fullscreen = false;
    bool headless = false;
    // The first scene: "logo" (then the menu), "menu", "game" (with its intro),
    // "game-quick" (without), "gallery".
    std::string scene = "logo";
    std::string scriptFile;
    std::string now;          // "2026-12-25T10:00:00": the clock starts there
    // How the simulated video-ad network behaves: "ok", "fail-connect", "fail-request",
    // "fail-video" or "close-early"; "" takes FROSTEL_ADS, else "ok".
    std::string adsMode;
    // Measuring: a headless run draws every frame (else only its screenshots); a report of
    // every frame's cost is written at exit; the quads of some frames are recorded for the
    // benchmark's floor; the game plays itself from the start; the program ends after that
    // many seconds of real time.
    bool drawFrames = false;
    std::string frameReport;
    std::string recordQuads;
    int recordEvery = 10;
    std::optional<AutoplaySettings> autoplay;
    std::optional<double> quitAfter;
    bool help = false;
};

// Parses argv; on a bad argument returns nullopt and fills `error`.
std::optional<LaunchOptions> parseLaunchOptions(int argc, char** argv, std::string& error);
const char* usageText();

} // namespace frostel

/*
 * Turns the command line into a LaunchOptions in one pass, checking values as it meets them. The
 * first bad argument ends the pass with a message in `error` and no options, so the caller never
 * sees a half-filled set. When an option is repeated, the later value replaces the earlier one.
 * The environment is consulted only after the pass, for the ad mode alone. The usage text is kept
 * by hand beside the parser, so a new option has to be added to both.
 */
#include "app/LaunchOptions.h"

#include "platform/SimulatedAdNetwork.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace frostel {

const char* usageText()
{
    // The defaults quoted here are plain text, not read from LaunchOptions: 540x960 and every 10th
    // frame, for example, have to be changed in both places.
    return "usage: frostel [options]\n"
           "  --lang ko|en|ja      language of the game (default: the system's)\n"
           "  --data-dir DIR       where saves are kept (default: $XDG_DATA_HOME/frostel/)\n"
           "  --assets DIR         the built asset tree (default: assets/ beside the program, or\n"
           "                       share/frostel/assets in the prefix it is installed in)\n"
           "  --seed N             seed of the random generator, for runs that repeat\n"
           "  --window WxH         window size in pixels (default: as the window was left, else\n"
           "                       540x960; the size, place and full screen are kept in window.json\n"
           "                       beside the saves); with --headless the size of the picture\n"
           "                       drawn (default 720x1280)\n"
           "  --fullscreen         start in full screen (F11 toggles)\n"
           "  --verbose            in a window, show the log in the terminal too (it always goes to\n"
           "                       $XDG_STATE_HOME/frostel/frostel.log)\n"
           "  --headless           no window: run a --script, or until interrupted\n"
           "  --script FILE        run the commands in FILE: in the window in real time, or with\n"
           "                       --headless at 60 frames a second as fast as they go\n"
           "  --now TIME           start the clock at TIME, e.g. 2026-12-25T10:00:00\n"
           "  --scene NAME         where to start: logo (the default), menu, game (with its intro),\n"
           "                       game-quick, gallery\n"
           "  --gallery            the same as --scene gallery\n"
           "  --ads MODE           the simulated video-ad network: ok, fail-connect, fail-request,\n"
           "                       fail-video, close-early (default: $FROSTEL_ADS, else ok)\n"
           "  --draw-frames        headless: draw every frame, as a window does (to measure drawing)\n"
           "  --frame-report FILE  at exit, write what every frame cost (time, draw calls, memory) as JSON\n"
           "  --record-quads FILE  record the quads of some frames drawn, for the benchmark's floor\n"
           "  --record-every N     which: every Nth (default 10), 600 at most\n"
           "  --autoplay R[,M]     the game plays itself: answers after R seconds, wrongly with chance M\n"
           "  --quit-after SECONDS end the program after that many seconds of real time\n"
           "  --help               this text\n";
}

std::optional<LaunchOptions> parseLaunchOptions(int argc, char** argv, std::string& error)
{
    // Options that are not given keep the defaults set in the struct.
    LaunchOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument whatever it looks like, and moves `i` on so that the loop does
        // not read it again as an option. With "--lang ko" at 1 and 2, `i` becomes 2 here and the
        // loop goes on at 3. When nothing follows, it fills `error` and the caller only has to
        // return.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // The pass goes on after this, so a bad argument later in the line is still reported
            // as an error.
            options.help = true;
        } else if (arg == "--lang") {
            if (!value(v)) return std::nullopt;
            if (v != "ko" && v != "en" && v != "ja") {
                error = "--lang takes ko, en or ja";
                return std::nullopt;
            }
            options.language = v;
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) return std::nullopt;
        } else if (arg == "--assets") {
            if (!value(options.assetsDir)) return std::nullopt;
        } else if (arg == "--seed") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // Each test stops something strtoull lets through: an empty value reads as 0, "12x"
            // stops at the x and gives 12, and a minus sign is accepted and wraps round, so
            // "-18446744073709551615" would become 1. A number too large for the type comes back
            // as its maximum, which the upper bound refuses.
            if (v.empty() || *end || n > 0xFFFFFFFFull || v[0] == '-') {
                error = "--seed takes a whole number from 0 to 4294967295";
                return std::nullopt;
            }
            options.seed = static_cast<uint32_t>(n);
        } else if (arg == "--window") {
            if (!value(v)) return std::nullopt;
            int w = 0, h = 0;
            char x = 0, tail = 0;
            // Exactly three fields must match. "540x960" gives 3; "540" gives 1; "540x960p" gives
            // 4, because `tail` picks up the p. The size must lie between 90x160 and 16384x16384,
            // both included.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &tail) != 3 || (x != 'x' && x != 'X') || w < 90 || h < 160 ||
                w > 16384 || h > 16384) {
                error = "--window takes WIDTHxHEIGHT, e.g. 540x960";
                return std::nullopt;
            }
            options.windowWidth = w;
            options.windowHeight = h;
            // A size sets both flags, while --fullscreen sets only windowGiven, as it says nothing
            // about the size.
            options.windowSizeGiven = true;
            options.windowGiven = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
            options.windowGiven = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--gallery") {
            // Writes the same field as --scene, so whichever comes last on the line wins.
            options.scene = "gallery";
        } else if (arg == "--scene") {
            if (!value(v)) return std::nullopt;
            if (v != "logo" && v != "menu" && v != "game" && v != "game-quick" && v != "gallery") {
                error = "--scene takes logo, menu, game, game-quick or gallery";
                return std::nullopt;
            }
            options.scene = v;
        } else if (arg == "--ads") {
            if (!value(v)) return std::nullopt;
            // runProgram() parses the mode again and uses the result without a test, so a name
            // that does not parse must not get past here.
            if (!platform::parseAdNetworkMode(v)) {
                error = "--ads takes ok, fail-connect, fail-request, fail-video or close-early";
                return std::nullopt;
            }
            options.adsMode = v;
        } else if (arg == "--script") {
            if (!value(options.scriptFile)) return std::nullopt;
        } else if (arg == "--now") {
            // Kept as text; runProgram() turns it into a time and reports a bad one.
            if (!value(options.now)) return std::nullopt;
        } else if (arg == "--draw-frames") {
            options.drawFrames = true;
        } else if (arg == "--frame-report") {
            if (!value(options.frameReport)) return std::nullopt;
        } else if (arg == "--record-quads") {
            if (!value(options.recordQuads)) return std::nullopt;
        } else if (arg == "--record-every") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            const long every = std::strtol(v.c_str(), &end, 10);
            // The upper bound also refuses a number too large for strtol, which returns the type's
            // maximum, and it keeps the cast to int below from losing anything.
            if (v.empty() || *end || every < 1 || every > 1000000) {
                error = "--record-every takes a whole number from 1";
                return std::nullopt;
            }
            options.recordEvery = static_cast<int>(every);
        } else if (arg == "--autoplay") {
            if (!value(v)) return std::nullopt;
            options.autoplay = parseAutoplayOption(v, error);
            if (!options.autoplay) return std::nullopt;
        } else if (arg == "--quit-after") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            const double seconds = std::strtod(v.c_str(), &end);
            // Written as !(seconds > 0) so that "nan" is refused too, since every comparison with
            // it is false. The isfinite test refuses "inf" and values that overflow, such as
            // "1e999".
            if (v.empty() || *end || !(seconds > 0) || !std::isfinite(seconds)) {
                error = "--quit-after takes a number of seconds above 0";
                return std::nullopt;
            }
            options.quitAfter = seconds;
        } else {
            // Words without dashes end up here as well, as there are no positional arguments.
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    // --ads wins over the variable, which is then not even checked. If the variable is unset or
    // empty, adsMode stays empty and runProgram() leaves the ad network's mode alone.
    if (options.adsMode.empty())
        if (const char* env = std::getenv("FROSTEL_ADS"); env && *env) {
            if (!platform::parseAdNetworkMode(env)) {
                error = std::string("FROSTEL_ADS takes ok, fail-connect, fail-request, fail-video or close-early, not ") + env;
                return std::nullopt;
            }
            options.adsMode = env;
        }
    return options;
}

} // namespace frostel

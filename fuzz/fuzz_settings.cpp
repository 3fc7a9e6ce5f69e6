// Settings file ("config.json").
#include "FuzzSupport.h"
#include "data/Config.h"

// An accepted input's value, written out again as JSON, must parse to the same value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLog();
    std::optional<bool> mute = CConfig::ParseConfigData(std::string(reinterpret_cast<const char*>(data), size));
    if (mute) {
        std::string saved = *mute ? "{\"Sound\":true}" : "{\"Sound\":false}";
        // Both sides are optionals, so a refused parse, being empty, fails here too.
        fuzz::check(CConfig::ParseConfigData(saved) == mute, "settings do not read back");
    }
    return 0;
}

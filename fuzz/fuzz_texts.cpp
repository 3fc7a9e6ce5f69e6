// Texts file ("data/texts_*.json"): any input parses or is refused, and whatever it holds
// is safe to format as a share message.
#include "FuzzSupport.h"
#include "data/DataManager.h"
#include "data/TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLog();
    std::map<uint32_t, std::string> table;
    if (!CDataManager::ParseTextTable(std::string(reinterpret_cast<const char*>(data), size), table)) return 0;
    for (const auto& [id, text] : table) {
        std::string a = FormatDataText(text, {"a", "b", "c"});
        std::string b = FormatDataText(text, {"name", 123456u, 4294967295u});
        fuzz::check(a.size() < TEXT_FORMAT_BUFFER_SIZE && b.size() < TEXT_FORMAT_BUFFER_SIZE, "message too long");
    }
    return 0;
}

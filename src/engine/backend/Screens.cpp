/*
 * Gives a screen in memory its default output: the text replaces the file, newlines untranslated.
 */
#include "engine/backend/Screens.h"

#include <fstream>

namespace engine::backend {

bool Offscreen::writeResult(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

} // namespace engine::backend

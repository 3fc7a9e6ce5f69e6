#include "engine/services/Utf8.h"

#include <cstdint>

namespace engine::utf8 {

size_t sequenceAt(const std::string& s, size_t i, uint32_t& cp)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t n;
    uint32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

std::string encode(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

namespace {

bool isControl(uint32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0); }

bool isSpace(uint32_t cp)
{
    return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B) || cp == 0x202F || cp == 0x205F;
}

} // namespace

bool isValid(const std::string& text)
{
    uint32_t cp;
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceAt(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

size_t length(const std::string& text)
{
    size_t count = 0;
    uint32_t cp;
    for (size_t i = 0; i < text.size(); ++count) {
        const size_t n = sequenceAt(text, i, cp);
        i += n ? n : 1;
    }
    return count;
}

std::string clean(const std::string& text, size_t maxChars)
{
    std::string out;
    size_t chars = 0;
    uint32_t cp;
    for (size_t i = 0; i < text.size() && chars < maxChars;) {
        const size_t n = sequenceAt(text, i, cp);
        if (n == 0) {
            ++i;
            continue;
        }
        if (!isControl(cp)) {
            out.append(text, i, n);
            ++chars;
        }
        i += n;
    }
    return out;
}

std::string trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    uint32_t cp;
    while (begin < end) {
        const size_t n = sequenceAt(text, begin, cp);
        if (n == 0 || !isSpace(cp)) break;
        begin += n;
    }
    while (end > begin) {
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const size_t n = sequenceAt(text, start, cp);
        if (n != end - start || !isSpace(cp)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::u32string decode(const std::string& text)
{
    std::u32string out;
    uint32_t cp;
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceAt(text, i, cp);
        if (n == 0) {
            ++i;
            continue;
        }
        out.push_back(static_cast<char32_t>(cp));
        i += n;
    }
    return out;
}

std::string dropLast(const std::string& text)
{
    if (text.empty()) return text;
    size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return text.substr(0, start);
}

} // namespace engine::utf8

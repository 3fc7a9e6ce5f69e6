#include "data/TextFormat.h"

#include "engine/services/Log.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Conversion {
    size_t begin = 0, end = 0;  // the whole "%...x" in the format
    char kind = 0;              // 's', 'u' or 'd'
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Splits the format into its conversions; nullopt when one is of a shape we do not format.
std::optional<std::vector<Conversion>> scan(const std::string& format)
{
    std::vector<Conversion> found;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        size_t start = i++;
        if (i < format.size() && format[i] == '%') continue;
        // '#' has no meaning for these conversions and '0' none for strings: the C library
        // leaves both undefined there, so such a format is not ours to pass on.
        bool zeroPad = false;
        while (i < format.size() && (format[i] == '-' || format[i] == '+' || format[i] == ' ' ||
                                     format[i] == '#' || format[i] == '0')) {
            if (format[i] == '#') return std::nullopt;
            zeroPad = zeroPad || format[i] == '0';
            ++i;
        }
        size_t digits = 0;
        while (i < format.size() && isDigit(format[i])) ++i, ++digits;
        if (digits > 3) return std::nullopt;
        bool precision = false;
        if (i < format.size() && format[i] == '.') {
            precision = true;
            ++i;
            digits = 0;
            while (i < format.size() && isDigit(format[i])) ++i, ++digits;
            if (digits > 3) return std::nullopt;
        }
        if (i >= format.size()) return std::nullopt;
        char c = format[i];
        char kind = c == 's' ? 's' : c == 'u' ? 'u' : (c == 'd' || c == 'i') ? 'd' : 0;
        if (!kind) return std::nullopt;
        // A precision on a string counts bytes and could cut a Korean or Japanese
        // character in half; zero padding is undefined for strings.
        if (kind == 's' && (precision || zeroPad)) return std::nullopt;
        found.push_back({start, i + 1, kind});
    }
    return found;
}

// Cuts to at most `limit` bytes without leaving half a UTF-8 character at the end.
void cutToFit(std::string& text, size_t limit)
{
    if (text.size() <= limit) return;
    size_t end = limit;
    // Step back over continuation bytes to the start of the character that would be cut.
    // A character is at most four bytes long; stray continuation bytes beyond that are
    // broken text anyway and are cut where the limit falls.
    size_t back = end;
    while (back > 0 && end - back < 3 && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80) --back;
    if ((static_cast<unsigned char>(text[back]) & 0xC0) != 0x80) end = back;
    text.resize(end);
}

} // namespace

bool TextFormatTakes(const std::string& format, std::string_view kinds)
{
    auto conversions = scan(format);
    if (!conversions || conversions->size() != kinds.size()) return false;
    for (size_t i = 0; i < kinds.size(); ++i)
        if ((*conversions)[i].kind != kinds[i]) return false;
    return true;
}

std::string FormatDataText(const std::string& format, std::initializer_list<TEXT_FORMAT_ARG> args,
                           size_t bufferSize)
{
    size_t limit = bufferSize == 0 ? 0 : bufferSize - 1;
    std::string kinds;
    for (const auto& a : args) kinds.push_back(a.kind);

    auto conversions = scan(format);
    bool matches = conversions && TextFormatTakes(format, kinds);
    if (!matches) {
        engine::log("text format does not take the arguments (%s) it is given: %.80s", kinds.c_str(),
                    format.c_str());
        std::string plain = format;
        cutToFit(plain, limit);
        return plain;
    }

    std::string out;
    size_t literalFrom = 0;
    auto arg = args.begin();
    // Each conversion is formatted on its own, so printf only ever sees one argument of the
    // type its conversion asks for.
    for (const Conversion& c : *conversions) {
        for (size_t i = literalFrom; i < c.begin; ++i) {
            if (format[i] == '%' && i + 1 < c.begin && format[i + 1] == '%') ++i;
            out.push_back(format[i]);
        }
        literalFrom = c.end;
        std::string conversion = format.substr(c.begin, c.end - c.begin);
        int needed = 0;
        std::vector<char> piece;
        for (int pass = 0; pass < 2; ++pass) {
            char* buffer = pass == 0 ? nullptr : piece.data();
            size_t size = pass == 0 ? 0 : piece.size();
            switch (c.kind) {
            case 's': needed = std::snprintf(buffer, size, conversion.c_str(), arg->text.c_str()); break;
            case 'u': {
                conversion.insert(conversion.size() - 1, "ll");
                needed = std::snprintf(buffer, size, conversion.c_str(), arg->number);
                conversion.erase(conversion.size() - 3, 2);
                break;
            }
            default: {
                conversion.insert(conversion.size() - 1, "ll");
                needed = std::snprintf(buffer, size, conversion.c_str(), arg->signedNumber);
                conversion.erase(conversion.size() - 3, 2);
                break;
            }
            }
            if (needed < 0) break;
            if (pass == 0) piece.assign(static_cast<size_t>(needed) + 1, '\0');
        }
        if (needed > 0) out.append(piece.data(), static_cast<size_t>(needed));
        ++arg;
        if (out.size() > limit) break;
    }
    for (size_t i = literalFrom; i < format.size() && out.size() <= limit; ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') ++i;
        out.push_back(format[i]);
    }
    cutToFit(out, limit);
    return out;
}

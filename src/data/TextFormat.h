#pragma once
// Printf-style formats that come from the text files (the share messages). A translator's
// slip must never make the game read an argument that was not passed or write past the
// message buffer, so a format is only used when its conversions are exactly the ones the
// caller passes; otherwise the text is shown as it stands.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// One argument for a format: a string (%s), an unsigned number (%u) or a signed one (%d, %i).
struct TEXT_FORMAT_ARG {
    char kind;  // 's', 'u' or 'd'
    std::string text;
    unsigned long long number = 0;
    long long signedNumber = 0;

    TEXT_FORMAT_ARG(const char* s) : kind('s'), text(s ? s : "") {}
    TEXT_FORMAT_ARG(const std::string& s) : kind('s'), text(s) {}
    TEXT_FORMAT_ARG(unsigned v) : kind('u'), number(v) {}
    TEXT_FORMAT_ARG(int v) : kind('d'), signedNumber(v) {}
};

// The size of the buffer the share messages are made in; the result is at most one byte less.
constexpr size_t TEXT_FORMAT_BUFFER_SIZE = 2048;

// True when `format`'s conversions, in order, are exactly `kinds` ('s', 'u', 'd'; "suu" is a
// string then two unsigned numbers). "%%" is plain text; flags (but no '#', and no '0' on a
// string), a width, and a precision on numbers, of up to three digits each, are allowed; '*',
// length modifiers, positional arguments and any other conversion make it false.
bool TextFormatTakes(const std::string& format, std::string_view kinds);

// `format` filled with `args` when TextFormatTakes(format, kinds of args), else `format` as
// it stands (with a log line). Either way cut to fit a buffer of `bufferSize` bytes, at a
// UTF-8 character boundary.
std::string FormatDataText(const std::string& format, std::initializer_list<TEXT_FORMAT_ARG> args,
                           size_t bufferSize = TEXT_FORMAT_BUFFER_SIZE);

#pragma once
// A name for one case of a table-driven test, from the words that describe it:
// "a combo of 11 is" -> "AComboOf11Is", so a failure names its case.
#include <cctype>
#include <string>

namespace harness {

inline std::string CaseName(const char* words)
{
    std::string name;
    bool capital = true;
    for (const char* p = words; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (std::isalnum(ch)) {
            name += static_cast<char>(capital ? std::toupper(ch) : ch);
            capital = false;
        } else {
            capital = true;
        }
    }
    return name.empty() ? "Unnamed" : name;
}

// For INSTANTIATE_TEST_SUITE_P over a table whose rows have a `what` field.
struct NameByWhat {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return CaseName(info.param.what);
    }
};

} // namespace harness

#include "data/FormatWithCommas.h"

#include <locale>
#include <sstream>

namespace {

// Digits grouped by three with "," whatever the system's locale says, so a score reads the
// same on every phone.
struct CommaGrouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

std::string FormatWithCommas(unsigned n)
{
    std::ostringstream out;
    out.imbue(std::locale(std::locale::classic(), new CommaGrouping));
    out << n;
    return out.str();
}

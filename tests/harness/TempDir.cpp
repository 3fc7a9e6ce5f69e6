/*
 * The constructor creates the directory, the methods join its path and a name to write or read
 * whole files, and the destructor deletes the tree, dropping errors into an unused code.
 */
#include "harness/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace harness {

TempDir::TempDir()
{
    // mkdtemp overwrites the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/frostel-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) throw std::runtime_error("cannot make a temporary directory");
    m_path = std::string(made) + "/";
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // A test may have made the directory read-only to try failing writes.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void TempDir::write(const std::string& name, const std::string& text) const
{
    std::ofstream out(file(name), std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as an empty string.
std::string TempDir::read(const std::string& name) const
{
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

} // namespace harness

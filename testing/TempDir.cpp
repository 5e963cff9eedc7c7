/*
 * Makes a uniquely named directory for a test, writes and reads files by joining names to its one
 * stored path, and deletes the whole tree on destruction.
 */
#include "testing/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/hc-test-XXXXXX";
    // mkdtemp replaces the six X in place, hence the writable buffer; on failure path_ stays
    // empty, which tells the destructor to remove nothing.
    if (char* made = mkdtemp(pattern.data())) {
        path_ = std::string(made) + "/";
    }
}

TempDir::~TempDir() {
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

bool TempDir::write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = path_ + name;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late write error also shows in the state
    // returned below.
    out.close();
    return static_cast<bool>(out);
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(path_ + name, std::ios::binary);
    if (!in) return std::string();
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testing_support

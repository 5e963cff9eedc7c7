#pragma once
// A temporary directory for one test: created under $TMPDIR (or /tmp), removed with its contents
// when the object goes out of scope.

#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Absolute path with a trailing '/'.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

    // Writes bytes to a file below the directory, creating parent folders; false on any failure.
    bool write(const std::string& name, const std::string& bytes) const;
    // The whole file, or an empty string when it cannot be read.
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

}  // namespace testing_support

#pragma once
// Files of the package (read-only, found through search paths) and of the writable folder.
//
// Resolution (fullPathForFilename): an absolute path is returned as given; a relative name is
// tried under each search path in order (a relative search path lies under the package root), then
// under the package root itself; the first existing file wins. Without a package root only absolute
// search paths are tried. A name found nowhere gives an empty string, so reading the result fails
// cleanly instead of opening a path relative to the process's current directory. Read functions and
// isFileExist resolve their argument this way; write functions put relative paths under the
// writable folder, and refuse (logged) a relative path whose ".." would climb out of it.

#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Set by the host. Stored with a trailing '/'.
    void setPackageRoot(const std::string& path);
    const std::string& getPackageRoot() const { return packageRoot_; }
    void setWritablePath(const std::string& path);
    // With a trailing '/'.
    const std::string& getWritablePath() const { return writablePath_; }

    // Replaces the list.
    void setSearchPaths(const std::vector<std::string>& paths);
    // Appends to the list.
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }
    bool isDirectoryExist(const std::string& path) const;

    // The whole file; false when it cannot be found or read.
    bool getFileData(const std::string& filename, std::string& out) const;
    // The whole file, empty when absent.
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Writes the whole file atomically: a temporary "<name>.tmpXXXXXX" in the same folder, synced,
    // renamed over the file, then the folder synced.
    bool writeFile(const std::string& path, const std::string& data) const;
    // Removes the temporaries an interrupted writeFile left beside path ("<name>.tmp" and six
    // characters); returns how many. Only for files no other process is writing at the time.
    int removeTemporariesOf(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    // Creates the folder and its missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;

private:
    FileUtils() = default;
    std::string writableFullPath(const std::string& path) const;
    static bool staysInside(const std::string& relativePath);

    std::string packageRoot_;
    std::string writablePath_;
    std::vector<std::string> searchPaths_;
};

}  // namespace engine

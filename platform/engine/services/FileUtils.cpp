/*
 * Finds and reads package files, and writes, removes and creates entries under the writable
 * folder. Reads go through fullPathForFilename, changes through writableFullPath; both answer an
 * empty string when there is no usable path, and callers test for that before touching the disk.
 * The setters store both roots with a trailing slash, so joining a path is plain concatenation.
 * The roots and search paths are shared by all users of the single instance without a lock, so
 * they should be set before other threads use it.
 */
#include "platform/engine/services/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/engine/base/Log.h"

namespace engine {

namespace {

// An empty path stays empty; turning it into "/" would make an unset root look like the file
// system's root.
std::string withSlash(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

// stat follows symbolic links, so a link to a regular file counts, while a folder does not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // write may take only part of the data, so each round continues after the bytes already
        // accepted.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // A signal interrupted the call before anything was written; the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename in the folder durable; a folder that cannot be opened is left to the system.
void syncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    // "/data/save.dat" gives "/data", "/save.dat" gives "/", and a bare "save.dat" gives the
    // current folder.
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // Never deleted, so it stays usable while other static objects are being destroyed at exit.
    static FileUtils* utils = new FileUtils();
    return utils;
}

void FileUtils::setPackageRoot(const std::string& path) {
    packageRoot_ = withSlash(path);
}

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = withSlash(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
}

void FileUtils::addSearchPath(const std::string& path) {
    searchPaths_.push_back(path);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return std::string();
    // Returned without checking that the file exists, which is why isFileExist tests the result
    // again.
    if (isAbsolutePath(filename)) return filename;
    for (const std::string& searchPath : searchPaths_) {
        // Without a package root a relative search path would depend on the current directory.
        if (!isAbsolutePath(searchPath) && packageRoot_.empty()) continue;
        // With package root "/pkg/", search path "res" and name "a.png" the candidate is
        // "/pkg/res/a.png".
        std::string base =
            isAbsolutePath(searchPath) ? withSlash(searchPath) : packageRoot_ + withSlash(searchPath);
        std::string candidate = base + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    if (!packageRoot_.empty()) {
        std::string candidate = packageRoot_ + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return isRegularFile(fullPathForFilename(filename));
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    // Unlike isFileExist, a relative path is looked up under the writable folder, not through the
    // search paths.
    std::string full = isAbsolutePath(path) ? path : writableFullPath(path);
    struct stat st;
    return !full.empty() && ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::getFileData(const std::string& filename, std::string& out) const {
    out.clear();
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart, and a
    // partly read file is then discarded.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string bytes;
    if (!getFileData(filename, bytes)) return {};
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string bytes;
    // The result can be ignored because getFileData leaves bytes empty on failure. An empty file
    // and a missing one therefore look the same to the caller.
    getFileData(filename, bytes);
    return bytes;
}

std::string FileUtils::writableFullPath(const std::string& path) const {
    if (isAbsolutePath(path)) return path;
    // Without a writable folder a relative name would land in the process's current directory.
    if (writablePath_.empty() || path.empty()) return std::string();
    if (!staysInside(path)) {
        HC_LOGW("FileUtils , refused %s: it leaves the writable folder", path.c_str());
        return std::string();
    }
    return writablePath_ + path;
}

bool FileUtils::staysInside(const std::string& relativePath) {
    // Lexically, component by component: "a/../b" stays, "a/../../b" and ".." leave.
    int depth = 0;
    size_t at = 0;
    while (at <= relativePath.size()) {
        size_t end = relativePath.find('/', at);
        if (end == std::string::npos) end = relativePath.size();
        const std::string part = relativePath.substr(at, end - at);
        if (part == "..") {
            // "a/../../b" takes depth through 1, 0 and -1, and is refused at the second "..".
            // Checking at each step matters: the final depth alone would be 0 again after "b".
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        at = end + 1;
    }
    return true;
}

bool FileUtils::writeFile(const std::string& path, const std::string& data) const {
    std::string full = writableFullPath(path);
    if (full.empty()) {
        HC_LOGW("FileUtils::writeFile , no writable folder for %s", path.c_str());
        return false;
    }
    // The temporary sits beside the target because rename is atomic only within one file system.
    std::string temp = full + ".tmpXXXXXX";
    // mkstemp replaces the six X in place, so temp holds the real name from here on.
    int fd = ::mkstemp(&temp[0]);
    if (fd < 0) {
        HC_LOGW("FileUtils::writeFile , cannot create %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // close stands first in the expression so that it runs even after a failed write. mkstemp
    // creates the file with mode 0600, hence the chmod that follows.
    ok = (::close(fd) == 0) && ok;
    ::chmod(temp.c_str(), 0644);
    // Until this rename succeeds, the previous content stays in place under the final name.
    if (ok && ::rename(temp.c_str(), full.c_str()) == 0) {
        syncFolderOf(full);
        return true;
    }
    HC_LOGW("FileUtils::writeFile , cannot write %s: %s", full.c_str(), std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
}

int FileUtils::removeTemporariesOf(const std::string& path) const {
    std::string full = writableFullPath(path);
    size_t slash = full.rfind('/');
    // A path ending in '/' has no file name, and the prefix would shrink to a bare ".tmp".
    if (full.empty() || slash == std::string::npos || slash + 1 == full.size()) return 0;
    const std::string folder = slash == 0 ? "/" : full.substr(0, slash);
    const std::string prefix = full.substr(slash + 1) + ".tmp";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (struct dirent* e = ::readdir(dir)) {
        // For "save.dat" the prefix "save.dat.tmp" has 12 characters, so only names of 18, such as
        // "save.dat.tmpAb12Cd", match.
        const std::string name = e->d_name;
        // mkstemp's six characters after the prefix, nothing else.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string victim = folder + "/" + name;
        if (isRegularFile(victim) && ::unlink(victim.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool FileUtils::removeFile(const std::string& path) const {
    std::string full = writableFullPath(path);
    return !full.empty() && ::unlink(full.c_str()) == 0;
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::string full = writableFullPath(path);
    if (full.empty()) return false;
    std::string prefix;
    size_t pos = 0;
    while (pos <= full.size()) {
        size_t slash = full.find('/', pos);
        if (slash == std::string::npos) slash = full.size();
        // "/data/a/b" yields "", "/data", "/data/a" and "/data/a/b" in turn; the empty one before
        // the leading slash is skipped.
        prefix = full.substr(0, slash);
        pos = slash + 1;
        if (prefix.empty()) continue;
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            HC_LOGW("FileUtils::createDirectory , cannot create %s: %s", prefix.c_str(),
                    std::strerror(errno));
            return false;
        }
    }
    // EEXIST is also reported when a regular file has the name, so the last component is checked
    // to be a folder.
    return isDirectoryExist(full);
}

}  // namespace engine

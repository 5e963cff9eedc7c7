/*
 * Prepares a fuzzing process once and hands a target its input piece by piece. setUp makes one
 * temporary folder, points FileUtils at it and registers its removal at exit; put writes there, so
 * setUp has to run first. Reader moves a single position through the input, and its integers are
 * built from byte, so truncated input yields zeros.
 */
#include "testing/fuzz/FuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/NotificationCenter.h"

namespace fuzz_support {

namespace {
// Also the mark that setUp has run: it is empty until the folder exists.
std::string g_folder;

void removeFolder() {
    if (g_folder.empty()) return;
    std::string command = "rm -rf '" + g_folder + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "fuzz: cannot remove %s\n", g_folder.c_str());
}
}  // namespace

void setUp() {
    if (!g_folder.empty()) return;
    engine::setLogLevel(engine::LogLevel::Off);
    engine::Settings::instance().loadFile(std::string(HC_SOURCE_DIR) + "/res/client_settings.json");
    // On tmpfs when there is one: the writers sync every file.
    char pattern[] = "/dev/shm/hc-fuzz-XXXXXX";
    // The shorter path fits in the array sized for the longer one, and copying its terminator ends
    // the string there.
    if (access("/dev/shm", W_OK) != 0)
        std::memcpy(pattern, "/tmp/hc-fuzz-XXXXXX", sizeof("/tmp/hc-fuzz-XXXXXX"));
    if (!mkdtemp(pattern)) std::abort();
    g_folder = std::string(pattern) + "/";
    std::atexit(removeFolder);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setPackageRoot(g_folder);
    files->setWritablePath(g_folder);
    files->setSearchPaths({});
}

const std::string& folder() {
    return g_folder;
}

bool put(const std::string& name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen((g_folder + name).c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose comes first in the expression so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

bool put(const std::string& name, const std::string& bytes) {
    return put(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void resetEngine() {
    engine::Director::getInstance()->reset();
    engine::NotificationCenter::getInstance()->removeAll();
    engine::AutoreleasePool::instance().clear();
}

uint8_t Reader::byte() {
    return pos_ < size_ ? data_[pos_++] : 0;
}

uint16_t Reader::u16() {
    // Read in its own statement, since the operands of | have no fixed order. Bytes 0x34, 0x12
    // give 0x1234.
    uint16_t lo = byte();
    return static_cast<uint16_t>(lo | byte() << 8);
}

int32_t Reader::i32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(byte()) << (8 * i);
    return static_cast<int32_t>(v);
}

std::string Reader::bytes(size_t n) {
    // Compares with what remains instead of adding n to the position, so a huge n cannot wrap
    // around.
    size_t take = n < size_ - pos_ ? n : size_ - pos_;
    std::string out(reinterpret_cast<const char*>(data_ + pos_), take);
    pos_ += take;
    return out;
}

}  // namespace fuzz_support

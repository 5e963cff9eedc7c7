/*
 * Reads, picks from and writes the two enciphered server lists. A look-up goes through pick, which
 * has readList load the file and parseList decipher the host of each entry, then draws one entry
 * at random. A save goes through saveList, which enciphers the entries into one buffer and writes
 * it in a single call. Both directions meet in cipher, which fetches the key from the settings
 * anew on each call. The clock that seeds the draw is kept between calls.
 */
#include "hall/core/ServerLists.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "hall/core/HallRecords.h"
#include "network/util/CEncrypter.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/FileUtils.h"

const char* const ServerLists::kHallFile = "GameHall.hsl";
const char* const ServerLists::kDownloadFile = "Download.hsl";

namespace {

constexpr int kDefaultGroup = 6;
constexpr size_t kKeyBytes = 128;  // the key table; the cipher uses its first 16 bytes

time_t systemClock() {
    return time(nullptr);
}
ServerLists::Clock g_clock = systemClock;

struct Entry {
    std::string host;
    int port;
    int group;
};

// At least 16 bytes are needed; a setting longer than 128 bytes is cut and a shorter one is filled
// up with zeros.
bool listKey(std::vector<uint8_t>& key) {
    key = engine::Settings::instance().getBytes("serverlist_key");
    if (key.size() < 16) {
        HC_LOGE("ServerLists: the setting serverlist_key is missing or too short");
        return false;
    }
    key.resize(kKeyBytes, 0);
    return true;
}

bool cipher(bool forward, int length, const unsigned char* in, unsigned char* out) {
    if (length <= 0 || length % 16 != 0 || !in || !out) return false;
    std::vector<uint8_t> key;
    if (!listKey(key)) return false;
    // The first call, without an output buffer, yields the size needed; the second fills the
    // buffer. out is written only after success.
    uint32_t outLen = 0;
    const int flags = kEkrMethodAes | (forward ? kEkrDirForward : kEkrDirReverse);
    if (!CEncrypter::Encrypt(key.data(), 128, in, uint32_t(length), nullptr, outLen, flags)) return false;
    std::vector<unsigned char> buffer(outLen, 0);
    const bool ok =
        CEncrypter::Encrypt(key.data(), 128, in, uint32_t(length), buffer.data(), outLen, flags) == 1;
    if (ok) std::memcpy(out, buffer.data(), size_t(length));
    std::fill(buffer.begin(), buffer.end(), 0);
    std::fill(key.begin(), key.end(), 0);
    return ok;
}

std::vector<Entry> parseList(const std::string& data) {
    std::vector<Entry> entries;
    if (data.size() < sizeof(_tagSERVERLIST_HEADER)) return entries;
    // The count comes from the file's size, not from the header's count field, so a wrong field
    // cannot lead past the data. With the 292-byte header and 392-byte entries, 1100 bytes give
    // (1100 - 292) / 392 = 2 entries, and the last 24 bytes are ignored.
    const size_t count = (data.size() - sizeof(_tagSERVERLIST_HEADER)) / sizeof(_tagSERVERLIST_SERVER);
    for (size_t i = 0; i < count; ++i) {
        _tagSERVERLIST_SERVER e;
        std::memcpy(&e, data.data() + sizeof(_tagSERVERLIST_HEADER) + i * sizeof(e), sizeof(e));
        char host[sizeof(e.host)];
        // One host that cannot be deciphered discards the whole list; for the writable copy this
        // makes readList turn to the package copy.
        if (!ServerLists::decryptData(int(sizeof(e.host)), host, e.host)) return std::vector<Entry>();
        // The other three texts are carried for the server's sake; the client reads none of them.
        std::string text = hallText(host, sizeof(host));
        // 31 characters and the closing zero fill the 32 bytes that the caller of getHallSvr
        // provides.
        if (text.size() > 31) text.resize(31);
        entries.push_back({text, e.port, e.agentGroup});
    }
    return entries;
}

// The writable copy first; the package copy when the writable one is missing or yields no entry.
std::vector<Entry> readList(const char* name) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string data;
    std::vector<Entry> entries;
    if (files->getFileData(files->getWritablePath() + name, data)) entries = parseList(data);
    if (entries.empty() && files->getFileData(name, data)) entries = parseList(data);
    return entries;
}

bool pick(const char* name, char* host, int& port, int* group) {
    const std::vector<Entry> entries = readList(name);
    if (entries.empty() || !host) return false;
    // Seeded afresh for each pick, so two picks within the same second from the same list give the
    // same entry. lrand48 is never negative, which keeps the index in range.
    srand48(long(g_clock()));
    const Entry& e = entries[size_t(lrand48()) % entries.size()];
    std::memcpy(host, e.host.c_str(), e.host.size() + 1);
    port = e.port;
    if (group) *group = e.group;
    return true;
}

bool saveList(const char* name, int count, const _tagSERVER* servers) {
    if (count <= 0 || !servers) {
        HC_LOGW("ServerLists::save: an empty %s list is not saved", name);
        return false;
    }
    std::string data(sizeof(_tagSERVERLIST_HEADER) + size_t(count) * sizeof(_tagSERVERLIST_SERVER), '\0');
    _tagSERVERLIST_HEADER header;
    std::memset(&header, 0, sizeof(header));
    header.count = count;
    const unsigned char zero[sizeof(header.cipherField)] = {};
    if (!ServerLists::encryptData(int(sizeof(zero)), reinterpret_cast<const char*>(zero),
                                  header.cipherField)) {
        return false;
    }
    std::memcpy(&data[0], &header, sizeof(header));
    for (int i = 0; i < count; ++i) {
        const _tagSERVER& s = servers[i];
        _tagSERVERLIST_SERVER e;
        // Clears the whole entry first, so any bytes that no field covers go into the file as
        // zeros.
        std::memset(&e, 0, sizeof(e));
        e.word0 = s.word0;
        e.port = s.port;
        e.agentGroup = s.agentGroup;
        e.word50 = s.word50;
        // Nothing has reached the disk yet, so a failure here leaves the saved list as it was.
        if (!ServerLists::encryptData(int(sizeof(e.text1)), s.text1, e.text1) ||
            !ServerLists::encryptData(int(sizeof(e.host)), s.host, e.host) ||
            !ServerLists::encryptData(int(sizeof(e.text3)), s.text3, e.text3) ||
            !ServerLists::encryptData(int(sizeof(e.text4)), s.text4, e.text4)) {
            return false;
        }
        std::memcpy(&data[sizeof(header) + size_t(i) * sizeof(e)], &e, sizeof(e));
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->writeFile(files->getWritablePath() + name, data)) {
        HC_LOGW("ServerLists::save: cannot write %s", name);
        return false;
    }
    return true;
}

}  // namespace

void ServerLists::setClock(Clock clock) {
    g_clock = clock ? clock : systemClock;
}

bool ServerLists::encryptData(int length, const char* in, unsigned char* out) {
    return cipher(true, length, reinterpret_cast<const unsigned char*>(in), out);
}

bool ServerLists::decryptData(int length, char* out, const unsigned char* in) {
    return cipher(false, length, in, reinterpret_cast<unsigned char*>(out));
}

void ServerLists::getHallSvr(char* host, int& port, int& group) {
    // Set before the pick, whose result is ignored: without a usable entry the caller still gets
    // group 6.
    group = kDefaultGroup;
    pick(kHallFile, host, port, &group);
}

void ServerLists::getDownloadSvr(char* host, int& port) {
    pick(kDownloadFile, host, port, nullptr);
}

bool ServerLists::saveHallSvr(int count, const _tagSERVER* servers) {
    return saveList(kHallFile, count, servers);
}

bool ServerLists::saveDownloadSvr(int count, const _tagSERVER* servers) {
    return saveList(kDownloadFile, count, servers);
}

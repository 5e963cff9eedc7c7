#include "hall/core/UserData.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hall/core/CoreImpl.h"
#include "hall/core/ICoreDelegate.h"
#include "network/util/CEncrypter.h"
#include "network/util/HexText.h"
#include "network/util/MD5.h"
#include "network/util/RandomText.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/UserDefault.h"

const char* const UserData::kPrivateFile = "vrkt_an.usl";

namespace {

constexpr size_t kRecord = sizeof(_tagUSERLIST_USER20);
constexpr size_t kStampOffset = 64;
constexpr size_t kLastNameOffset = 96;

using Key = std::vector<uint8_t>;

enum class Header { Ok, Foreign, Unusable };

ICoreDelegate* device() {
    return CoreImpl::sharedCoreImpl()->getDelegate();
}

std::string deviceText(int (ICoreDelegate::*op)(char*)) {
    char buf[33] = {0};
    if (ICoreDelegate* d = device()) (d->*op)(buf);
    buf[32] = 0;
    return buf;
}

std::string imei() {
    return deviceText(&ICoreDelegate::getImei);
}

bool table(Key& out) {
    out = engine::Settings::instance().getBytes("saved_account_table");
    if (out.size() == 256) return true;
    HC_LOGE("UserData: the saved-account key table is not set");
    return false;
}

bool nameKey(Key& key) {
    Key t;
    if (!table(t)) return false;
    key.assign(t.begin() + 128, t.end());
    std::string id = imei();
    if (!id.empty()) {
        std::string rep;
        while (rep.size() < 128) rep += id;
        for (size_t i = 0; i < 128; ++i) key[i] = uint8_t(key[i] + uint8_t(rep[i]));
    }
    std::fill(t.begin(), t.end(), 0);
    return true;
}

// Fill byte, then each identifier's bytes added from position 0 (overlaid), then the table's first
// half.
bool passwordKey(bool common, const char* uniqueId, Key& key) {
    Key t;
    if (!table(t)) return false;
    int64_t fill = engine::Settings::instance().getInt("saved_account_fill", -1);
    if (fill < 0 || fill > 255) {
        HC_LOGE("UserData: the saved-account fill byte is not set");
        return false;
    }
    key.assign(128, uint8_t(fill));
    std::string second = common ? imei() : deviceText(&ICoreDelegate::getHallUniqueID);
    for (const std::string& id :
         {deviceText(&ICoreDelegate::getSystemId), second, imei(), std::string(uniqueId ? uniqueId : "")}) {
        for (size_t i = 0; i < id.size() && i < 128; ++i) key[i] = uint8_t(key[i] + uint8_t(id[i]));
    }
    for (size_t i = 0; i < 128; ++i) key[i] = uint8_t(key[i] + t[i]);
    std::fill(t.begin(), t.end(), 0);
    return true;
}

bool cipher(const Key& key, bool forward, const unsigned char* in, unsigned char* out) {
    const int flags = kEkrMethodAes | (forward ? kEkrDirForward : kEkrDirReverse);
    uint32_t outLen = 0;
    if (!CEncrypter::Encrypt(key.data(), 128, in, 32, nullptr, outLen, flags)) return false;
    std::vector<unsigned char> buf(outLen, 0);
    bool ok = CEncrypter::Encrypt(key.data(), 128, in, 32, buf.data(), outLen, flags) == 1;
    if (ok) memcpy(out, buf.data(), 32);
    std::fill(buf.begin(), buf.end(), 0);
    return ok;
}

bool encryptText(const Key& key, const char* text, unsigned char* out) {
    unsigned char plain[32] = {0};
    if (text) memcpy(plain, text, strnlen(text, 31));
    bool ok = cipher(key, true, plain, out);
    memset(plain, 0, sizeof(plain));
    return ok;
}

bool decryptText(const Key& key, char* out, const unsigned char* in) {
    unsigned char plain[32] = {0};
    bool ok = cipher(key, false, in, plain);
    plain[31] = 0;
    memcpy(out, plain, 32);
    memset(plain, 0, sizeof(plain));
    return ok;
}

bool readWhole(const std::string& path, std::string& out, bool& missing) {
    missing = false;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        missing = errno == ENOENT;
        return false;
    }
    out.clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// Writes a temporary file beside path and renames it over path.
bool writeWhole(const std::string& path, const std::string& bytes) {
    std::string tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = fflush(f) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    if (ok) ok = rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) remove(tmp.c_str());
    return ok;
}

bool stampFor(unsigned char* out) {
    std::string system = deviceText(&ICoreDelegate::getSystemId);
    if (system.empty()) return false;  // no device id: nothing can be verified
    Key key;
    return nameKey(key) && encryptText(key, system.c_str(), out);
}

Header headerOf(const std::string& bytes) {
    if (bytes.size() < UserData::kHeaderSize) return Header::Unusable;
    unsigned char stamp[32];
    if (!stampFor(stamp)) return Header::Unusable;
    return memcmp(stamp, bytes.data() + kStampOffset, 32) == 0 ? Header::Ok : Header::Foreign;
}

// Reads a file whose header is this device's; a verified foreign stamp deletes it. Any other failure
// (missing, unreadable, short, no device id, no keys) leaves the file alone.
bool openChecked(const std::string& path, std::string& bytes) {
    if (path.empty()) return false;
    bool missing = false;
    if (!readWhole(path, bytes, missing)) return false;
    Header h = headerOf(bytes);
    if (h == Header::Foreign) {
        HC_LOGW("UserData: removing a saved-account file of another device");
        remove(path.c_str());
    }
    return h == Header::Ok;
}

std::vector<_tagUSERLIST_USER20> recordsOf(const std::string& bytes) {
    std::vector<_tagUSERLIST_USER20> out;
    if (bytes.size() < UserData::kHeaderSize) return out;
    size_t n = (bytes.size() - UserData::kHeaderSize) / kRecord;  // a truncated tail is ignored
    out.resize(n);
    if (n) memcpy(out.data(), bytes.data() + UserData::kHeaderSize, n * kRecord);
    return out;
}

std::string fileOf(const std::string& header, const std::vector<_tagUSERLIST_USER20>& records) {
    std::string bytes = header;
    bytes.append(reinterpret_cast<const char*>(records.data()), records.size() * kRecord);
    return bytes;
}

// Reads the records of one file into out[count..], skipping names among out[0..skipBelow).
void readFile(const std::string& bytes, bool common, int skipBelow, int& count, int& lastUserId,
              _tagUSERLIST_USER20* out) {
    char last[32];
    if (!UserData::decryptName(last, reinterpret_cast<const unsigned char*>(bytes.data()) + kLastNameOffset))
        return;
    const int start = count;
    for (const _tagUSERLIST_USER20& rec : recordsOf(bytes)) {
        if (count > UserData::kMaxUsers - 1) break;
        char name[32];
        UserData::decryptName(name, rec.name);
        bool seen = false;
        for (int i = 0; i < skipBelow; ++i)
            if (strncmp(reinterpret_cast<const char*>(out[i].name), name, 32) == 0) seen = true;
        if (seen) continue;
        _tagUSERLIST_USER20& o = out[count];
        memset(&o, 0, sizeof(o));
        if (strcmp(name, last) == 0) lastUserId = rec.userId;
        char uid[32];
        UserData::decryptName(uid, rec.uniqueId);
        o.remember = rec.remember;
        if (rec.remember == 1) {
            char pwd[32];
            bool ok = common ? UserData::decryptCommonPWD(pwd, uid, rec.password)
                             : UserData::decryptPWD(pwd, uid, rec.password);
            std::string code = UserData::getMD5VerifyCode(pwd, uid);
            if (ok && code.size() == 32 && memcmp(code.data(), rec.verify, 32) == 0)
                memcpy(o.password, pwd, sizeof(pwd));
            else
                o.remember = 0;
            memset(pwd, 0, sizeof(pwd));
        }
        o.userId = rec.userId;
        o.weight = rec.weight;
        o.loginCount = rec.loginCount;
        memcpy(o.name, name, sizeof(name));
        ++count;
    }
    UserData::sortUserByWeight(count - start, out + start);
}

// Writes rec into one file; the private pass leaves its loginCount in rec for the common pass.
bool writeRecord(const std::string& path, _tagUSERLIST_USER20& rec, bool common) {
    std::string bytes;
    bool missing = false;
    if (!readWhole(path, bytes, missing) && !missing) return false;
    std::string header;
    if (bytes.size() < UserData::kHeaderSize) {
        header.assign(UserData::kHeaderSize, '\0');
        unsigned char stamp[32];
        if (!stampFor(stamp)) return false;
        memcpy(&header[kStampOffset], stamp, 32);
    } else {
        header = bytes.substr(0, UserData::kHeaderSize);
    }
    memcpy(&header[kLastNameOffset], rec.name, 32);
    std::vector<_tagUSERLIST_USER20> records = recordsOf(bytes);
    const int32_t runCount = engine::UserDefault::getInstance()->getIntegerForKey("mhall_run_count", 0);
    _tagUSERLIST_USER20 written = rec;
    bool found = false;
    for (_tagUSERLIST_USER20& r : records) {
        if (memcmp(r.name, rec.name, 32) != 0) continue;
        written.loginCount = r.loginCount + 1;
        written.weight = common ? r.weight + 1 : runCount;
        r = written;
        found = true;
        break;
    }
    if (!found) {
        written.weight = common ? 1 : runCount;  // a new account in the common file: 0 + 1
        if (records.size() >= static_cast<size_t>(UserData::kMaxUsers))
            UserData::deleteLowestWeightUser(records);
        records.push_back(written);
    }
    if (!common) rec.loginCount = written.loginCount;
    return writeWhole(path, fileOf(header, records));
}

bool deleteFrom(const std::string& path, const unsigned char* encName) {
    std::string bytes;
    bool missing = false;
    if (path.empty() || !readWhole(path, bytes, missing) || bytes.size() < UserData::kHeaderSize)
        return false;
    std::vector<_tagUSERLIST_USER20> records = recordsOf(bytes);
    for (size_t i = 0; i < records.size(); ++i) {
        if (memcmp(records[i].name, encName, 32) != 0) continue;
        records.erase(records.begin() + static_cast<long>(i));
        return writeWhole(path, fileOf(bytes.substr(0, UserData::kHeaderSize), records));
    }
    return false;
}

const char* orEmpty(const char* s) {
    return s ? s : "";
}

}  // namespace

std::string UserData::privatePath() {
    return engine::FileUtils::getInstance()->getWritablePath() + kPrivateFile;
}

bool UserData::encryptName(const char* text, unsigned char* out) {
    Key key;
    return nameKey(key) && encryptText(key, text, out);
}

bool UserData::decryptName(char* out, const unsigned char* in) {
    Key key;
    if (!nameKey(key)) {
        memset(out, 0, 32);
        return false;
    }
    return decryptText(key, out, in);
}

bool UserData::encryptPWD(const char* password, const char* uniqueId, unsigned char* out) {
    Key key;
    return passwordKey(false, uniqueId, key) && encryptText(key, password, out);
}

bool UserData::decryptPWD(char* out, const char* uniqueId, const unsigned char* in) {
    Key key;
    memset(out, 0, 32);
    return passwordKey(false, uniqueId, key) && decryptText(key, out, in);
}

bool UserData::encryptCommonPWD(const char* password, const char* uniqueId, unsigned char* out) {
    Key key;
    return passwordKey(true, uniqueId, key) && encryptText(key, password, out);
}

bool UserData::decryptCommonPWD(char* out, const char* uniqueId, const unsigned char* in) {
    Key key;
    memset(out, 0, 32);
    return passwordKey(true, uniqueId, key) && decryptText(key, out, in);
}

bool UserData::decryptInfoFromQmr(char* out, const unsigned char* in) {
    memset(out, 0, 32);
    Key key = engine::Settings::instance().getBytes("launcher_credentials_key");
    if (key.size() != 128) {
        HC_LOGE("UserData::decryptInfoFromQmr: the launcher key is not set");
        return false;
    }
    return decryptText(key, out, in);
}

bool UserData::checkUSLHeader(const char* path) {
    std::string bytes;
    bool missing = false;
    return path && readWhole(path, bytes, missing) && headerOf(bytes) == Header::Ok;
}

std::string UserData::getMD5VerifyCode(const char* password, const char* uniqueId) {
    std::vector<uint8_t> s = engine::Settings::instance().getBytes("saved_account_md5_state");
    if (s.size() != 16) {
        HC_LOGE("UserData: the verify-code state is not set");
        return std::string();
    }
    uint32_t state[4];
    for (int i = 0; i < 4; ++i)
        state[i] = uint32_t(s[4 * i]) | uint32_t(s[4 * i + 1]) << 8 | uint32_t(s[4 * i + 2]) << 16 |
                   uint32_t(s[4 * i + 3]) << 24;
    std::string id = imei();
    MD5_CTX ctx;
    EkrMD5Init(&ctx, state);
    for (const char* part : {orEmpty(uniqueId), id.c_str(), orEmpty(password)})
        EkrMD5Update(&ctx, reinterpret_cast<const unsigned char*>(part), static_cast<unsigned>(strlen(part)));
    EkrMD5Final(&ctx);
    return to_hex(ctx.digest, 16);
}

std::string UserData::getPwdCode() {
    return imei();
}

void UserData::sortUserByWeight(int n, _tagUSERLIST_USER20* records) {
    for (int i = 0; i < n; ++i) {
        int best = i;
        for (int j = i + 1; j < n; ++j) {
            const _tagUSERLIST_USER20& a = records[j];
            const _tagUSERLIST_USER20& b = records[best];
            if (a.weight > b.weight || (a.weight == b.weight && a.loginCount > b.loginCount)) best = j;
        }
        if (best != i) std::swap(records[i], records[best]);
    }
}

void UserData::deleteLowestWeightUser(std::vector<_tagUSERLIST_USER20>& records) {
    if (records.empty()) return;
    size_t low = 0;
    for (size_t j = 1; j < records.size(); ++j) {
        const _tagUSERLIST_USER20& a = records[j];
        const _tagUSERLIST_USER20& b = records[low];
        if (a.weight < b.weight || (a.weight == b.weight && a.loginCount < b.loginCount)) low = j;
    }
    records.erase(records.begin() + static_cast<long>(low));
}

bool UserData::createDirectory(const char* path) {
    if (!path) return false;
    if (mkdir(path, 0777) == 0) return true;
    struct stat st;
    return errno == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool UserData::copyFile(const char* from, const char* to) {
    std::string bytes;
    bool missing = false;
    if (!from || !to || !readWhole(from, bytes, missing) || bytes.empty()) return false;
    return writeWhole(to, bytes);
}

void UserData::getUserList20(int& count, int& lastUserId, _tagUSERLIST_USER20* out) {
    if (!out) return;
    CoreImpl* core = CoreImpl::sharedCoreImpl();
    std::string bytes;
    if (!openChecked(orEmpty(core->getCommonUslPath()), bytes)) {
        bytes.clear();
        if (!openChecked(orEmpty(core->getBackupCommonUslPath()), bytes)) bytes.clear();
    }
    if (bytes.size() >= kHeaderSize) {
        count = 0;
        readFile(bytes, true, 0, count, lastUserId, out);
    }
    if (openChecked(privatePath(), bytes)) readFile(bytes, false, count, count, lastUserId, out);
}

bool UserData::saveUserList20(const char* name, int userId, bool remember, const char* password) {
    _tagUSERLIST_USER20 rec;
    memset(&rec, 0, sizeof(rec));
    if (!encryptName(name, rec.name)) return false;
    rec.userId = userId;
    rec.remember = remember ? 1 : 0;
    auto keep = [&](bool common) {
        char uid[32] = {0};
        if (!EkrCreateUniqueID(uid)) return false;
        bool ok = encryptName(uid, rec.uniqueId) && (common ? encryptCommonPWD(password, uid, rec.password)
                                                            : encryptPWD(password, uid, rec.password));
        std::string code = getMD5VerifyCode(password, uid);
        if (code.size() == 32) memcpy(rec.verify, code.data(), 32);
        return ok && code.size() == 32;
    };
    if (remember && !keep(false)) return false;
    writeRecord(privatePath(), rec, false);

    CoreImpl* core = CoreImpl::sharedCoreImpl();
    if (remember && !keep(true)) return false;
    createDirectory(core->getCommonFilePath());
    createDirectory(core->getBackupCommonFilePath());
    std::string common = orEmpty(core->getCommonUslPath());
    if (common.empty() || !writeRecord(common, rec, true)) return false;
    return copyFile(common.c_str(), core->getBackupCommonUslPath());
}

void UserData::deleteUser(const char* name) {
    unsigned char enc[32];
    if (!encryptName(name, enc)) return;
    CoreImpl* core = CoreImpl::sharedCoreImpl();
    std::string common = orEmpty(core->getCommonUslPath());
    if (deleteFrom(common, enc)) copyFile(common.c_str(), core->getBackupCommonUslPath());
    deleteFrom(privatePath(), enc);
}

bool UserData::getLastUserNameInCommonFile(char* out) {
    if (!out) return false;
    std::string bytes;
    bool missing = false;
    const char* path = CoreImpl::sharedCoreImpl()->getCommonUslPath();
    if (!path || !readWhole(path, bytes, missing) || headerOf(bytes) != Header::Ok) return false;
    return decryptName(out, reinterpret_cast<const unsigned char*>(bytes.data()) + kLastNameOffset);
}

bool UserData::getLastUserName(char* out) {
    if (getLastUserNameInCommonFile(out)) return true;
    std::string bytes;
    bool missing = false;
    if (!out || !readWhole(privatePath(), bytes, missing) || headerOf(bytes) != Header::Ok) return false;
    return decryptName(out, reinterpret_cast<const unsigned char*>(bytes.data()) + kLastNameOffset);
}

bool UserData::findUserInFile(const char* name) {
    unsigned char enc[32];
    std::string bytes;
    bool missing = false;
    if (!encryptName(name, enc) || !readWhole(privatePath(), bytes, missing)) return false;
    for (const _tagUSERLIST_USER20& r : recordsOf(bytes))
        if (memcmp(r.name, enc, 32) == 0) return true;
    return false;
}

bool UserData::readUserFromList(_tagUSERLIST_USER20* record) {
    std::string bytes;
    bool missing = false;
    if (!record || !readWhole(privatePath(), bytes, missing)) return false;
    for (const _tagUSERLIST_USER20& r : recordsOf(bytes)) {
        if (memcmp(r.name, record->name, 32) != 0) continue;
        *record = r;
        return true;
    }
    return false;
}

bool UserData::saveOneUserList20(const _tagUSERLIST_USER20* record) {
    if (!record) return false;
    std::string bytes;
    bool missing = false;
    if (!readWhole(privatePath(), bytes, missing) && !missing) return false;
    std::string header;
    if (bytes.size() < kHeaderSize) {
        header.assign(kHeaderSize, '\0');
        unsigned char stamp[32];
        if (!stampFor(stamp)) return false;
        memcpy(&header[kStampOffset], stamp, 32);
    } else {
        header = bytes.substr(0, kHeaderSize);
    }
    std::vector<_tagUSERLIST_USER20> records = recordsOf(bytes);
    records.push_back(*record);
    return writeWhole(privatePath(), fileOf(header, records));
}

bool UserData::saveUserListHeader20(const char* name) {
    std::string header(kHeaderSize, '\0');
    unsigned char stamp[32];
    unsigned char last[32];
    if (!stampFor(stamp) || !encryptName(name, last)) return false;
    memcpy(&header[kStampOffset], stamp, 32);
    memcpy(&header[kLastNameOffset], last, 32);
    return writeWhole(privatePath(), header);
}

/*
 * Stores the accounts that have logged on in a private file and in a common file with a backup,
 * which several applications share. A write reads the file, judges its header stamp, turns it into
 * Contents, changes the records in memory and writes the whole file back; the common file goes
 * through this under a lock in changeCommon. Names, ids and passwords are enciphered as 32-byte
 * blocks under keys mixed from the settings and the device's answers, and records are matched by
 * their enciphered names. getUserList20 merges both files, the common one first.
 */
#include "hall/core/UserData.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hall/core/CoreImpl.h"
#include "hall/core/ICoreDelegate.h"
#include "network/util/CEncrypter.h"
#include "network/util/HexText.h"
#include "network/util/MD5.h"
#include "network/util/RandomText.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/UserDefault.h"

const char* const UserData::kPrivateFile = "vrkt_an.usl";

namespace {

constexpr size_t kRecord = sizeof(_tagUSERLIST_USER20);
// The 32-byte stamp fills bytes 64 to 95; the last user's enciphered name follows directly at 96.
constexpr size_t kStampOffset = 64;
constexpr size_t kLastNameOffset = 96;

using Key = std::vector<uint8_t>;

ICoreDelegate* device() {
    return CoreImpl::sharedCoreImpl()->getDelegate();
}

// op selects which answer to ask for. At most 32 characters are kept, and without a delegate the
// answer is an empty text.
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
    // Exactly 256 bytes, because both halves are used: passwordKey takes the first 128 and nameKey
    // the last 128.
    if (out.size() == 256) return true;
    HC_LOGE("UserData: the saved-account key table is not set");
    return false;
}

// Adds the IMEI, repeated to cover 128 bytes, to the table's second half. With a 15-character IMEI
// the loop stops at nine copies, 135 bytes, of which 128 are used. An empty IMEI leaves the half
// as it is; the test is needed because the loop would never end. Sums wrap at 256, so 200 + 57
// gives 1.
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
    // The common key leaves out the hall's unique id and takes the IMEI twice instead: an IMEI
    // that starts with '3' (51) adds 102 to the first byte. Passwords already saved can be read
    // only while this mix stays the same.
    std::string second = common ? imei() : deviceText(&ICoreDelegate::getHallUniqueID);
    for (const std::string& id :
         {deviceText(&ICoreDelegate::getSystemId), second, imei(), std::string(uniqueId ? uniqueId : "")}) {
        for (size_t i = 0; i < id.size() && i < 128; ++i) key[i] = uint8_t(key[i] + uint8_t(id[i]));
    }
    for (size_t i = 0; i < 128; ++i) key[i] = uint8_t(key[i] + t[i]);
    std::fill(t.begin(), t.end(), 0);
    return true;
}

// Works on exactly 32 bytes. The first call asks for the output size and the second does the work;
// out stays untouched on failure.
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

// Keeps at most 31 characters and fills the rest with zeros, so equal names make equal blocks and
// can be found by their bytes. A 40-character name is stored, and later matched, by its first 31
// characters. Null is treated as an empty text.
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
    // A wrong key can leave arbitrary bytes here, so the last one is forced to zero before the
    // block is used as a string. After a failed call the block is still all zeros, and out becomes
    // an empty text.
    plain[31] = 0;
    memcpy(out, plain, 32);
    memset(plain, 0, sizeof(plain));
    return ok;
}

enum class Read { Ok, Missing, Failed };

Read readWhole(const std::string& path, std::string& out) {
    out.clear();
    FILE* f = fopen(path.c_str(), "rb");
    // Only a file that does not exist counts as missing. Other errors must stay apart from it,
    // since a missing file may be created anew while a failed one is left alone.
    if (!f) return errno == ENOENT ? Read::Missing : Read::Failed;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok ? Read::Ok : Read::Failed;
}

bool writeWhole(const std::string& path, const std::string& bytes) {
    return engine::FileUtils::getInstance()->writeFile(path, bytes);
}

// The stamp is the system id enciphered under the IMEI-based name key, so it depends on both
// answers. False means that no key could be made.
bool stampFor(unsigned char* out) {
    // An empty system id (the Java side has no answer) stamps like any other text.
    std::string system = deviceText(&ICoreDelegate::getSystemId);
    Key key;
    return nameKey(key) && encryptText(key, system.c_str(), out);
}

// Mine: stamped with today's answers. Empty: missing or shorter than a header, so it holds no account
// and may be replaced. Unreadable: anything else (another stamp, a read error, no keys). Nothing in a
// file proves that it came from another device: the stamp is enciphered under a key of the IMEI, and
// both the IMEI and the system id answers can change on one device (a permission revoked, an update)
// and come back. So an unreadable file is never deleted or written over; it becomes readable again
// when the answers it was made with return.
enum class Header { Mine, Empty, Unreadable };

Header headerOf(const std::string& bytes) {
    // The size is tested before the stamp, so a missing file is Empty even when no keys are set.
    if (bytes.size() < UserData::kHeaderSize) return Header::Empty;
    unsigned char stamp[32];
    if (!stampFor(stamp)) return Header::Unreadable;
    return memcmp(stamp, bytes.data() + kStampOffset, 32) == 0 ? Header::Mine : Header::Unreadable;
}

std::vector<_tagUSERLIST_USER20> recordsOf(const std::string& bytes) {
    std::vector<_tagUSERLIST_USER20> out;
    if (bytes.size() < UserData::kHeaderSize) return out;
    size_t n = (bytes.size() - UserData::kHeaderSize) / kRecord;  // a truncated tail is ignored
    out.resize(n);
    // Copied rather than cast, because the bytes of a string need not be aligned for the record
    // type.
    if (n) memcpy(out.data(), bytes.data() + UserData::kHeaderSize, n * kRecord);
    return out;
}

// One saved-account file as read now.
struct UslFile {
    Header header = Header::Empty;
    std::string bytes;
    // Mine, and nothing cut from its end.
    bool whole() const {
        // Mine guarantees at least a full header, so that test must come before the subtraction. A
        // header, two records and 10 further bytes are not whole.
        return header == Header::Mine && (bytes.size() - UserData::kHeaderSize) % kRecord == 0;
    }
};

UslFile readUsl(const std::string& path) {
    UslFile f;
    if (path.empty()) return f;
    Read r = readWhole(path, f.bytes);
    if (r == Read::Failed) {
        // A read that broke off may have left part of the file in bytes; this value keeps it from
        // being taken as the full contents.
        f.header = Header::Unreadable;
    } else {
        if (r == Read::Missing) f.bytes.clear();
        f.header = headerOf(f.bytes);
    }
    return f;
}

std::string fileOf(const std::string& header, const std::vector<_tagUSERLIST_USER20>& records) {
    std::string bytes = header;
    // Records go out as their bytes in memory, so the layout of _tagUSERLIST_USER20 is the file
    // format.
    bytes.append(reinterpret_cast<const char*>(records.data()), records.size() * kRecord);
    return bytes;
}

// The header and records a write starts from, or false when the file must be left alone.
struct Contents {
    std::string header;
    std::vector<_tagUSERLIST_USER20> records;
};

bool freshContents(Contents& c) {
    // All zeros except for the stamp set below; putRecord or saveUserListHeader20 fills in the
    // last name.
    c.header.assign(UserData::kHeaderSize, '\0');
    c.records.clear();
    unsigned char stamp[32];
    if (!stampFor(stamp)) return false;
    memcpy(&c.header[kStampOffset], stamp, 32);
    return true;
}

bool contentsOf(const UslFile& f, Contents& c) {
    if (f.header == Header::Unreadable) return false;
    if (f.header == Header::Empty) return freshContents(c);
    // The header is taken over as read, so bytes that this code does not interpret survive the
    // rewrite.
    c.header = f.bytes.substr(0, UserData::kHeaderSize);
    c.records = recordsOf(f.bytes);
    return true;
}

bool hasName(const std::vector<_tagUSERLIST_USER20>& records, const uint8_t* encName) {
    for (const _tagUSERLIST_USER20& r : records)
        if (memcmp(r.name, encName, 32) == 0) return true;
    return false;
}

// The common file's contents, mended from the backup when the common file was cut short: the whole
// records of both, the common file's first.
bool commonContents(const UslFile& common, const UslFile& backup, Contents& c) {
    // These cases need no merge: the common file is complete, it must be left alone, or the backup
    // has no matching stamp.
    if (common.whole() || common.header == Header::Unreadable || backup.header != Header::Mine)
        return contentsOf(common, c);
    // The lock may just have created the common file empty; the backup then restores its accounts.
    if (common.header == Header::Empty) return contentsOf(backup, c);
    if (!contentsOf(common, c)) return false;
    for (const _tagUSERLIST_USER20& r : recordsOf(backup.bytes)) {
        if (c.records.size() >= static_cast<size_t>(UserData::kMaxUsers)) break;
        // For a name in both files the common file's record stays. If the common file was cut
        // after A and B and the backup holds A, B and C, only C is added.
        if (!hasName(c.records, r.name)) c.records.push_back(r);
    }
    return true;
}

// Writers of the common file hold an advisory lock on it: every hall application of the maker on the
// device may write it at the same time. The lock is taken on the file itself; a writer that waited on
// a file another one has meanwhile renamed over takes the lock again on the new one.
class CommonFileLock {
public:
    explicit CommonFileLock(const std::string& path, bool create) {
        if (path.empty()) return;
        for (int attempt = 0; attempt < 64; ++attempt) {
            // flock needs no write access, so opening read-only is enough. With create, a missing
            // file is made empty so that there is something to lock; readUsl then reports it as
            // Empty.
            int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
            if (fd < 0) return;
            int rc;
            // A signal can interrupt the wait, and only in that case is the call repeated.
            while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
            struct stat held, now;
            // Device and inode tell whether the path still names the locked file. If another
            // writer has replaced it, this lock guards a file that the path no longer reaches, so
            // it is dropped and the next attempt opens the new one. After 64 such attempts held()
            // stays false.
            if (rc == 0 && ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 &&
                held.st_ino == now.st_ino && held.st_dev == now.st_dev) {
                fd_ = fd;
                return;
            }
            ::close(fd);
            if (rc != 0) return;
        }
    }
    ~CommonFileLock() {
        // Closing the descriptor releases the lock.
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time and release the lock while the other
    // object still counts on it.
    CommonFileLock(const CommonFileLock&) = delete;
    CommonFileLock& operator=(const CommonFileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Reads the records of one file into out[count..], skipping names among out[0..skipBelow).
void readFile(const std::string& bytes, bool common, int skipBelow, int& count, int& lastUserId,
              _tagUSERLIST_USER20* out) {
    // out receives names and passwords as plain text, while the records in bytes stay enciphered.
    // If the header's last name cannot be deciphered, nothing is added and count stays as it was.
    char last[32];
    if (!UserData::decryptName(last, reinterpret_cast<const unsigned char*>(bytes.data()) + kLastNameOffset))
        return;
    const int start = count;
    for (const _tagUSERLIST_USER20& rec : recordsOf(bytes)) {
        // Limits both files together to kMaxUsers entries; out must have room for that many.
        if (count > UserData::kMaxUsers - 1) break;
        char name[32];
        UserData::decryptName(name, rec.name);
        bool seen = false;
        // Entries already in out are deciphered, hence the text comparison. skipBelow was fixed
        // before this file's records were added, so they are not compared with one another.
        for (int i = 0; i < skipBelow; ++i)
            if (strncmp(reinterpret_cast<const char*>(out[i].name), name, 32) == 0) seen = true;
        if (seen) continue;
        _tagUSERLIST_USER20& o = out[count];
        memset(&o, 0, sizeof(o));
        // lastUserId changes only when the header's last name is among the records taken;
        // otherwise the value from the caller or from the common pass stays.
        if (strcmp(name, last) == 0) lastUserId = rec.userId;
        char uid[32];
        UserData::decryptName(uid, rec.uniqueId);
        o.remember = rec.remember;
        if (rec.remember == 1) {
            char pwd[32];
            // The password must decipher and its code must match the stored one. A mismatch, for
            // instance when a private record was saved under another hall unique id, keeps the
            // account but drops its password and the remember mark.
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
    // Sorts only what this call added, so accounts from the common file stay ahead of the private
    // ones.
    UserData::sortUserByWeight(count - start, out + start);
}

// Puts rec into the contents of one file; the private pass leaves its loginCount in rec for the
// common pass.
void putRecord(Contents& c, _tagUSERLIST_USER20& rec, bool common) {
    memcpy(&c.header[kLastNameOffset], rec.name, 32);
    // Private weights are set to this stored counter, while common weights grow by one with each
    // save. With a counter of 12, a private record gets weight 12; a common record with weight 4
    // and login count 7 goes to 5 and 8.
    const int32_t runCount = engine::UserDefault::getInstance()->getIntegerForKey("mhall_run_count", 0);
    _tagUSERLIST_USER20 written = rec;
    bool found = false;
    for (_tagUSERLIST_USER20& r : c.records) {
        if (memcmp(r.name, rec.name, 32) != 0) continue;
        written.loginCount = r.loginCount + 1;
        written.weight = common ? r.weight + 1 : runCount;
        r = written;
        found = true;
        break;
    }
    if (!found) {
        written.weight = common ? 1 : runCount;  // a new account in the common file: 0 + 1
        // Makes room before the record is added, so a list of kMaxUsers accounts keeps its size.
        if (c.records.size() >= static_cast<size_t>(UserData::kMaxUsers))
            UserData::deleteLowestWeightUser(c.records);
        c.records.push_back(written);
    }
    // Through this an account that is new to the common file starts there with the private login
    // count.
    if (!common) rec.loginCount = written.loginCount;
}

// The false for an absent name keeps changeCommon from rewriting the file without a change.
bool removeRecord(Contents& c, const unsigned char* encName) {
    for (size_t i = 0; i < c.records.size(); ++i) {
        if (memcmp(c.records[i].name, encName, 32) != 0) continue;
        c.records.erase(c.records.begin() + static_cast<long>(i));
        return true;
    }
    return false;
}

// Changes the common file under its lock, then refreshes the backup from what was written (a whole
// file). change returns false when there is nothing to write. The result is the backup's write.
// Without create, a missing common file is left missing.
template <typename Change>
bool changeCommon(bool create, Change change) {
    CoreImpl* core = CoreImpl::sharedCoreImpl();
    const std::string commonPath = core->getCommonUslPath() ? core->getCommonUslPath() : "";
    const std::string backupPath = core->getBackupCommonUslPath() ? core->getBackupCommonUslPath() : "";
    if (commonPath.empty()) return false;
    // Taken before the read and held until the function returns, so no other holder of the lock
    // can change the file between reading and writing. The backup is written under the same lock.
    CommonFileLock lock(commonPath, create);
    if (!lock.held()) return false;
    UslFile common = readUsl(commonPath);
    UslFile backup = readUsl(backupPath);
    Contents c;
    if (!commonContents(common, backup, c) || !change(c)) return false;
    const std::string bytes = fileOf(c.header, c.records);
    if (!writeWhole(commonPath, bytes)) return false;
    // The common file is already written at this point, so a false result does not mean that
    // nothing changed.
    if (backupPath.empty() || backup.header == Header::Unreadable) return false;
    return writeWhole(backupPath, bytes);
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
        // Callers such as readFile go on without testing the result, so out must hold a terminated
        // text even without a key.
        memset(out, 0, 32);
        return false;
    }
    return decryptText(key, out, in);
}

// uniqueId is part of the key: the password can be read back only with the same text, which is why
// the record stores it, enciphered as a name.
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
    // This key is used as it stands, with no device answer mixed in, and must be exactly 128 bytes
    // long.
    Key key = engine::Settings::instance().getBytes("launcher_credentials_key");
    if (key.size() != 128) {
        HC_LOGE("UserData::decryptInfoFromQmr: the launcher key is not set");
        return false;
    }
    return decryptText(key, out, in);
}

bool UserData::checkUSLHeader(const char* path) {
    return path && readUsl(path).header == Header::Mine;
}

std::string UserData::getMD5VerifyCode(const char* password, const char* uniqueId) {
    std::vector<uint8_t> s = engine::Settings::instance().getBytes("saved_account_md5_state");
    if (s.size() != 16) {
        HC_LOGE("UserData: the verify-code state is not set");
        return std::string();
    }
    // The hash starts from these four words instead of MD5's standard ones. Each is read low byte
    // first: the bytes 1, 2, 3, 4 give 0x04030201.
    uint32_t state[4];
    for (int i = 0; i < 4; ++i)
        state[i] = uint32_t(s[4 * i]) | uint32_t(s[4 * i + 1]) << 8 | uint32_t(s[4 * i + 2]) << 16 |
                   uint32_t(s[4 * i + 3]) << 24;
    std::string id = imei();
    MD5_CTX ctx;
    EkrMD5Init(&ctx, state);
    // The order of id, IMEI and password must stay fixed, or codes saved earlier no longer match.
    // The 16-byte digest becomes 32 hex characters, the length that callers test before they use
    // the code.
    for (const char* part : {orEmpty(uniqueId), id.c_str(), orEmpty(password)})
        EkrMD5Update(&ctx, reinterpret_cast<const unsigned char*>(part), static_cast<unsigned>(strlen(part)));
    EkrMD5Final(&ctx);
    return to_hex(ctx.digest, 16);
}

std::string UserData::getPwdCode() {
    return imei();
}

// Selection sort, highest weight first, with ties decided by the higher login count. Weight and
// login count pairs (5,1), (5,3), (9,0) end up as (9,0), (5,3), (5,1).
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
        // The reverse of the order in sortUserByWeight; among full ties the first in the list is
        // removed.
        if (a.weight < b.weight || (a.weight == b.weight && a.loginCount < b.loginCount)) low = j;
    }
    records.erase(records.begin() + static_cast<long>(low));
}

bool UserData::createDirectory(const char* path) {
    if (!path) return false;
    // Creates only the last folder of the path. An existing folder counts as success, a plain file
    // of that name does not.
    if (mkdir(path, 0777) == 0) return true;
    struct stat st;
    return errno == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool UserData::copyFile(const char* from, const char* to) {
    std::string bytes;
    // An empty source is refused, so it cannot replace a filled target.
    if (!from || !to || readWhole(from, bytes) != Read::Ok || bytes.empty()) return false;
    return writeWhole(to, bytes);
}

// count and lastUserId go in as well as out. Only a usable common file resets count to 0;
// otherwise private accounts are placed from the value passed in, so the caller must set both
// beforehand.
void UserData::getUserList20(int& count, int& lastUserId, _tagUSERLIST_USER20* out) {
    if (!out) return;
    CoreImpl* core = CoreImpl::sharedCoreImpl();
    // The common file when it reads whole, else a whole backup, else what is left of either.
    UslFile common = readUsl(orEmpty(core->getCommonUslPath()));
    UslFile backup;
    if (!common.whole()) {
        backup = readUsl(orEmpty(core->getBackupCommonUslPath()));
        // When both files are cut short, the common one is kept as long as its stamp matches.
        if (backup.whole() || common.header != Header::Mine) common = backup;
    }
    if (common.header == Header::Mine) {
        count = 0;
        readFile(common.bytes, true, 0, count, lastUserId, out);
    }
    UslFile own = readUsl(privatePath());
    // count is passed twice: by value as the fixed limit of the duplicate check, and by reference
    // as the place to append.
    if (own.header == Header::Mine) readFile(own.bytes, false, count, count, lastUserId, out);
}

bool UserData::saveUserList20(const char* name, int userId, bool remember, const char* password) {
    _tagUSERLIST_USER20 rec;
    memset(&rec, 0, sizeof(rec));
    if (!encryptName(name, rec.name)) return false;
    rec.userId = userId;
    rec.remember = remember ? 1 : 0;
    // Each pass draws a new unique id and enciphers the password with the key of its own file, so
    // the private and the common record carry different ids, blocks and codes for one password.
    // Without remember these fields stay zero.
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
    Contents own;
    // An unreadable private file is skipped, and the result of its write is not looked at. The
    // common file is updated either way, and the return value speaks for that part.
    if (contentsOf(readUsl(privatePath()), own)) {
        putRecord(own, rec, false);
        writeWhole(privatePath(), fileOf(own.header, own.records));
    }

    CoreImpl* core = CoreImpl::sharedCoreImpl();
    if (remember && !keep(true)) return false;
    // The folders must exist before changeCommon opens the file to lock it.
    createDirectory(core->getCommonFilePath());
    createDirectory(core->getBackupCommonFilePath());
    return changeCommon(true, [&](Contents& c) {
        putRecord(c, rec, true);
        return true;
    });
}

void UserData::deleteUser(const char* name) {
    unsigned char enc[32];
    if (!encryptName(name, enc)) return;
    // Passing false keeps a missing common file from being created just to delete from it.
    changeCommon(false, [&](Contents& c) { return removeRecord(c, enc); });
    UslFile own = readUsl(privatePath());
    Contents c;
    if (own.header == Header::Mine && contentsOf(own, c) && removeRecord(c, enc))
        writeWhole(privatePath(), fileOf(c.header, c.records));
}

void UserData::removeInterruptedWrites() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->removeTemporariesOf(privatePath());
    CoreImpl* core = CoreImpl::sharedCoreImpl();
    const std::string common = orEmpty(core->getCommonUslPath());
    if (common.empty()) return;
    // Another application may be writing the shared files: only under the lock of their writers.
    struct stat st;
    CommonFileLock lock(common, false);
    // When the file exists but could not be locked, another writer may be at work and its
    // temporaries are left alone. When the common file does not exist there is nothing to lock,
    // and leftovers are still removed.
    if (!lock.held() && ::stat(common.c_str(), &st) == 0) return;
    files->removeTemporariesOf(common);
    const std::string backup = orEmpty(core->getBackupCommonUslPath());
    if (!backup.empty()) files->removeTemporariesOf(backup);
}

bool UserData::getLastUserNameInCommonFile(char* out) {
    if (!out) return false;
    UslFile f = readUsl(orEmpty(CoreImpl::sharedCoreImpl()->getCommonUslPath()));
    if (f.header != Header::Mine) return false;
    return decryptName(out, reinterpret_cast<const unsigned char*>(f.bytes.data()) + kLastNameOffset);
}

bool UserData::getLastUserName(char* out) {
    // The common file is asked first; the private one serves only when that gives no name.
    if (getLastUserNameInCommonFile(out)) return true;
    if (!out) return false;
    UslFile f = readUsl(privatePath());
    if (f.header != Header::Mine) return false;
    return decryptName(out, reinterpret_cast<const unsigned char*>(f.bytes.data()) + kLastNameOffset);
}

bool UserData::findUserInFile(const char* name) {
    unsigned char enc[32];
    std::string bytes;
    // The stamp is not checked here; the match rests on the enciphered name alone, which needs the
    // same name key as when the record was saved.
    if (!encryptName(name, enc) || readWhole(privatePath(), bytes) != Read::Ok) return false;
    for (const _tagUSERLIST_USER20& r : recordsOf(bytes))
        if (memcmp(r.name, enc, 32) == 0) return true;
    return false;
}

bool UserData::readUserFromList(_tagUSERLIST_USER20* record) {
    std::string bytes;
    if (!record || readWhole(privatePath(), bytes) != Read::Ok) return false;
    for (const _tagUSERLIST_USER20& r : recordsOf(bytes)) {
        // The caller passes the name already enciphered and gets the whole record back as stored,
        // with its texts still enciphered.
        if (memcmp(r.name, record->name, 32) != 0) continue;
        *record = r;
        return true;
    }
    return false;
}

bool UserData::saveOneUserList20(const _tagUSERLIST_USER20* record) {
    Contents c;
    if (!record || !contentsOf(readUsl(privatePath()), c)) return false;
    // Added as given, so the caller must have enciphered its texts already.
    c.records.push_back(*record);
    return writeWhole(privatePath(), fileOf(c.header, c.records));
}

bool UserData::saveUserListHeader20(const char* name) {
    Contents c;
    // Starts from a fresh header and writes it alone, which drops the records saved so far; an
    // unreadable file is left as it is.
    if (readUsl(privatePath()).header == Header::Unreadable || !freshContents(c)) return false;
    unsigned char last[32];
    if (!encryptName(name, last)) return false;
    memcpy(&c.header[kLastNameOffset], last, 32);
    return writeWhole(privatePath(), c.header);
}

// Local rules of the hall protocol client: typed names and passwords, the hall version decision and
// the safe-box key answer.

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "hall/core/BaseGameConfig.h"
#include "hall/core/Charset.h"
#include "hall/core/CoreImpl.h"
#include "hall/core/ICoreDelegate.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/ServerLists.h"
#include "hall/core/StringUtils.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"

namespace {

const char* const kShortList = " %*`'\"";
// Holds all of kShortList and more. The underscore is absent, so checkSignUpName and checkUserName
// test it separately.
const char* const kLongList = " !@#$%^~&*`'.,:;\"/\\|?<>()[]{}+-=";

// Compared with the whole password, case included. "123456" has six different characters and only
// this list stops it.
const char* const kGuessable[] = {
    "123456",    "1234567",    "12345678",  "123456789", "1234567890", "654321",   "7654321", "87654321",
    "987654321", "0123456789", "121212",    "112233",    "123123",     "332211",   "abcdef",  "abcdefg",
    "aabbcc",    "aaabbbccc",  "111222333", "123321",    "12341234",   "abcdabcd",
};

// strchr also finds the list's terminating zero, so without the first test a zero byte would count
// as listed.
bool inList(const char* list, unsigned char c) {
    return c != 0 && strchr(list, c) != nullptr;
}

// Every byte of the typed text: names are typed in UTF-8, where the listed ASCII characters never
// occur inside a multi-byte character.
bool typedHas(const char* typed, const char* list, bool controls) {
    // The bytes must be unsigned: as signed values, those of multi-byte characters would be
    // negative and pass for control characters. Null text is read as empty.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(typed ? typed : ""); *p; ++p) {
        if (inList(list, *p)) return true;
        if (controls && *p < 32) return true;
    }
    return false;
}

// Character starts of a GBK text: a lead byte 0x81..0xFE takes the next byte with it.
template <class F>
void forEachGbkChar(const std::string& s, F f) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A lead byte at the very end counts as one byte, so the step never passes the end. For
        // 0xB0 0x5F the step is 2, and the second byte is not taken for an underscore.
        size_t n = (c >= 0x81 && c <= 0xFE && i + 1 < s.size()) ? 2 : 1;
        if (!f(i, n)) return;
        i += n;
    }
}

// True when needle occurs in hay starting at a character boundary.
bool gbkContains(const std::string& hay, const std::string& needle) {
    if (needle.empty()) return false;
    bool found = false;
    forEachGbkChar(hay, [&](size_t i, size_t) {
        // compare stops at the end of hay, so a needle longer than the rest is simply unequal. In
        // B0 A1 B0 A2 the needle A1 B0 is not found, as it starts inside a character.
        if (hay.compare(i, needle.size(), needle) == 0) found = true;
        return !found;
    });
    return found;
}

bool gbkHasSingle(const std::string& s, unsigned char wanted, bool controls) {
    bool hit = false;
    forEachGbkChar(s, [&](size_t i, size_t n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (n == 1 && (c == wanted || (controls && c >= 1 && c <= 31))) hit = true;
        return !hit;
    });
    return hit;
}

bool gbkStartsOrEndsWith(const std::string& s, char c) {
    if (s.empty()) return false;
    if (s[0] == c) return true;
    size_t lastStart = 0, lastSize = 0;
    forEachGbkChar(s, [&](size_t i, size_t n) {
        lastStart = i;
        lastSize = n;
        return true;
    });
    // A final 0x5F after a lead byte belongs to a two-byte character and is no underscore, hence
    // the size test.
    return lastSize == 1 && s[lastStart] == c;
}

std::string text(const char* key) {
    return StringUtils::getStringById(key);
}

std::string lengthText(const char* key, int low, int high) {
    return SafeFormat::format(StringUtils::getStringById(key), low, high);
}

// atoi over one piece: white space, an optional sign, the digits that follow.
int64_t pieceValue(const std::string& piece) {
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || (piece[i] >= '\t' && piece[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
    int64_t v = 0;
    // Stops at the first non-digit: "12ab" gives 12, "ab12" gives 0. The caller's pieces have at
    // most 16 characters, so the value fits.
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) v = v * 10 + (piece[i] - '0');
    return negative ? -v : v;
}

}  // namespace

// In this and the three checks below, 1 accepts and leaves out alone, while 0 refuses with the
// reason in out.
int CoreImpl::checkLoginName(const char* gbName, const char* typed, std::string& out) const {
    if (!gbName || !*gbName) {
        out = text("HLS_NAMELEN_EMPTY");
        return 0;
    }
    if (typedHas(typed, kShortList, false)) {
        out = text("HLS_CHECK_USERNAME");
        return 0;
    }
    return 1;
}

int CoreImpl::checkSignUpName(const char* gbName, const char* typed, std::string& out) const {
    std::string name = gbName ? gbName : "";
    // The size is in GBK bytes: eight two-byte characters fit, nine do not.
    if (name.size() < 4 || name.size() > 16) {
        out = lengthText("HLS_NAMELEN_LIMIT", 4, 16);
        return 0;
    }
    bool refused = typedHas(typed, kLongList, true);
    for (const char* key : {"HLS_CHINESE_MASK1", "HLS_CHINESE_MASK2", "HLS_CHINESE_MASK3"}) {
        const char* mask = StringUtils::getStringById(key);
        if (refused || !mask || !*mask) continue;  // a missing mask refuses nothing
        // The name is GBK, so the UTF-8 mask must be converted before the two can match.
        std::string gbMask =
            Charset::convertText(Charset::UTF8_TO_GBK, mask, static_cast<long>(strlen(mask)));
        if (gbkContains(name, gbMask)) refused = true;
    }
    if (refused) {
        out = text("HLS_CHECK_USERNAME");
        return 0;
    }
    // Only the ends count: "ab_c" passes, "_abc" and "abc_" do not.
    if (gbkStartsOrEndsWith(name, '_')) {
        out = text("HLS_UNDERLINE_LIMIT");
        return 0;
    }
    return 1;
}

int CoreImpl::checkUserName(const char* gbName, const char* typed, std::string& out, bool strict) const {
    std::string name = gbName ? gbName : "";
    if (name.size() < 4 || name.size() > 16) {
        out = lengthText("HLS_NAMELEN_LIMIT", 4, 16);
        return 0;
    }
    // Here an underscore is refused anywhere, unlike at sign-up. Control bytes are looked for in
    // the GBK name, so typedHas is not asked for them.
    if (gbkHasSingle(name, '_', true) || gbkHasSingle(name, ' ', false) ||
        typedHas(typed, strict ? kLongList : kShortList, false)) {
        out = text("HLS_CHECK_USERNAME");
        return 0;
    }
    return 1;
}

int CoreImpl::checkPassword(const char* gbName, const char* password, std::string& out) const {
    std::string pwd = password ? password : "";
    std::string name = gbName ? gbName : "";
    if (pwd.size() < 6 || pwd.size() > 16) {
        out = lengthText("HLS_PASSWORDLEN_LIMIT", 6, 16);
        return 0;
    }
    // Must precede the containment test, which an equal name would also meet, giving the other
    // message.
    if (pwd == name) {
        out = text("HLS_PWD_SAME_USERNAME");
        return 0;
    }
    if (name.find(pwd) != std::string::npos) {
        out = text("HLS_PWD_IN_USERNAME");
        return 0;
    }
    for (const char* g : kGuessable) {
        if (pwd == g) {
            out = text("HLS_GUESSED_PASSWORD");
            return 0;
        }
    }
    // Counts different characters: "112112" has two and is refused, "112113" has three and passes.
    if (std::set<char>(pwd.begin(), pwd.end()).size() < 3) {
        out = text("HLS_GUESSED_PASSWORD");
        return 0;
    }
    return 1;
}

// Adds quotient and remainder of the key to the values of the password's pieces. With divisor 1000
// and piece length 4, key 123456 and password "12345678" give 123 + 456 + 1234 + 5678 = 7491.
int CoreImpl::calculateKeyResult(int key, const char* password) {
    size_t n = password ? strlen(password) : 0;
    if (n < 8 || n > 16) return -1;
    const engine::Settings& s = engine::Settings::instance();
    int64_t divisor = s.getInt("safebox_key_divisor", 0);
    int64_t piece = s.getInt("safebox_key_piece_length", 0);
    // Unset constants read as 0: the divisor would then divide by zero, and the piece length would
    // keep the loop below from advancing.
    if (divisor <= 0 || piece <= 0) {
        HC_LOGE("CoreImpl::calculateKeyResult: the key constants are not set");
        return -1;
    }
    int64_t sum = key / divisor + key % divisor;
    std::string pwd(password, n);
    for (size_t i = 0; i < n; i += static_cast<size_t>(piece)) sum += pieceValue(pwd.substr(i, piece));
    return static_cast<int>(static_cast<uint32_t>(sum));  // the server's 32-bit arithmetic
}

namespace {
const char* const kHallUpdateName = "hall_AND";
}

// Returns 1 for status 1 or 2, 2 for a status 5 that both delegate calls confirm, 3 for status 3
// or 4, else 0. message is set only with 3. With fetch false the update state is still recorded,
// but getUpdateServer is not called.
int CoreImpl::versionCheck(const char*& message, bool fetch) {
    const int status = hallVersion_.version.status;
    if (status == 1 || status == 2) {
        updateState_ = 1;
        if (fetch) getUpdateServer();
        return 1;
    }
    if (status == 5) {
        if (delegate_ && delegate_->onWhetherNeedUpdate(kHallUpdateName, hallVersion_.version.build) &&
            delegate_->remindUpdate()) {
            updateState_ = 1;
            if (fetch) getUpdateServer();
            return 2;
        }
        return 0;
    }
    if (status == 3 || status == 4) {
        message = StringUtils::getStringById("HLS_VERSION_UPDATING");
        return 3;
    }
    return 0;
}

// Says yes where versionCheck would return 1 or 2, but leaves updateState_ alone and fetches
// nothing.
bool CoreImpl::needUpdateVersion() const {
    const int status = hallVersion_.version.status;
    if (status == 1 || status == 2) return true;
    if (status == 5 && delegate_)
        return delegate_->remindUpdate() &&
               delegate_->onWhetherNeedUpdate(kHallUpdateName, hallVersion_.version.build);
    return false;
}

bool CoreImpl::needWaitVersion() const {
    const int status = hallVersion_.version.status;
    return status == 3 || status == 4;
}

void CoreImpl::updateAppVersion(const _tagINTERNAL_VERSION* v) {
    if (!v) return;
    // This copy is what the version checks above and gotoUpdateVersion read later.
    hallVersion_.version = *v;
    const int status = v->status;
    if (status == 1 || status == 2) updateState_ = 2;
    if (status == 5 && delegate_ && config_ &&
        delegate_->onWhetherNeedUpdate(config_->getAppName(), v->build))
        updateState_ = 2;
}

void CoreImpl::gotoUpdateVersion() {
    if (!delegate_) return;
    bool forced = false;
    std::string version;
    if (delegate_->NeedInsideUpdate()) {
        const char* v = delegate_->GetVersionNumber();
        version = v ? v : "";
        // Dots become underscores so that both branches deliver the form "1_2_3".
        for (char& c : version)
            if (c == '.') c = '_';
        forced = true;
    } else {
        const int status = hallVersion_.version.status;
        forced = status == 1 || status == 2 || status == 5;
        char buf[48];
        // Three ints of at most 11 characters, two underscores and the final zero need 36 bytes,
        // so nothing is cut.
        snprintf(buf, sizeof(buf), "%d_%d_%d", gameVersion_.major, gameVersion_.minor, gameVersion_.build);
        version = buf;
    }
    char host[32] = {0};
    int port = 0;
    ServerLists::getDownloadSvr(host, port);
    host[sizeof(host) - 1] = 0;
    std::string address = std::string("http://") + host;
    if (port > 0) address += ":" + std::to_string(port);
    address += "/apkdl/";
    delegate_->gotoUpdateVersion(forced, address.c_str(), version.c_str());
}

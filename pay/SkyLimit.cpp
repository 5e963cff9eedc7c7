/*
 * Keeps running totals of payments in one lazily made object and answers whether a further amount
 * fits under the configured limits. The first use reads the stored totals; the limit check and the
 * cost getters then work on the members in memory, while recording a payment rewrites the whole
 * file. The check, the recording and the cost getters start with the calendar step, so totals of a
 * past day or month are dropped before they are used. A check reserves nothing: a payment counts
 * only after the caller has recorded it.
 */
#include "pay/SkyLimit.h"

#include <climits>
#include <memory>
#include <string>

#include "pay/PayClock.h"
#include "pay/PayConfig.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/FileUtils.h"

namespace {

const char kFile[] = "SkyLimit";

// The pointer is a function-local static, built at the first call; returning it by reference lets
// the purge reset it and the next access fill it again.
std::unique_ptr<SkyLimit>& instance() {
    static std::unique_ptr<SkyLimit> limit;
    return limit;
}

// Reads little-endian int32 values; past the end every read gives 0.
class Reader {
public:
    // Only a reference is kept, so the string has to outlive the reader.
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    int32_t next() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            // The cast to unsigned char prevents sign extension: a byte 0xFF would otherwise
            // spread ones over the higher bytes of the value.
            uint32_t b = at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_]) : 0;
            v |= b << (8 * i);
            // The position moves on even past the end, which is why pairsLeft compares it with the
            // size before subtracting.
            ++at_;
        }
        return static_cast<int32_t>(v);
    }
    // Pairs that can still be read whole.
    size_t pairsLeft() const { return at_ < bytes_.size() ? (bytes_.size() - at_) / 8 : 0; }

private:
    const std::string& bytes_;
    size_t at_ = 0;
};

// Lowest byte first, mirroring Reader::next: 258 is written as 02 01 00 00. The unsigned copy
// keeps the shifts well defined for negative values.
void put(std::string& out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The sum is formed in 64 bits and then cut to the int32 range, so a total stays at its maximum
// instead of wrapping negative: 2147483000 + 1000 gives 2147483647.
int32_t clampedSum(int64_t a, int64_t b) {
    int64_t s = a + b;
    if (s > INT32_MAX) return INT32_MAX;
    if (s < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(s);
}

// Uses find instead of operator[], because a mere query would otherwise add a zero entry that the
// next save writes out.
int32_t valueOf(const std::map<int32_t, int32_t>& map, int32_t key) {
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

void readPairs(Reader& reader, std::map<int32_t, int32_t>& into) {
    int32_t count = reader.next();
    // A count larger than the file can hold is cut to what the file holds.
    size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    // With 20 bytes left and a count of 5, 20 / 8 leaves 2 pairs to read. Without the cut a
    // damaged count would fill the map from zero reads.
    if (n > reader.pairsLeft()) {
        HC_LOGW("SkyLimit::loadSkyLimit: %d entries announced, the file holds %d", static_cast<int>(count),
                static_cast<int>(reader.pairsLeft()));
        n = reader.pairsLeft();
    }
    for (size_t i = 0; i < n; ++i) {
        // The id is read in a statement of its own so that it is taken before the amount. If an id
        // occurs twice, the later amount wins.
        int32_t id = reader.next();
        into[id] = reader.next();
    }
}

}  // namespace

SkyLimit* SkyLimit::sharedSkyLimit() {
    if (!instance()) {
        instance().reset(new SkyLimit());
        instance()->loadSkyLimit();
        // Needed although loading also does this: without a stored file the load returns early and
        // the stamps would stay 0.
        instance()->followCalendar();
    }
    return instance().get();
}

void SkyLimit::purgeSkyLimit() {
    instance().reset();
}

void SkyLimit::followCalendar() {
    std::time_t now = pay_clock::now();
    int32_t today = static_cast<int32_t>(pay_clock::dayStart(now));
    int32_t month = static_cast<int32_t>(pay_clock::monthStart(now));
    // Any difference counts, not just a later day, so a clock set back clears the totals too. The
    // cleared state reaches the file with the next save.
    if (dayStamp_ != today) {
        userDay_.clear();
        deviceDay_ = 0;
    }
    if (monthStamp_ != month) {
        userMonth_.clear();
        deviceMonth_ = 0;
    }
    dayStamp_ = today;
    monthStamp_ = month;
}

void SkyLimit::loadSkyLimit() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string bytes;
    // When nothing can be read, the members stay as they are.
    if (files->getWritablePath().empty() || !files->getFileData(files->getWritablePath() + kFile, bytes))
        return;
    Reader reader(bytes);
    dayStamp_ = reader.next();
    monthStamp_ = reader.next();
    deviceDay_ = reader.next();
    deviceMonth_ = reader.next();
    userDay_.clear();
    userMonth_.clear();
    // The reads have no markers between them, so their order must match the order in saveSkyLimit
    // exactly.
    readPairs(reader, userDay_);
    readPairs(reader, userMonth_);
    followCalendar();
}

void SkyLimit::saveSkyLimit() {
    std::string out;
    put(out, dayStamp_);
    put(out, monthStamp_);
    put(out, deviceDay_);
    put(out, deviceMonth_);
    put(out, static_cast<int32_t>(userDay_.size()));
    for (const auto& e : userDay_) {
        put(out, e.first);
        put(out, e.second);
    }
    put(out, static_cast<int32_t>(userMonth_.size()));
    for (const auto& e : userMonth_) {
        put(out, e.first);
        put(out, e.second);
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A failed write is only logged; the totals in memory go on counting until the object is
    // dropped.
    if (files->getWritablePath().empty() || !files->writeFile(kFile, out)) {
        HC_LOGW("SkyLimit::saveSkyLimit: %s cannot be written", kFile);
    }
}

bool SkyLimit::isInLimit(int userId, int amount) {
    followCalendar();
    SkyPayConfig* sky = PayConfig::sharedPayConfig()->getSkyPay();
    if (!sky) return false;
    // Widened first, so an amount near the int maximum cannot wrap and slip under a limit. With a
    // limit of 100 and 60 spent, 39 passes and 40 does not, since the sum must stay below the
    // limit.
    int64_t a = amount;
    return a + valueOf(userMonth_, userId) < sky->usermonthmax &&
           a + valueOf(userDay_, userId) < sky->userdaymax && a + deviceDay_ < sky->devicedaymax &&
           a + deviceMonth_ < sky->devicemonthmax;
}

void SkyLimit::saveUserPay(int userId, int amount) {
    followCalendar();
    userDay_[userId] = clampedSum(valueOf(userDay_, userId), amount);
    userMonth_[userId] = clampedSum(valueOf(userMonth_, userId), amount);
    deviceDay_ = clampedSum(deviceDay_, amount);
    deviceMonth_ = clampedSum(deviceMonth_, amount);
    saveSkyLimit();
}

int SkyLimit::getUserDayCost(int userId) {
    followCalendar();
    return valueOf(userDay_, userId);
}

int SkyLimit::getUserMonthCost(int userId) {
    followCalendar();
    return valueOf(userMonth_, userId);
}

int SkyLimit::getDeviceDayCost() {
    followCalendar();
    return deviceDay_;
}

int SkyLimit::getDeviceMonthCost() {
    followCalendar();
    return deviceMonth_;
}

/*
 * Supplies the time from a replaceable clock and finds local day and month starts by clearing
 * calendar fields and converting back.
 */
#include "pay/PayClock.h"

#include <utility>

namespace pay_clock {

namespace {
std::function<std::time_t()>& clock() {
    static std::function<std::time_t()> c;
    return c;
}
}  // namespace

std::time_t now() {
    return clock() ? clock()() : std::time(nullptr);
}

void setClock(std::function<std::time_t()> c) {
    clock() = std::move(c);
}

std::tm localFields(std::time_t t) {
    std::tm fields{};
    if (!localtime_r(&t, &fields)) fields = std::tm{};
    return fields;
}

std::time_t dayStart(std::time_t t) {
    std::tm f = localFields(t);
    f.tm_hour = 0;
    f.tm_min = 0;
    f.tm_sec = 0;
    // A negative flag makes mktime work out summer time for midnight itself. Keeping the flag of t
    // would move midnight by an hour on a day when the clocks change.
    f.tm_isdst = -1;
    return std::mktime(&f);
}

std::time_t monthStart(std::time_t t) {
    std::tm f = localFields(t);
    f.tm_mday = 1;
    f.tm_hour = 0;
    f.tm_min = 0;
    f.tm_sec = 0;
    // The first of the month may differ from t in summer time, so the flag is worked out anew here
    // too.
    f.tm_isdst = -1;
    return std::mktime(&f);
}

}  // namespace pay_clock

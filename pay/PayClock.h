#pragma once
// The pay module's wall clock (seconds since the epoch) and local calendar. Tests put their own
// clock in; the time zone is the process's.

#include <ctime>
#include <functional>

namespace pay_clock {

std::time_t now();
// Null restores the system clock.
void setClock(std::function<std::time_t()> clock);
// Local calendar fields of t; all zero when the conversion fails.
std::tm localFields(std::time_t t);
// Local midnight that begins the day of t, and that begins the first day of its month.
std::time_t dayStart(std::time_t t);
std::time_t monthStart(std::time_t t);

}  // namespace pay_clock

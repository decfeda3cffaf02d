#pragma once
// The local date and the time of day, read once from the system clock.
namespace qv {

struct LocalNow {
    int year = 0, month = 0, day = 0;  // month 1 to 12
    double secondsSinceMidnight = 0;   // with the fraction
};

LocalNow localNow();

}  // namespace qv

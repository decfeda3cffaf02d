#include "platform/LocalClock.h"

#include <ctime>

namespace qv {

// tm counts years from 1900 and months from 0, so both are shifted. The seconds add the
// nanoseconds, so 01:02:03.5 gives 3723.5.
LocalNow localNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(now.tv_nsec) / 1e9};
}

}  // namespace qv

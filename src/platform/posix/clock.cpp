/*
 * Reads the local time, turning tm's 0-based month into 1..12 and its years-since-1900 into the
 * full year.
 */
#include "platform/clock.h"

#include <time.h>

namespace platform {

LocalTime currentLocalTime() {
    const time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace platform

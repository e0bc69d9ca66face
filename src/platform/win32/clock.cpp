/*
 * Reads the local time once and copies its date, weekday and clock fields into a LocalTime.
 */
#include "platform/clock.h"

#include <windows.h>

namespace platform {

LocalTime currentLocalTime() {
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    return {local.wYear, local.wMonth, local.wDay, local.wDayOfWeek, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace platform

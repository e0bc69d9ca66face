#pragma once
// The local date and time of day, for time stamps in logs.

namespace platform {

struct LocalTime {
    int year;     // e.g. 2026
    int month;    // 1 to 12
    int day;      // 1 to 31
    int weekday;  // 0 Sunday to 6 Saturday
    int hour;     // 0 to 23
    int minute;   // 0 to 59
    int second;   // 0 to 59 (60 for a leap second where the system has one)
};

LocalTime currentLocalTime();

}  // namespace platform

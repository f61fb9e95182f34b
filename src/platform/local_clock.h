// The local date and time of day, and how the user's locale writes them.
#pragma once

#include <string>
#include <tuple>

namespace kestrova::platform {

// A moment in local time, as SYSTEMTIME holds it (month 1 to 12, day 1 to 31).
struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const LocalTime&) const = default;
    // Earlier in time.
    bool operator<(const LocalTime& other) const {
        return std::tie(year, month, day, hour, minute, second) <
               std::tie(other.year, other.month, other.day, other.hour, other.minute, other.second);
    }
};

class LocalClock {
public:
    virtual ~LocalClock() = default;

    // The local date and time now.
    virtual LocalTime Now() = 0;
    // `time` as the user's locale writes it, in UTF-8 as the lists of servers
    // show their texts: the short date, a space, and the time of day in hours
    // and minutes.
    virtual std::string DateAndTimeText(const LocalTime& time) = 0;
    // The time of day of `time` as the user's locale writes it, with its
    // seconds ("9:04:37 PM", "21:04:37"), in UTF-8 as well.
    virtual std::string TimeOfDayText(const LocalTime& time) = 0;
};

}  // namespace kestrova::platform

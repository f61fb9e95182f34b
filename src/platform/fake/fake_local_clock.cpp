/*
 * Builds US-English text by hand from the time it is given, with one helper for the time of day
 * that adds seconds only when asked.
 */
#include "platform/fake/fake_local_clock.h"

namespace kestrova::platform::fake {

namespace {

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// As a US-English Windows writes a time of day: "9:05 PM", "9:05:30 PM".
std::string UsTime(const LocalTime& time, bool seconds) {
    // Hours 0 and 12 leave no remainder and are written as 12: 0:05 gives "12:05 AM", 21:05 gives
    // "9:05 PM".
    const int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
    return std::to_string(hour) + ":" + TwoDigits(time.minute) + (seconds ? ":" + TwoDigits(time.second) : "") +
           (time.hour < 12 ? " AM" : " PM");
}

}  // namespace

std::string FakeLocalClock::DateAndTimeText(const LocalTime& time) {
    return std::to_string(time.month) + "/" + std::to_string(time.day) + "/" + std::to_string(time.year) + " " +
           UsTime(time, false);
}

std::string FakeLocalClock::TimeOfDayText(const LocalTime& time) { return UsTime(time, true); }

}  // namespace kestrova::platform::fake

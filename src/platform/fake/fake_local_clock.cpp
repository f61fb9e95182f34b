#include "platform/fake/fake_local_clock.h"

namespace kestrova::platform::fake {

std::string FakeLocalClock::DateAndTimeText(const LocalTime& time) {
    const int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
    const std::string minute = (time.minute < 10 ? "0" : "") + std::to_string(time.minute);
    return std::to_string(time.month) + "/" + std::to_string(time.day) + "/" + std::to_string(time.year) + " " +
           std::to_string(hour) + ":" + minute + (time.hour < 12 ? " AM" : " PM");
}

}  // namespace kestrova::platform::fake

// The program's millisecond clock and the local date and time (kernel32).
#pragma once

#include <cstdint>

#include "platform/local_clock.h"

namespace kestrova::win32 {

// Milliseconds of QueryPerformanceCounter since boot, wrapping around after
// 2^32 as GetTickCount does. Not GetTickCount itself: on Windows it moves in
// steps of 10 to 16 ms (Wine's by 1 ms), so a LAN ping would read "0 ms" or
// "16 ms" and never "2 ms", and a 5 ms slice of the search could last 16.
std::uint32_t CounterMilliseconds();

class Win32LocalClock : public platform::LocalClock {
public:
    platform::LocalTime Now() override;
    std::string DateAndTimeText(const platform::LocalTime& time) override;
    std::string TimeOfDayText(const platform::LocalTime& time) override;
};

}  // namespace kestrova::win32

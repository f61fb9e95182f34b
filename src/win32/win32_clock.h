// The program's millisecond clock and the local time of day (kernel32).
#pragma once

#include <cstdint>

#include "platform/local_time.h"

namespace kestrova::win32 {

// Milliseconds of QueryPerformanceCounter since boot, wrapping around after
// 2^32 as GetTickCount does. Not GetTickCount itself: on Windows it moves in
// steps of 10 to 16 ms (Wine's by 1 ms), so a LAN ping would read "0 ms" or
// "16 ms" and never "2 ms", and a 5 ms slice of the search could last 16.
std::uint32_t CounterMilliseconds();

class Win32LocalTime : public platform::LocalTime {
public:
    // GetTimeFormatA of the user's locale, without flags: with the seconds.
    std::string TimeOfDayText() override;
};

}  // namespace kestrova::win32

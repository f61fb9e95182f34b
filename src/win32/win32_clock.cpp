#include "win32_clock.h"

#include <windows.h>

namespace kestrova::win32 {

std::uint32_t CounterMilliseconds() {
    // The counter's frequency is fixed at boot; the count is split so that
    // count * 1000 cannot overflow on a counter of a few GHz.
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    const LONGLONG ms = count.QuadPart / frequency * 1000 + count.QuadPart % frequency * 1000 / frequency;
    return static_cast<std::uint32_t>(static_cast<ULONGLONG>(ms));
}

std::string Win32LocalTime::TimeOfDayText() {
    char text[64] = {};
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, text, sizeof text) == 0) {
        return {};
    }
    return text;
}

}  // namespace kestrova::win32

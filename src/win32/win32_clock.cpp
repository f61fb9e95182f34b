#include "win32_clock.h"

#include <windows.h>

#include <array>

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

platform::LocalTime Win32LocalClock::Now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::string Win32LocalClock::DateAndTimeText(const platform::LocalTime& time) {
    SYSTEMTIME moment{};
    moment.wYear = static_cast<WORD>(time.year);
    moment.wMonth = static_cast<WORD>(time.month);
    moment.wDay = static_cast<WORD>(time.day);
    moment.wHour = static_cast<WORD>(time.hour);
    moment.wMinute = static_cast<WORD>(time.minute);
    moment.wSecond = static_cast<WORD>(time.second);
    std::array<char, 128> date{};
    std::array<char, 128> clock{};
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &moment, nullptr, date.data(), date.size()) == 0 ||
        GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &moment, nullptr, clock.data(), clock.size()) == 0) {
        return {};
    }
    return std::string(date.data()) + " " + clock.data();
}

}  // namespace kestrova::win32

/*
 * Counts milliseconds with the performance counter, and writes local dates and times as UTF-8 text
 * in the user's regional format. The text methods fill a SYSTEMTIME from the program's time, have
 * the ANSI functions format it into fixed buffers, and convert the result by way of wide text. A
 * failed format call gives an empty text, not an error.
 */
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
    // At 10,000,000 counts a second, 12,345,678,901 counts hold 1234 whole seconds, or 1,234,000
    // ms; the remaining 5,678,901 counts add 567, which makes 1,234,567 ms.
    const LONGLONG ms = count.QuadPart / frequency * 1000 + count.QuadPart % frequency * 1000 / frequency;
    return static_cast<std::uint32_t>(static_cast<ULONGLONG>(ms));
}

namespace {

// The ANSI text of the A functions in UTF-8: a date or a time, which fits.
std::string Utf8OfAnsi(const char* text) {
    std::array<wchar_t, 128> wide{};
    std::array<char, 512> utf8{};
    // Length -1 converts up to and including the terminating null, so both buffers end in one. A
    // result of 0 is a failure, a buffer too small included.
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), static_cast<int>(wide.size())) == 0 ||
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8.data(), static_cast<int>(utf8.size()), nullptr,
                            nullptr) == 0) {
        return {};
    }
    return utf8.data();
}

SYSTEMTIME SystemTimeOf(const platform::LocalTime& time) {
    SYSTEMTIME moment{};
    moment.wYear = static_cast<WORD>(time.year);
    moment.wMonth = static_cast<WORD>(time.month);
    moment.wDay = static_cast<WORD>(time.day);
    moment.wHour = static_cast<WORD>(time.hour);
    moment.wMinute = static_cast<WORD>(time.minute);
    moment.wSecond = static_cast<WORD>(time.second);
    return moment;
}

}  // namespace

platform::LocalTime Win32LocalClock::Now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::string Win32LocalClock::DateAndTimeText(const platform::LocalTime& time) {
    const SYSTEMTIME moment = SystemTimeOf(time);
    std::array<char, 128> date{};
    std::array<char, 128> clock{};
    // If either format fails, the whole result is empty rather than half a text.
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &moment, nullptr, date.data(), date.size()) == 0 ||
        GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &moment, nullptr, clock.data(), clock.size()) == 0) {
        return {};
    }
    return Utf8OfAnsi(date.data()) + " " + Utf8OfAnsi(clock.data());
}

std::string Win32LocalClock::TimeOfDayText(const platform::LocalTime& time) {
    const SYSTEMTIME moment = SystemTimeOf(time);
    std::array<char, 128> text{};
    // Flags of 0 keep the seconds, which TIME_NOSECONDS drops in DateAndTimeText.
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &moment, nullptr, text.data(), text.size()) == 0) {
        return {};
    }
    return Utf8OfAnsi(text.data());
}

}  // namespace kestrova::win32

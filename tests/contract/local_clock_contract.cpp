// The local clock's text of a moment, expected of the in-memory clock and, in
// the Wine build, of the platform's: a US-English user's short date, a space
// and the time of day in hours and minutes; and, there, the text the
// platform's own date and time functions give for the user's locale, in
// UTF-8.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fake/fake_local_clock.h"
#include "support/implementation.h"

#ifdef KESTROVA_WIN32_CONTRACTS
#include <windows.h>

#include "win32_clock.h"
#endif

namespace kestrova::platform {
namespace {

using Implementation = testing_support::Implementation<LocalClock>;

class LocalClockContract : public testing::TestWithParam<Implementation> {
protected:
    void SetUp() override { clock = GetParam().make(); }
    std::unique_ptr<LocalClock> clock;
};

TEST_P(LocalClockContract, WritesTheShortDateAndTheHoursAndMinutesOfAUsEnglishUser) {
    const struct {
        LocalTime time;
        const char* text;
    } cases[] = {
        {{2027, 1, 4, 21, 5, 30}, "1/4/2027 9:05 PM"},
        {{2026, 12, 31, 0, 0, 59}, "12/31/2026 12:00 AM"},
        {{2027, 7, 15, 12, 30, 0}, "7/15/2027 12:30 PM"},
        {{2028, 2, 29, 9, 59, 59}, "2/29/2028 9:59 AM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clock->DateAndTimeText(c.time), c.text) << c.text;
    }
}

TEST_P(LocalClockContract, WritesTheTimeOfDayWithItsSecondsAsAUsEnglishUser) {
    const struct {
        LocalTime time;
        const char* text;
    } cases[] = {
        {{2027, 1, 4, 21, 4, 37}, "9:04:37 PM"},
        {{2026, 12, 31, 0, 0, 59}, "12:00:59 AM"},
        {{2027, 7, 15, 12, 30, 0}, "12:30:00 PM"},
        {{2028, 2, 29, 9, 59, 5}, "9:59:05 AM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clock->TimeOfDayText(c.time), c.text) << c.text;
    }
}

TEST_P(LocalClockContract, NowIsAMomentOfTheCalendar) {
    const LocalTime now = clock->Now();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_LE(now.hour, 23);
    EXPECT_LE(now.minute, 59);
    EXPECT_LE(now.second, 59);
}

INSTANTIATE_TEST_SUITE_P(Fake, LocalClockContract,
                         testing::Values(Implementation{"Fake",
                                                        [] { return std::make_unique<fake::FakeLocalClock>(); }}));

#ifdef KESTROVA_WIN32_CONTRACTS
INSTANTIATE_TEST_SUITE_P(Win32, LocalClockContract,
                         testing::Values(Implementation{"Win32",
                                                        [] { return std::make_unique<win32::Win32LocalClock>(); }}));

TEST(LocalClockOfThePlatform, NowIsTheLocalTimeOfTheSystem) {
    SYSTEMTIME before{};
    GetLocalTime(&before);
    const LocalTime now = win32::Win32LocalClock().Now();
    EXPECT_EQ(now.year, before.wYear);
    EXPECT_EQ(now.month, before.wMonth);
    EXPECT_EQ(now.day, before.wDay);
    EXPECT_LE(std::abs(now.hour * 60 + now.minute - (before.wHour * 60 + before.wMinute)), 1);
}

// Held against the locale's own patterns, as the user may have changed them.
TEST(LocalClockOfThePlatform, FollowsTheUsersShortDateAndTimePatterns) {
    SYSTEMTIME moment{};
    moment.wYear = 2027;
    moment.wMonth = 1;
    moment.wDay = 4;
    moment.wHour = 21;
    moment.wMinute = 5;
    moment.wSecond = 30;
    char date[128] = {};
    char time[128] = {};
    ASSERT_GT(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &moment, nullptr, date, sizeof date), 0);
    ASSERT_GT(GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &moment, nullptr, time, sizeof time), 0);
    EXPECT_EQ(win32::Win32LocalClock().DateAndTimeText({2027, 1, 4, 21, 5, 30}), std::string(date) + " " + time);
    EXPECT_EQ(std::string(time).find("30"), std::string::npos) << "no seconds";
}
#endif

}  // namespace
}  // namespace kestrova::platform

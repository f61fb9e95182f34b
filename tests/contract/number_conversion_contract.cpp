// The same number syntax expected of the portable conversion and, in the Wine
// build, of Windows' own VarI4FromStr and VarR8FromStr.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "launch/basic_number_conversion.h"
#include "support/implementation.h"

#ifdef KESTROVA_WIN32_CONTRACTS
#include "win32_number_conversion.h"
#endif

namespace kestrova::platform {
namespace {

using Implementation = testing_support::Implementation<NumberConversion>;

// One table of texts is run through both conversions of each implementation, to a 32-bit integer
// and to a double, and each result is compared with the value expected or with a refusal. The
// portable conversion is always tested, and Windows' own one joins it in builds that define
// KESTROVA_WIN32_CONTRACTS. A new rule needs only a new row, which then binds both
// implementations.
class NumberConversionContract : public testing::TestWithParam<Implementation> {
protected:
    void SetUp() override { numbers = GetParam().make(); }
    std::unique_ptr<NumberConversion> numbers;
};

// An empty optional means that the conversion must refuse the text. The two results stand apart
// because one can fail alone: "2147483648" is too large for the integer but fine as a double,
// while "&HFFFFFFFF" is -1 as an integer and refused as a double.
struct Case {
    const char* text;
    std::optional<std::int32_t> whole;
    std::optional<double> real;
};

// Commas are skipped once a digit or a point has come, so "1,,0" is 10 but ",5" is refused. After
// &H an e is a digit: "&H1e3" is 256 + 224 + 3 = 483. A minus before a radix prefix has no effect,
// so "-&H10" is 16. The lowest integer is written -2147483647 - 1 because 2147483648 does not fit
// an int. The leading no-break space is octal since a hexadecimal escape would take the following
// 7 as one more digit.
const Case kCases[] = {
    // What the player-limit rule meets.
    {"-", std::nullopt, std::nullopt},
    {"-0", 0, 0.0},
    {".", std::nullopt, std::nullopt},
    {" ", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
    {"1.", 1, 1.0},
    {".5", 0, 0.5},
    {"0", 0, 0.0},
    {"32", 32, 32.0},
    {"99", 99, 99.0},
    {"-1", -1, -1.0},
    {"4a", std::nullopt, std::nullopt},
    {"a", std::nullopt, std::nullopt},
    // Blanks, signs and separators.
    {" 7 ", 7, 7.0},
    {"\t7\n", 7, 7.0},
    {"7\xA0", 7, 7.0},
    {"\2407", 7, 7.0},  // a no-break space (octal 240), then 7
    {"+5", 5, 5.0},
    {"- 5", -5, -5.0},
    {"5-", -5, -5.0},
    {"5+", 5, 5.0},
    {"+-5", -5, -5.0},
    {"++5", std::nullopt, std::nullopt},
    {"5+-", -5, -5.0},
    {"-5-", std::nullopt, std::nullopt},
    {"+5+", std::nullopt, std::nullopt},
    {"(5)", -5, -5.0},
    {"(5", std::nullopt, std::nullopt},
    {"5)", std::nullopt, std::nullopt},
    {"1,000", 1000, 1000.0},
    {"$5", 5, 5.0},
    {"-$5", -5, -5.0},
    {"5$", 5, 5.0},
    {"$$5", std::nullopt, std::nullopt},
    {",5", std::nullopt, std::nullopt},
    {".,5", 0, 0.5},
    {"1,,0", 10, 10.0},
    {"1.5.", std::nullopt, std::nullopt},
    {"1 2", std::nullopt, std::nullopt},
    {"007", 7, 7.0},
    {"0.25", 0, 0.25},
    // Exponents and radix prefixes.
    {"1e3", 1000, 1000.0},
    {"2.5E-1", 0, 0.25},
    {"1,e,3", 1000, 1000.0},
    {"1e3-", -1000, -1000.0},
    {"1e+-3", 0, 0.001},
    {"1e", std::nullopt, std::nullopt},
    {"1e-", std::nullopt, std::nullopt},
    {"1e3.5", std::nullopt, std::nullopt},
    {"1d3", std::nullopt, std::nullopt},
    {"e5", std::nullopt, std::nullopt},
    {"&H10", 16, 16.0},
    {"&h1f", 31, 31.0},
    {"&O17", 15, 15.0},
    {"&H1e3", 483, 483.0},
    {"-&H10", 16, 16.0},
    {"&H7FFFFFFF", 2147483647, 2147483647.0},
    {"&H80000000", -2147483647 - 1, -2147483648.0},
    {"&HFFFFFFFF", -1, std::nullopt},
    {"&H100000000", std::nullopt, std::nullopt},
    {"&O8", std::nullopt, std::nullopt},
    {"&H", std::nullopt, std::nullopt},
    {"0x10", std::nullopt, std::nullopt},
    // Rounding half to even, and the 32-bit range.
    {"2.5", 2, 2.5},
    {"3.5", 4, 3.5},
    {"1.5", 2, 1.5},
    {"-2.5", -2, -2.5},
    {"2.51", 3, 2.51},
    {"2147483647", 2147483647, 2147483647.0},
    {"-2147483648", -2147483647 - 1, -2147483648.0},
    {"2147483648", std::nullopt, 2147483648.0},
    {"-2147483649", std::nullopt, -2147483649.0},
    {"99999999999999999999", std::nullopt, 1e20},
};

TEST_P(NumberConversionContract, ConvertsByTheBasicRules) {
    for (const auto& c : kCases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the quoted
        // text says which row failed.
        EXPECT_EQ(numbers->ToInt32(c.text), c.whole) << '"' << c.text << '"';
        const std::optional<double> real = numbers->ToDouble(c.text);
        // Whether there is a value is compared apart from the value itself, so a wrongly accepted
        // or refused text fails here.
        EXPECT_EQ(real.has_value(), c.real.has_value()) << '"' << c.text << '"';
        // Both must hold a value before they are dereferenced; rows where both refuse are already
        // settled above.
        if (real && c.real) {
            // Digits beyond a double's precision may round either way in the last bit.
            EXPECT_DOUBLE_EQ(*real, *c.real) << '"' << c.text << '"';
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Portable, NumberConversionContract,
                         testing::Values(Implementation{
                             "Portable", [] { return std::make_unique<launch::BasicNumberConversion>(); }}));

#ifdef KESTROVA_WIN32_CONTRACTS
INSTANTIATE_TEST_SUITE_P(Win32, NumberConversionContract,
                         testing::Values(Implementation{
                             "Win32", [] { return std::make_unique<win32::Win32NumberConversion>(); }}));
#endif

}  // namespace
}  // namespace kestrova::platform

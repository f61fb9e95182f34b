#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrova::platform {
namespace {

using namespace std::string_literals;

TEST(NextUtf8, ReadsStrictUtf8AndStepsPastTheMaximalPartOfABadOne) {
    const struct {
        std::string bytes;
        std::optional<char32_t> character;
        std::size_t next;  // where the reader goes on
    } cases[] = {
        {"A", U'A', 1},
        {"\x7F", 0x7F, 1},
        {"\xC2\x80", 0x80, 2},
        {"\xDF\xBF", 0x7FF, 2},
        {"\xE0\xA0\x80", 0x800, 3},
        {"\xEF\xBF\xBF", 0xFFFF, 3},
        {"\xF0\x90\x80\x80", 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"\x80", std::nullopt, 1},              // a stray continuation byte
        {"\xC0\xAF", std::nullopt, 1},          // overlong two-byte forms
        {"\xC1\xBF", std::nullopt, 1},          //
        {"\xE0\x9F\xBF", std::nullopt, 1},      // an overlong three-byte form
        {"\xF0\x80\x80\x80", std::nullopt, 1},  // overlong four-byte forms: F0 80 to F0 8F
        {"\xF0\x8F\xBF\xBF", std::nullopt, 1},  //
        {"\xED\xA0\x80", std::nullopt, 1},      // a surrogate
        {"\xED\x9F\xBF", 0xD7FF, 3},            // the last character before them
        {"\xF4\x90\x80\x80", std::nullopt, 1},  // above U+10FFFF
        {"\xF5\x80\x80\x80", std::nullopt, 1},  // a lead byte no character starts with
        {"\xFF", std::nullopt, 1},              //
        {"\xE2\x82", std::nullopt, 2},          // cut at the end
        {"\xF0\x9F\x98x", std::nullopt, 3},     // cut by ASCII
        {"\xE2\x82\xAC\x80"s, 0x20AC, 3},       // the character ends before the stray byte
    };
    for (const auto& c : cases) {
        std::size_t at = 0;
        EXPECT_EQ(NextUtf8(c.bytes, at), c.character) << testing::PrintToString(c.bytes);
        EXPECT_EQ(at, c.next) << testing::PrintToString(c.bytes);
    }
}

TEST(AppendUtf8, WritesEachCharacterInItsShortestForm) {
    const std::pair<char32_t, std::string> cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [character, bytes] : cases) {
        std::string written = "x";
        AppendUtf8(written, character);
        EXPECT_EQ(written, "x" + bytes) << static_cast<unsigned>(character);
    }
}

}  // namespace
}  // namespace kestrova::platform

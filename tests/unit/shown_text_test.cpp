/*
 * Checks how arbitrary bytes become text fit for display, and how two strings are ordered without
 * regard to case. The ShownText tests go from the bytes to repaired UTF-8 without control
 * characters, then to the length limit, which applies to what is left after that repair. Inputs
 * and expected results are written as raw bytes, so the outcome does not depend on the source
 * file's encoding.
 */
#include "query/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova::query {
namespace {

const std::string kFFFD = "\xEF\xBF\xBD";

// A truncated but so far valid sequence gives one replacement: E2 98 before "b" is one part. E0 80
// AF gives three, because 80 may not follow E0 and so each byte stands alone.
TEST(ShownText, KeepsUtf8AndReplacesEachIllFormedPartOnce) {
    const struct {
        const char* name;
        // Literals are split after some escapes because a hex escape takes every hex digit that
        // follows: "\x80b" would be read as one escape.
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"plain", "de_dust2", "de_dust2"},
        {"two, three and four bytes", "\xC3\xA4\xE2\x98\x86\xF0\x9F\x8E\xAE", "\xC3\xA4\xE2\x98\x86\xF0\x9F\x8E\xAE"},
        {"a stray continuation byte",
         "a\x80"
         "b",
         "a" + kFFFD + "b"},
        {"a lead byte cut short",
         "a\xE2\x98"
         "b",
         "a" + kFFFD + "b"},
        {"a lead byte at the end", "a\xF0\x9F\x8E", "a" + kFFFD},
        {"bytes that never appear", "\xC0\xC1\xF5\xFF", kFFFD + kFFFD + kFFFD + kFFFD},
        {"an overlong form", "\xE0\x80\xAF", kFFFD + kFFFD + kFFFD},
        {"a surrogate", "\xED\xA0\x80", kFFFD + kFFFD + kFFFD},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},
        {"the highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"control characters are dropped",
         "\x01"
         "A\tB\x1F\x7F"
         "C\r\n",
         "ABC"},
        {"U+0080 is no control character of the list", "\xC2\x80", "\xC2\x80"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownText(c.bytes), c.shown) << c.name;
    }
}

TEST(ShownText, CutsALongTextByItsCodePoints) {
    const std::string a64(64, 'a');
    EXPECT_EQ(ShownText(a64), a64);
    // 65 code points are one too many: 61 are kept and the three dots bring the result back to 64.
    EXPECT_EQ(ShownText(a64 + "b"), std::string(61, 'a') + "...");

    std::string stars;
    for (int i = 0; i < 64; ++i) {
        stars += "\xE2\x98\x86";
    }
    EXPECT_EQ(ShownText(stars), stars) << "64 code points of 3 bytes each are not long";
    std::string cut;
    for (int i = 0; i < 61; ++i) {
        cut += "\xE2\x98\x86";
    }
    EXPECT_EQ(ShownText(stars + "x"), cut + "...");

    EXPECT_EQ(ShownText(a64 + "\x01\x02\x7F"), a64) << "control characters do not count";
    // Each FF counts as one replacement character, so 64 of them and the "a" make 65 and are cut.
    EXPECT_EQ(ShownText(std::string(64, '\xFF') + "a"), [] {
        std::string replaced;
        for (int i = 0; i < 61; ++i) {
            replaced += "\xEF\xBF\xBD";
        }
        return replaced + "...";
    }());
}

TEST(CompareIgnoringCase, OrdersByCodePointWithTheCaseOfLettersIgnored) {
    const struct {
        std::string a;
        std::string b;
        int order;
    } cases[] = {
        {"alpha", "ALPHA", 0},
        {"alpha", "Beta", -1},
        {"Zulu", "alpha", 1},
        {"alp", "alpha", -1},
        {"\xC3\x84rger", "\xC3\xA4rger", 0},  // Ä, ä
        {"\xD0\x96uk", "\xD0\xB6uk", 0},      // Ж, ж
        {"\xD0\x81", "\xD1\x91", 0},          // Ё, ё
        {"\xCE\xA3igma", "\xCF\x83igma", 0},  // Σ, σ
        {"z", "\xC3\xA4", -1},                // ASCII before Latin-1
        {"\xC3\x97", "\xC3\xB7", -1},         // × is no letter
    };
    for (const auto& c : cases) {
        const int order = CompareIgnoringCase(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign matters here.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " / " << c.b;
    }
}

}  // namespace
}  // namespace kestrova::query

// UTF-8 into the ANSI code page, expected of the in-memory conversion and, in
// the Wine build, of MultiByteToWideChar and WideCharToMultiByte on code page
// 1252 and on UTF-8 itself (65001), which Windows 10 and 11 can take as
// their ANSI code page.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fake/fake_text_encoding.h"
#include "support/implementation.h"

#ifdef KESTROVA_WIN32_CONTRACTS
#include "win32_text_encoding.h"
#endif

namespace kestrova::platform {
namespace {

using namespace std::string_literals;
using Outcome = AnsiText::Outcome;
using Implementation = testing_support::Implementation<TextEncoding>;

// One row of a conversion table. The inputs are std::string and not char pointers, so a row with a
// NUL inside keeps its full length when its literal has the s suffix.
struct Case {
    const char* what;
    std::string utf8;
    AnsiText expected;
};

// The tests see only TextEncoding; which implementation they run on comes from the factory in the
// test parameter. SetUp calls that factory for each test, so no state passes from one test to
// another.
class TextEncodingContract : public testing::TestWithParam<Implementation> {
protected:
    void SetUp() override { encoding = GetParam().make(); }
    // Taking the table by reference to an array lets the compiler deduce N, so a row can be added
    // without a count to update. The checks are EXPECT and not ASSERT, so one bad row does not
    // hide the rows after it.
    template <std::size_t N>
    void ExpectEach(const Case (&cases)[N]) {
        for (const auto& [what, utf8, expected] : cases) {
            const AnsiText result = encoding->Utf8ToAnsi(utf8);
            EXPECT_EQ(result.outcome, expected.outcome) << what;
            // The text is compared for refused rows too, and there the expected text is empty. A
            // conversion that stops at a bad byte must not hand back the part it had done, such as
            // "D:\Jeux Vid" before a stray E9.
            EXPECT_EQ(result.text, expected.text) << what;
        }
    }
    std::unique_ptr<TextEncoding> encoding;
};

AnsiText Converted(std::string text) { return {Outcome::kConverted, std::move(text)}; }
const AnsiText kNotUtf8{Outcome::kNotUtf8, {}};
const AnsiText kNotInCodePage{Outcome::kNotInCodePage, {}};

// Expected bytes are those of code page 1252. C3 A9 decodes to (3 << 6) | 0x29 = 0xE9, which 1252
// also holds as byte E9, while E2 82 AC is the euro sign, U+20AC, and becomes 80. The row with D0
// 98 FF fixes the order of the checks: D0 98 is a valid letter outside the page, but the FF after
// it makes the whole text no UTF-8, so the outcome cannot be settled at the first character that
// does not fit. The byte order mark is a literal of its own because "\xBFD" would take the D as a
// third hex digit.
const Case kCases[] = {
    {"empty text", "", Converted("")},
    {"ASCII", "D:\\Games\\Steam Library?", Converted("D:\\Games\\Steam Library?")},
    {"an accented letter", "D:\\Jeux Vid\xC3\xA9o", Converted("D:\\Jeux Vid\xE9o")},
    {"the euro sign and other letters of 0x80-0x9F", "\xE2\x82\xAC\xC5\x93\xC5\xA0", Converted("\x80\x9C\x8A")},
    {"a byte the code page leaves undefined", "\xC2\x81\xC2\x9D", Converted("\x81\x9D")},
    {"the last byte", "\xC3\xBF", Converted("\xFF")},
    {"a NUL inside", "D:\0\xC3\xA9"s, Converted("D:\0\xE9"s)},
    {"ANSI bytes written by hand", "D:\\Jeux Vid\xE9o", kNotUtf8},
    {"a stray continuation byte", "D:\\\x80", kNotUtf8},
    {"a sequence cut at the end", "D:\\\xC3", kNotUtf8},
    {"a sequence cut by ASCII", "D:\\\xE2\x82x", kNotUtf8},
    {"an overlong slash", "D:\xC0\xAF", kNotUtf8},
    {"an overlong three-byte form", "D:\xE0\x80\xAF", kNotUtf8},
    {"an overlong four-byte form", "D:\xF0\x8F\xBF\xBF", kNotUtf8},
    {"a surrogate", "D:\xED\xA0\x80", kNotUtf8},
    {"above U+10FFFF", "D:\xF4\x90\x80\x80", kNotUtf8},
    {"a lead byte no character starts with", "D:\xF5\x80\x80\x80", kNotUtf8},
    {"not UTF-8 wins over a character outside the code page", "\xD0\x98\xFF", kNotUtf8},
    {"Cyrillic", "E:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B", kNotInCodePage},
    {"a letter whose best fit is another letter", "D:\\\xC5\x8Ckami", kNotInCodePage},
    {"a character beyond the basic plane", "D:\\\xF0\x9F\x98\x80", kNotInCodePage},
    {"a byte order mark",
     "\xEF\xBB\xBF"
     "D:\\A",
     kNotInCodePage},
};

TEST_P(TextEncodingContract, ConvertsOnlyWhatTheCodePageHolds) { ExpectEach(kCases); }

// Built without a code page, the fake has to behave as 1252 here, since kCases expects the
// accented letter as the single byte E9.
INSTANTIATE_TEST_SUITE_P(Fake, TextEncodingContract,
                         testing::Values(Implementation{"Fake",
                                                        [] { return std::make_unique<fake::FakeTextEncoding>(); }}));

#ifdef KESTROVA_WIN32_CONTRACTS
INSTANTIATE_TEST_SUITE_P(Win32, TextEncodingContract,
                         testing::Values(Implementation{"Win32",
                                                        [] { return std::make_unique<win32::Win32TextEncoding>(); }}));
#endif

// With UTF-8 as the ANSI code page every valid UTF-8 text is converted as it
// is, whatever characters it holds; a text that is no UTF-8 stays refused.
class Utf8CodePageContract : public TextEncodingContract {};

// No row expects kNotInCodePage, because this page holds all of Unicode; a text is either returned
// unchanged or refused as no UTF-8. The upper limit is tested from both sides: F4 8F BF BF is
// U+10FFFF and passes, F4 90 80 80 would be 0x110000 and is refused.
const Case kUtf8CodePageCases[] = {
    {"empty text", "", Converted("")},
    {"ASCII", "D:\\Games\\Steam Library?", Converted("D:\\Games\\Steam Library?")},
    {"an accented letter", "D:\\Jeux Vid\xC3\xA9o", Converted("D:\\Jeux Vid\xC3\xA9o")},
    {"Cyrillic", "E:\\\xD0\x98\xD0\xB3", Converted("E:\\\xD0\x98\xD0\xB3")},
    {"a letter with a best fit elsewhere", "D:\\\xC5\x8Ckami", Converted("D:\\\xC5\x8Ckami")},
    {"a character beyond the basic plane", "D:\\\xF0\x9F\x98\x80", Converted("D:\\\xF0\x9F\x98\x80")},
    {"the last character", "\xF4\x8F\xBF\xBF", Converted("\xF4\x8F\xBF\xBF")},
    {"a byte order mark",
     "\xEF\xBB\xBF"
     "D:\\A",
     Converted("\xEF\xBB\xBF"
               "D:\\A")},
    {"a NUL inside", "D:\0\xC3\xA9"s, Converted("D:\0\xC3\xA9"s)},
    {"ANSI bytes written by hand", "D:\\Jeux Vid\xE9o", kNotUtf8},
    {"a sequence cut at the end", "D:\\\xC3", kNotUtf8},
    {"an overlong slash", "D:\xC0\xAF", kNotUtf8},
    {"an overlong four-byte form", "D:\xF0\x8F\xBF\xBF", kNotUtf8},
    {"a surrogate", "D:\xED\xA0\x80", kNotUtf8},
    {"above U+10FFFF", "D:\xF4\x90\x80\x80", kNotUtf8},
};

// The derived fixture gives this table a suite with instantiations of its own. Under
// TextEncodingContract the test would also run on the 1252 encodings, and they would run kCases on
// this page.
TEST_P(Utf8CodePageContract, ConvertsEveryValidTextAsItIs) { ExpectEach(kUtf8CodePageCases); }

INSTANTIATE_TEST_SUITE_P(Fake, Utf8CodePageContract,
                         testing::Values(Implementation{
                             "Fake", [] { return std::make_unique<fake::FakeTextEncoding>(fake::CodePage::kUtf8); }}));

#ifdef KESTROVA_WIN32_CONTRACTS
// Code page 65001 named, as CP_ACP stands for it where it is the ANSI code page.
INSTANTIATE_TEST_SUITE_P(Win32, Utf8CodePageContract,
                         testing::Values(Implementation{
                             "Win32", [] { return std::make_unique<win32::Win32TextEncoding>(CP_UTF8); }}));
#endif

// ANSI text into UTF-8 as the windows' ANSI functions read it (a menu's
// caption), on the code pages a player's Windows may have: 1252, 932
// (Japanese, double-byte, whose trail bytes may be a backslash) and 65001.
struct AnsiCase {
    const char* what;
    std::string ansi;
    // AnsiToUtf8 returns plain text without an outcome, so bytes that cannot be read have to show
    // up here as replacement characters.
    std::string utf8;
};

// One test parameter: a code page, the way to build its encoding and the rows that hold for that
// page alone. The same bytes read differently elsewhere: E9 is a letter in 1252 and a cut sequence
// in 65001.
struct AnsiCodePage {
    std::string name;
    std::function<std::unique_ptr<TextEncoding>()> make;
    std::vector<AnsiCase> cases;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AnsiCodePage. Without it a failing parameter would be printed as a dump of the object's bytes.
void PrintTo(const AnsiCodePage& page, std::ostream* out) { *out << page.name; }

class AnsiToUtf8Contract : public testing::TestWithParam<AnsiCodePage> {};

TEST_P(AnsiToUtf8Contract, ReadsEachCharacterAsTheAnsiFunctionsDo) {
    const std::unique_ptr<TextEncoding> encoding = GetParam().make();
    for (const auto& [what, ansi, utf8] : GetParam().cases) {
        EXPECT_EQ(encoding->AnsiToUtf8(ansi), utf8) << what;
    }
}

// In the last row C3 and A9 are each read as a 1252 letter, U+00C3 and U+00A9, giving C3 83 C2 A9.
// Input that happens to be valid UTF-8 must not be detected and passed through.
const std::vector<AnsiCase> kWesternCases = {
    {"empty text", "", ""},
    {"ASCII", "Home 198.18.0.2", "Home 198.18.0.2"},
    {"an accented letter", "Caf\xE9", "Caf\xC3\xA9"},
    {"the euro sign and other letters of 0x80-0x9F", "\x80\x9C\x8A", "\xE2\x82\xAC\xC5\x93\xC5\xA0"},
    {"a byte the code page leaves undefined", "\x81\x9D", "\xC2\x81\xC2\x9D"},
    {"the last byte", "\xFF", "\xC3\xBF"},
    {"UTF-8 bytes, read as two letters each", "\xC3\xA9", "\xC3\x83\xC2\xA9"},
};

// Bytes have to be taken in pairs from the left. 83 5C is one katakana letter, so its 5C is no
// backslash, while the 5C after "C:" stands alone and is one. B6 and DD are characters of a single
// byte and must not be joined into a pair.
const std::vector<AnsiCase> kJapaneseCases = {
    {"empty text", "", ""},
    {"ASCII and its backslash", "C:\\Games", "C:\\Games"},
    {"kanji", "\x93\xFA\x96\x7B\x8C\xEA", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
    {"hiragana", "\x82\xB3\x82\xE6", "\xE3\x81\x95\xE3\x82\x88"},
    {"katakana whose trail byte is a backslash", "\x83\x5C\x83\x74\x83\x67", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88"},
    {"the long vowel mark, a trail byte that is a bracket", "\x83\x54\x81\x5B\x83\x6F\x81\x5B",
     "\xE3\x82\xB5\xE3\x83\xBC\xE3\x83\x90\xE3\x83\xBC"},
    {"half-width katakana", "\xB6\xDD", "\xEF\xBD\xB6\xEF\xBE\x9D"},
    {"a name of both", "\x93\xFA\x96\x7B Server", "\xE6\x97\xA5\xE6\x9C\xAC Server"},
};

// Where Utf8ToAnsi refuses such a text, this direction goes on: the bad byte becomes U+FFFD (EF BF
// BD) and its neighbours stay, so "a", 80, "z" keeps both letters.
const std::vector<AnsiCase> kUtf8Cases = {
    {"empty text", "", ""},
    {"ASCII", "Home", "Home"},
    {"UTF-8 as it is", "Caf\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x98\x80", "Caf\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x98\x80"},
    {"a byte of 1252", "Caf\xE9", "Caf\xEF\xBF\xBD"},
    {"a stray continuation byte", "a\x80z", "a\xEF\xBF\xBDz"},
};

std::vector<AnsiCodePage> FakeCodePages() {
    using fake::CodePage;
    using fake::FakeTextEncoding;
    return {
        {"Fake1252", [] { return std::make_unique<FakeTextEncoding>(CodePage::kWestern1252); }, kWesternCases},
        {"Fake932", [] { return std::make_unique<FakeTextEncoding>(CodePage::kJapanese932); }, kJapaneseCases},
        {"Fake65001", [] { return std::make_unique<FakeTextEncoding>(CodePage::kUtf8); }, kUtf8Cases},
    };
}

INSTANTIATE_TEST_SUITE_P(Fake, AnsiToUtf8Contract, testing::ValuesIn(FakeCodePages()));

#ifdef KESTROVA_WIN32_CONTRACTS
std::vector<AnsiCodePage> Win32CodePages() {
    return {
        {"Win32_1252", [] { return std::make_unique<win32::Win32TextEncoding>(1252); }, kWesternCases},
        {"Win32_932", [] { return std::make_unique<win32::Win32TextEncoding>(932); }, kJapaneseCases},
        {"Win32_65001", [] { return std::make_unique<win32::Win32TextEncoding>(CP_UTF8); }, kUtf8Cases},
    };
}

INSTANTIATE_TEST_SUITE_P(Win32, AnsiToUtf8Contract, testing::ValuesIn(Win32CodePages()));
#endif

// Code page 932 both ways: what the fake reads it writes back.
TEST(FakeTextEncoding, JapaneseCodePageWritesWhatItReads) {
    fake::FakeTextEncoding japanese(fake::CodePage::kJapanese932);
    const std::string ansi = "\x83\x5C\x83\x74\x83\x67 \x93\xFA\x96\x7B\xB6\xDD\x82\xB3";
    // Comparing the whole AnsiText checks the outcome along with the bytes. The sample mixes
    // pairs, a blank and single-byte katakana, so a wrong step in either direction would shift
    // what follows.
    EXPECT_EQ(japanese.Utf8ToAnsi(japanese.AnsiToUtf8(ansi)), Converted(ansi));
    EXPECT_EQ(japanese.Utf8ToAnsi("D:\\Jeux Vid\xC3\xA9o"), kNotInCodePage);
}

// The fake's second code page, which the Wine tests do not run in.
TEST(FakeTextEncoding, CyrillicCodePageHoldsCyrillicAndNotWesternLetters) {
    fake::FakeTextEncoding cyrillic(fake::CodePage::kCyrillic1251);
    // The Cyrillic capital D0 98 (U+0418) becomes C8, and the euro sign becomes 88 here, where
    // 1252 has it at 80.
    EXPECT_EQ(cyrillic.Utf8ToAnsi("E:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B \xD0\x81\xE2\x82\xAC"),
              Converted("E:\\\xC8\xE3\xF0\xFB \xA8\x88"));
    // In 1251 the byte E9 is a Cyrillic letter, so passing the accented letter on as E9 would
    // change the text without notice.
    EXPECT_EQ(cyrillic.Utf8ToAnsi("D:\\Jeux Vid\xC3\xA9o"), kNotInCodePage);
}

}  // namespace
}  // namespace kestrova::platform

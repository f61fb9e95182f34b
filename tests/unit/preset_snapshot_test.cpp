#include "presets/preset_snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_profile.h"
#include "support/unicode_files.h"

namespace kestrova::presets {
namespace {

using namespace std::string_view_literals;

// The fake profile with Japanese (code page 932) as the ANSI code page for
// the text of Unicode files: ASCII and the half-width katakana take one
// byte, the hiragana two (Shift JIS 829F to 82F1); this double knows no other
// character and gives "?" for it, as the platform does for one it lacks.
class ShiftJisProfile : public platform::fake::FakeProfile {
public:
    using FakeProfile::FakeProfile;
    std::string AnsiText(std::u16string_view text) override {
        std::string ansi;
        for (const char16_t unit : text) {
            if (unit < 0x80) {
                ansi += static_cast<char>(unit);
            } else if (unit >= 0xFF61 && unit <= 0xFF9F) {
                ansi += static_cast<char>(0xA1 + (unit - 0xFF61));
            } else if (unit >= 0x3041 && unit <= 0x3093) {
                const int code = 0x829F + (unit - 0x3041);
                ansi += {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            } else {
                ansi += '?';
            }
        }
        return ansi;
    }
};

// A value of a Unicode preset file is handed over as the profile function
// hands it over on code page 932: the whole characters that fit in
// capacity - 1 bytes, never the first byte of a character alone.
TEST(PresetSnapshot, ADoubleByteCharacterThatOnlyHalfFitsIsLeftOut) {
    platform::fake::FakeFileSystem files;
    ShiftJisProfile profile{files};
    const PresetFile file(profile, "C:\\Kestrova\\GetServer.ini");
    // a = "あいう", b = "ｱあ", c = "xあ"
    files.AddFile(file.Path(),
                  testing_support::Utf16WithMark(u"[1]\r\na=\u3042\u3044\u3046\r\nb=\uFF71\u3042\r\nc=x\u3042\r\n"sv));
    const struct {
        const char* key;
        std::size_t capacity;
        std::string expected;
    } cases[] = {
        {"a", 8, "\x82\xA0\x82\xA2\x82\xA4"},
        {"a", 7, "\x82\xA0\x82\xA2\x82\xA4"},
        {"a", 6, "\x82\xA0\x82\xA2"},
        {"a", 5, "\x82\xA0\x82\xA2"},
        {"a", 4, "\x82\xA0"},
        {"a", 2, ""},
        {"a", 1, ""},
        {"b", 4, "\xB1\x82\xA0"},
        {"b", 3, "\xB1"},
        {"c", 3, "x"},
        {"c", 4, "x\x82\xA0"},
    };
    const PresetSnapshot snapshot(files, file);
    for (const auto& c : cases) {
        EXPECT_EQ(snapshot.ReadValue("1", c.key, "def", c.capacity), c.expected) << c.key << ", " << c.capacity;
    }
}

}  // namespace
}  // namespace kestrova::presets

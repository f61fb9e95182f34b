// The conversions between UTF-8 and one of four ANSI code pages, in memory:
// 1252 (Western European, the code page of the Wine tests), 1251 (Cyrillic),
// 932 (Japanese, as far as its table goes) or 65001, UTF-8 itself (the
// setting "Use Unicode UTF-8 for worldwide language support" of Windows 10
// and 11), where valid UTF-8 text is the ANSI text as it is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/text_encoding.h"

namespace kestrova::platform::fake {

enum class CodePage { kWestern1252, kCyrillic1251, kJapanese932, kUtf8 };

class FakeTextEncoding : public TextEncoding {
public:
    explicit FakeTextEncoding(CodePage codePage = CodePage::kWestern1252);

    AnsiText Utf8ToAnsi(std::string_view utf8) override;
    std::string AnsiToUtf8(std::string_view ansi) override;

private:
    // The character that starts at `at` of ANSI text, and `at` moved past it.
    char32_t ReadCharacter(std::string_view ansi, std::size_t& at) const;
    // The ANSI bytes of `character`, if the code page has any.
    std::optional<std::string> Bytes(char32_t character) const;

    CodePage codePage_;
};

}  // namespace kestrova::platform::fake

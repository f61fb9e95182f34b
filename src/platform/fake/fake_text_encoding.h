// The conversion from UTF-8 into one of three ANSI code pages, in memory:
// 1252 (Western European, the code page of the Wine tests), 1251 (Cyrillic)
// or 65001, UTF-8 itself (the setting "Use Unicode UTF-8 for worldwide
// language support" of Windows 10 and 11), where valid UTF-8 text is the ANSI
// text as it is.
#pragma once

#include "platform/text_encoding.h"

namespace kestrova::platform::fake {

enum class CodePage { kWestern1252, kCyrillic1251, kUtf8 };

class FakeTextEncoding : public TextEncoding {
public:
    explicit FakeTextEncoding(CodePage codePage = CodePage::kWestern1252);

    AnsiText Utf8ToAnsi(std::string_view utf8) override;

private:
    bool utf8_;
    // The character of each byte of a single-byte code page.
    char16_t (*characterOf_)(unsigned char byte);
};

}  // namespace kestrova::platform::fake

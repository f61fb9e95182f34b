// The conversion from UTF-8 into one of two single-byte ANSI code pages, in
// memory: 1252 (Western European, the code page of the Wine tests) or 1251
// (Cyrillic).
#pragma once

#include "platform/text_encoding.h"

namespace kestrova::platform::fake {

enum class CodePage { kWestern1252, kCyrillic1251 };

class FakeTextEncoding : public TextEncoding {
public:
    explicit FakeTextEncoding(CodePage codePage = CodePage::kWestern1252);

    AnsiText Utf8ToAnsi(std::string_view utf8) override;

private:
    // The character of each byte.
    char16_t (*characterOf_)(unsigned char byte);
};

}  // namespace kestrova::platform::fake

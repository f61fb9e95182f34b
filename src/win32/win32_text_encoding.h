// UTF-8 into the ANSI code page through the wide characters, without the
// platform's best-fit look-alikes.
#pragma once

#include "platform/text_encoding.h"

namespace kestrova::win32 {

class Win32TextEncoding : public platform::TextEncoding {
public:
    platform::AnsiText Utf8ToAnsi(std::string_view utf8) override;
};

}  // namespace kestrova::win32

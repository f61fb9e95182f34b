// UTF-8 into the ANSI code page through the wide characters, without the
// platform's best-fit look-alikes. Where the ANSI code page is UTF-8 (65001),
// valid UTF-8 text is the ANSI text itself. ANSI text into UTF-8 through the
// same wide characters as the ANSI functions of the windows make of it.
#pragma once

#include <windows.h>

#include "platform/text_encoding.h"

namespace kestrova::win32 {

class Win32TextEncoding : public platform::TextEncoding {
public:
    // Into `codePage`: the ANSI code page unless a test names another.
    explicit Win32TextEncoding(UINT codePage = CP_ACP);
    platform::AnsiText Utf8ToAnsi(std::string_view utf8) override;
    std::string AnsiToUtf8(std::string_view ansi) override;

private:
    UINT codePage_;
};

}  // namespace kestrova::win32

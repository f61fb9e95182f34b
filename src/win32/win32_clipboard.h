// The clipboard over the Windows clipboard functions, opened for the owner
// window given.
#pragma once

#include <windows.h>

#include "platform/clipboard.h"
#include "win32_window.h"

namespace kestrova::win32 {

class Win32Clipboard : public platform::Clipboard {
public:
    explicit Win32Clipboard(const Window& owner) : owner_(owner) {}
    // CF_UNICODETEXT, and CF_TEXT as the platform converts it to the ANSI code page.
    bool CopyText(const std::string& utf8) override;

private:
    const Window& owner_;
};

}  // namespace kestrova::win32

// The clipboard's text in one format, read back as the clipboard functions
// give it, for the tests that check what the program copied.
#pragma once

#include <windows.h>

#include <string>

namespace kestrova::testing_support {

// CF_TEXT with `char`, CF_UNICODETEXT with `wchar_t`; empty when the
// clipboard holds none.
template <typename Char>
std::basic_string<Char> ClipboardText(UINT format) {
    std::basic_string<Char> text;
    if (OpenClipboard(nullptr)) {
        const HANDLE data = GetClipboardData(format);
        if (const auto* locked = static_cast<const Char*>(data != nullptr ? GlobalLock(data) : nullptr)) {
            text = locked;
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return text;
}

}  // namespace kestrova::testing_support

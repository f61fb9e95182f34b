// Wide text to and from the narrow texts of the program.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kestrova::win32 {

// Text from outside in UTF-8 (server and player names) as the wide functions
// take it.
inline std::wstring FromUtf8(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// `wide` in the ANSI code page, as the platform converts it. No flags and no
// default character: where that code page is UTF-8 (65001),
// WideCharToMultiByte takes nothing else.
inline std::string ToAnsi(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int units = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), units, ansi.data(), bytes, nullptr, nullptr);
    return ansi;
}

}  // namespace kestrova::win32

/*
 * Reads and writes INI values through the private-profile functions and turns UTF-16 text into
 * ANSI text, with no state kept between calls.
 */
#include "win32_profile.h"

#include <windows.h>

#include <vector>

#include "platform/text.h"

namespace kestrova::win32 {

std::string Win32Profile::ReadString(const std::string& file, const std::string& section, const std::string& key,
                                     const std::string& defaultText, std::size_t capacity) {
    // The extra byte stays zero, so the text always ends inside the buffer, even with a capacity
    // of 0.
    std::vector<char> buffer(capacity + 1, '\0');
    GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultText.c_str(), buffer.data(),
                             static_cast<DWORD>(capacity), file.c_str());
    return platform::CutAtNul(std::string_view(buffer.data(), buffer.size()));
}

bool Win32Profile::WriteString(const std::string& file, const std::string& section, const std::string& key,
                               const std::string& value) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
}

std::string Win32Profile::AnsiText(std::u16string_view text) {
    if (text.empty()) {
        return {};
    }
    // wchar_t has 16 bits on Windows, so the UTF-16 units pass unchanged.
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int units = static_cast<int>(text.size());
    // No flags and no default character: where the ANSI code page is UTF-8
    // (65001), WideCharToMultiByte takes nothing else.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, units, nullptr, 0, nullptr, nullptr);
    // The length passed in leaves out a closing NUL, so `bytes` counts the text alone; a failed
    // size query gives an empty string.
    std::string ansi(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, units, ansi.data(), bytes, nullptr, nullptr);
    return ansi;
}

}  // namespace kestrova::win32

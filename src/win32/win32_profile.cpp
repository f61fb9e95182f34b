#include "win32_profile.h"

#include <windows.h>

#include <vector>

#include "platform/text.h"
#include "wide_text.h"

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
    return ToAnsi({reinterpret_cast<const wchar_t*>(text.data()), text.size()});
}

}  // namespace kestrova::win32

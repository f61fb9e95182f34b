// The private-profile functions of kernel32.
#pragma once

#include "platform/profile.h"

namespace kestrova::win32 {

class Win32Profile : public platform::Profile {
public:
    // `capacity` counts the closing NUL: a value of 10 characters read with capacity 8 comes back
    // as its first 7.
    std::string ReadString(const std::string& file, const std::string& section, const std::string& key,
                           const std::string& defaultText, std::size_t capacity) override;
    bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) override;
    // Empty when the text is empty or cannot be converted.
    std::string AnsiText(std::u16string_view text) override;
};

}  // namespace kestrova::win32

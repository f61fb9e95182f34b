// The private-profile (INI file) functions of Windows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova::platform {

class Profile {
public:
    virtual ~Profile() = default;

    // At most capacity - 1 characters come back. `file` is a full path.
    virtual std::string ReadString(const std::string& file, const std::string& section, const std::string& key,
                                   const std::string& defaultText, std::size_t capacity) = 0;
    virtual bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                             const std::string& value) = 0;
    // A Unicode file's text as the read functions hand it to their caller:
    // in the ANSI code page, with what the platform puts for a character
    // that the code page lacks.
    virtual std::string AnsiText(std::u16string_view text) = 0;
};

}  // namespace kestrova::platform

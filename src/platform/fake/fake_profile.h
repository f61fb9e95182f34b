// The private-profile functions over a file system, by the same rules as
// Windows: every call reads the whole file, every change rewrites it whole.
#pragma once

#include "platform/file_system.h"
#include "platform/profile.h"

namespace kestrova::platform::fake {

class FakeProfile : public Profile {
public:
    explicit FakeProfile(FileSystem& files) : files_(files) {}

    std::string ReadString(const std::string& file, const std::string& section, const std::string& key,
                           const std::string& defaultText, std::size_t capacity) override;
    bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) override;
    // Code page 1252.
    std::string AnsiText(std::u16string_view text) override;

private:
    FileSystem& files_;
};

}  // namespace kestrova::platform::fake

// Access to one of the two INI files beside the program, by section and key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/profile.h"

namespace kestrova::presets {

inline constexpr const char* kCreateFileName = "\\SetServer.ini";
inline constexpr const char* kJoinFileName = "\\GetServer.ini";

class PresetFile {
public:
    PresetFile(platform::Profile& profile, std::string path) : profile_(profile), path_(std::move(path)) {}

    // The stored value, or `defaultText` when the file, section or key is
    // absent; at most capacity - 1 characters.
    std::string ReadValue(const std::string& section, const std::string& key, const std::string& defaultText,
                          std::size_t capacity) const {
        return profile_.ReadString(path_, section, key, defaultText, capacity);
    }
    // Creates what is missing and replaces the value in place.
    bool WriteValue(const std::string& section, const std::string& key, const std::string& value) {
        return profile_.WriteString(path_, section, key, value);
    }
    // Unicode text of the file as its reads give it, in the ANSI code page.
    std::string AnsiText(std::u16string_view text) const { return profile_.AnsiText(text); }
    const std::string& Path() const { return path_; }

private:
    platform::Profile& profile_;
    std::string path_;
};

}  // namespace kestrova::presets

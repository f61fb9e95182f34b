// One command's view of a preset file: the file is read once and, when it is
// plain ANSI text, every read of the command is answered from that text by
// the rules of the profile functions. Reading key by key through the profile
// functions would read the whole file again on every call.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/ini_document.h"
#include "presets/preset_file.h"

namespace kestrova::presets {

class PresetSnapshot {
public:
    // A file that is absent or cannot be read reads as one with no sections.
    PresetSnapshot(platform::FileSystem& files, const PresetFile& file) : file_(file) {
        std::string bytes = files.ReadFile(file.Path()).value_or(std::string{});
        if (platform::IniDocument::IsPlainAnsi(bytes)) {
            document_.emplace(bytes);
        }
    }

    // A file in another encoding or with a NUL byte is read through the
    // profile functions themselves, as Windows and Wine each read it their
    // own way.
    std::string ReadValue(const std::string& section, const std::string& key, const std::string& defaultText,
                          std::size_t capacity) const {
        return document_ ? document_->Read(section, key, defaultText, capacity)
                         : file_.ReadValue(section, key, defaultText, capacity);
    }

private:
    const PresetFile& file_;
    std::optional<platform::IniDocument> document_;
};

}  // namespace kestrova::presets

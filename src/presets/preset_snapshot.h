// One command's view of a preset file: the file is read once and, when it is
// plain ANSI text or UTF-16LE text as Notepad saves it, every read of the
// command is answered from that text by the rules of the profile functions.
// Reading key by key through the profile functions would read the whole file
// again on every call.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/ini_document.h"
#include "presets/preset_file.h"

namespace kestrova::presets {

class PresetSnapshot {
public:
    // A file that is absent or cannot be read reads as one with no sections.
    PresetSnapshot(platform::FileSystem& files, const PresetFile& file) : file_(file) {
        std::string bytes = files.ReadFile(file.Path()).value_or(std::string{});
        unicode_ = platform::IniDocument::IsPlainUtf16Le(bytes);
        if (unicode_ || platform::IniDocument::IsPlainAnsi(bytes)) {
            document_.emplace(bytes);
        }
    }

    // A file in another encoding or with a NUL character is read through the
    // profile functions themselves, as Windows and Wine each read it their
    // own way. The text of a Unicode file comes back in the ANSI code page
    // as the platform converts it (names and defaults are ASCII).
    std::string ReadValue(const std::string& section, const std::string& key, const std::string& defaultText,
                          std::size_t capacity) const {
        if (!document_) {
            return file_.ReadValue(section, key, defaultText, capacity);
        }
        if (!unicode_) {
            return document_->Read(section, key, defaultText, capacity);
        }
        return FittingAnsi(document_->ReadUnicode(section, key, defaultText, capacity), capacity);
    }

private:
    // The text in the ANSI code page as far as it fits in capacity - 1
    // bytes, as the profile functions hand it over: on a double-byte code
    // page (932) a character that would only half fit is left out, not cut.
    std::string FittingAnsi(std::u16string_view text, std::size_t capacity) const {
        const std::size_t room = capacity == 0 ? 0 : capacity - 1;
        std::string whole = file_.AnsiText(text);
        if (whole.size() <= room) {
            return whole;
        }
        std::string fitting;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const std::string bytes = file_.AnsiText(text.substr(at, 1));
            if (fitting.size() + bytes.size() > room) {
                break;
            }
            fitting += bytes;
        }
        return fitting;
    }

    const PresetFile& file_;
    bool unicode_ = false;
    std::optional<platform::IniDocument> document_;
};

}  // namespace kestrova::presets

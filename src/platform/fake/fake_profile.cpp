#include "platform/fake/fake_profile.h"

#include "platform/ini_document.h"

namespace kestrova::platform::fake {

std::string FakeProfile::ReadString(const std::string& file, const std::string& section, const std::string& key,
                                    const std::string& defaultText, std::size_t capacity) {
    return IniDocument(files_.ReadFile(file).value_or(std::string{})).Read(section, key, defaultText, capacity);
}

bool FakeProfile::WriteString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& value) {
    const std::optional<std::string> old = files_.ReadFile(file);
    if (!old && files_.IsOrdinaryFile(file)) {
        return false;  // there but unreadable: starting afresh would lose it
    }
    IniDocument document(old.value_or(std::string{}));
    // Like Windows, a change rewrites the whole file and no change leaves it alone.
    return !document.Write(section, key, value) || files_.ReplaceFile(file, document.Bytes());
}

std::string FakeProfile::AnsiText(std::u16string_view text) { return IniDocument::AnsiText(text); }

}  // namespace kestrova::platform::fake

// The text of one INI file, read and edited by the rules of Windows' private
// profile functions (GetPrivateProfileStringA, WritePrivateProfileStringA),
// so that a file reads the same through either.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrova::presets {

class IniDocument {
public:
    // An absent file reads like an empty one.
    IniDocument() = default;
    explicit IniDocument(std::string bytes);

    // The value of the first `key` in the first `section` (names without
    // regard to case and surrounding blanks), or `defaultText` without its
    // trailing blanks when there is none; one pair of matching quotes is
    // dropped and at most capacity - 1 characters come back.
    std::string Read(std::string_view section, std::string_view key, std::string_view defaultText,
                     std::size_t capacity) const;
    // Replaces the value in place, or appends the key to the end of its
    // section, or the section to the end of the file. Every other line keeps
    // its bytes; new lines end in CR LF. Leading blanks of `value` are
    // dropped, as Windows drops them.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    const std::string& Bytes() const { return bytes_; }

private:
    struct Entry {
        std::string name;
        bool hasValue = false;  // a line without "=" names a key with no value
        // Offsets into bytes_; the value without its surrounding blanks.
        std::size_t nameEnd = 0;
        std::size_t valueBegin = 0;
        std::size_t valueEnd = 0;
        std::size_t lineEnd = 0;  // before the line end characters
    };
    struct Section {
        std::vector<Entry> entries;
        std::size_t tailEnd = 0;     // just after the last non-blank line of the section
        bool tailTerminated = true;  // whether that line has its line end
    };

    void Parse();
    void AddLine(std::string_view line, std::size_t start, std::size_t end, std::size_t next, bool terminated);
    const Section* FindSection(std::string_view name) const;
    static const Entry* FindEntry(const Section& section, std::string_view name);
    void Insert(std::size_t at, bool needsLineEnd, const std::string& lines);

    std::string bytes_;
    std::vector<Section> sections_;                              // [0]: the keys before the first header, named ""
    std::unordered_map<std::string, std::size_t> firstSection_;  // folded name -> index
};

}  // namespace kestrova::presets

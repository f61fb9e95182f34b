// The text of one INI file, read and written by the rules of Windows' private
// profile functions (GetPrivateProfileStringA, WritePrivateProfileStringA) as
// measured under Wine, with 1252 as the ANSI code page.
//
// The file is taken as the platform takes it: a byte-order mark (EF BB BF,
// FF FE, FE FF) makes it UTF-8 or UTF-16, anything else is ANSI text. Names
// and values end at a NUL character. Characters that the code page lacks read
// as "?" (Windows may pick a look-alike letter instead).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrova::platform {

class IniDocument {
public:
    // An absent file reads like an empty one and is written as ANSI text.
    IniDocument();
    explicit IniDocument(std::string_view bytes);

    // True for ANSI text without a NUL byte, and for UTF-16LE text (FF FE,
    // whole characters) without a NUL character: the files on which this
    // reader is proven against Windows' own functions. On other files Windows
    // and Wine may not agree with each other.
    static bool IsPlainAnsi(std::string_view bytes);
    static bool IsPlainUtf16Le(std::string_view bytes);

    // The value of the first `key` in the first `section` (names without
    // regard to case and surrounding blanks), or `defaultText` without its
    // trailing blanks when there is none; one pair of matching quotes is
    // dropped and at most capacity - 1 characters come back.
    std::string Read(std::string_view section, std::string_view key, std::string_view defaultText,
                     std::size_t capacity) const;
    // The same read as the platform holds it in Unicode, before it turns
    // the text into ANSI for an A function's caller.
    std::u16string ReadUnicode(std::string_view section, std::string_view key, std::string_view defaultText,
                               std::size_t capacity) const;
    // Unicode text in code page 1252; a character it lacks becomes "?".
    static std::string AnsiText(std::u16string_view text);
    // Sets the value, adding the key to the end of its section or the
    // section to the end of the file. Leading blanks of names and value are
    // dropped, as Windows drops them. False when the key already had this
    // value: the platform then leaves the file as it was.
    bool Write(std::string_view section, std::string_view key, std::string_view value);

    // The whole file as the platform writes it after a change: its own mark,
    // one line per header and key, each ending in CR LF, no blank lines, no
    // blanks around names and values.
    std::string Bytes() const;

private:
    enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };
    // A part of text_.
    struct Span {
        std::size_t begin = 0;
        std::size_t length = 0;
    };
    struct Key {
        Span name;
        std::optional<Span> value;  // none for a line without "="
    };
    struct Section {
        Span name;
        std::vector<Key> keys;
    };

    std::u16string_view View(Span span) const;
    Span SpanOf(std::u16string_view part) const;
    Span Append(std::u16string_view text);
    void Parse();
    void AddLine(std::u16string_view line);
    void AddSection(Span name);
    const Section* FindSection(std::u16string_view name) const;
    const Key* FindKey(const Section& section, std::u16string_view name) const;

    Encoding encoding_ = Encoding::Ansi;
    std::u16string text_;            // the file's text, then the names and values that writes added
    std::vector<Section> sections_;  // [0]: the keys before the first header, named ""
    std::unordered_map<std::u16string, std::size_t> firstSection_;  // folded name -> index
};

}  // namespace kestrova::platform

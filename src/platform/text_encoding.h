// Text from outside the program in UTF-8 (Steam's files), turned into the
// ANSI code page that the program's file functions take; and the program's
// ANSI text (the presets) into UTF-8, for windows that show it beside text
// in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::platform {

struct AnsiText {
    enum class Outcome {
        kConverted,      // `text` holds the same characters in the ANSI code page
        kNotUtf8,        // the bytes are no valid UTF-8; `text` is empty
        kNotInCodePage,  // a character has no bytes of its own in the code page; `text` is empty
    };
    Outcome outcome = Outcome::kNotUtf8;
    std::string text;

    bool operator==(const AnsiText&) const = default;
};

class TextEncoding {
public:
    virtual ~TextEncoding() = default;

    // `utf8` in the ANSI code page. Each character must have bytes of its own in
    // the code page: a look-alike that the platform would put in its place
    // ("O" for "Ō") names another file, so it counts as not in the code page.
    virtual AnsiText Utf8ToAnsi(std::string_view utf8) = 0;
    // `ansi` in UTF-8, each character as the ANSI functions of the windows
    // read it (a menu's caption): what the code page holds no character for
    // becomes what the platform puts in its place, never an error.
    virtual std::string AnsiToUtf8(std::string_view ansi) = 0;
};

}  // namespace kestrova::platform

// The clipboard, for the texts the user copies.
#pragma once

#include <string>

namespace kestrova::platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Puts `utf8` on the clipboard in place of what it held, as Unicode text
    // and as text of the ANSI code page; false when the clipboard could not
    // be opened.
    virtual bool CopyText(const std::string& utf8) = 0;
};

}  // namespace kestrova::platform

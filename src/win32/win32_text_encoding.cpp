#include "win32_text_encoding.h"

#include <windows.h>

#include <limits>

namespace kestrova::win32 {

using Outcome = platform::AnsiText::Outcome;

// CP_ACP is replaced by the real code page number, or the comparison with CP_UTF8 below would miss
// an ANSI code page that is UTF-8.
Win32TextEncoding::Win32TextEncoding(UINT codePage) : codePage_(codePage == CP_ACP ? GetACP() : codePage) {}

platform::AnsiText Win32TextEncoding::Utf8ToAnsi(std::string_view utf8) {
    if (utf8.empty()) {
        return {Outcome::kConverted, {}};  // the conversions refuse an empty text
    }
    // The conversions take an int length, which a longer text would overflow.
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return {Outcome::kNotUtf8, {}};
    }
    const int size = static_cast<int>(utf8.size());
    const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (wideLength == 0) {
        return {Outcome::kNotUtf8, {}};
    }
    if (codePage_ == CP_UTF8) {
        // WideCharToMultiByte refuses UTF-8 with any flag but
        // WC_ERR_INVALID_CHARS or a default-character argument, and has
        // nothing to change in valid UTF-8 text.
        return {Outcome::kConverted, std::string(utf8)};
    }
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), wideLength);

    BOOL usedDefault = FALSE;
    const int ansiLength = WideCharToMultiByte(codePage_, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0,
                                               nullptr, &usedDefault);
    std::string ansi(static_cast<std::size_t>(ansiLength), '\0');
    // Either call can report that a default character stood in for one the code page lacks. The
    // size query catches this before anything is written.
    if (ansiLength == 0 || usedDefault ||
        WideCharToMultiByte(codePage_, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, ansi.data(), ansiLength, nullptr,
                            &usedDefault) != ansiLength ||
        usedDefault) {
        return {Outcome::kNotInCodePage, {}};
    }
    return {Outcome::kConverted, ansi};
}

std::string Win32TextEncoding::AnsiToUtf8(std::string_view ansi) {
    if (ansi.empty() || ansi.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3)) {
        return {};  // the conversions refuse an empty text; a longer one is no preset's
    }
    // Without flags, as the windows' ANSI functions convert: a byte the code
    // page holds nothing for becomes the platform's stand-in, not an error.
    const int size = static_cast<int>(ansi.size());
    const int wideLength = MultiByteToWideChar(codePage_, 0, ansi.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(codePage_, 0, ansi.data(), size, wide.data(), wideLength);
    const int utf8Length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(utf8Length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), utf8Length, nullptr, nullptr);
    return utf8;
}

}  // namespace kestrova::win32

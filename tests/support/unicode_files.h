// The bytes of a text file as an editor saves it in Unicode, with its
// byte-order mark.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::testing_support {

inline void AppendUtf8(std::string& bytes, char32_t c) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (c < 0x80) {
        bytes += byte(c);
    } else if (c < 0x800) {
        bytes += {byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        bytes += {byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
    } else {
        bytes += {byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)), byte(0x80 | ((c >> 6) & 0x3F)),
                  byte(0x80 | (c & 0x3F))};
    }
}

// A character beyond U+FFFF takes a surrogate pair.
inline void AppendUtf16(std::string& bytes, char32_t c, bool bigEndian) {
    const auto unit = [&](char32_t u) {
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>((u >> 8) & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    if (c >= 0x10000) {
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        unit(c);
    }
}

inline std::string Utf16WithMark(std::u16string_view text, bool bigEndian = false) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        AppendUtf16(bytes, unit, bigEndian);
    }
    return bytes;
}

// Characters of the Basic Multilingual Plane only.
inline std::string Utf8WithMark(std::u16string_view text) {
    std::string bytes = "\xEF\xBB\xBF";
    for (const char16_t unit : text) {
        AppendUtf8(bytes, unit);
    }
    return bytes;
}

}  // namespace kestrova::testing_support

// The bytes of a text file as an editor saves it in Unicode, with its
// byte-order mark.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::testing_support {

inline std::string Utf16WithMark(std::u16string_view text, bool bigEndian = false) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Characters of the Basic Multilingual Plane only.
inline std::string Utf8WithMark(std::u16string_view text) {
    std::string bytes = "\xEF\xBB\xBF";
    for (const char16_t unit : text) {
        const auto byte = [](int bits) { return static_cast<char>(bits); };
        if (unit < 0x80) {
            bytes += byte(unit);
        } else if (unit < 0x800) {
            bytes += {byte(0xC0 | (unit >> 6)), byte(0x80 | (unit & 0x3F))};
        } else {
            bytes += {byte(0xE0 | (unit >> 12)), byte(0x80 | ((unit >> 6) & 0x3F)), byte(0x80 | (unit & 0x3F))};
        }
    }
    return bytes;
}

}  // namespace kestrova::testing_support

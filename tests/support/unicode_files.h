// The bytes of a text file as an editor saves it in Unicode, with its
// byte-order mark.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::testing_support {

// The character of one byte of code page 1252; the five bytes it leaves
// undefined stand for the control characters of the same number, as
// Windows converts them.
inline char32_t Cp1252(int byte) {
    static constexpr std::u32string_view kHigh =
        U"\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f"
        U"\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178";
    return byte >= 0x80 && byte < 0xA0 ? kHigh[static_cast<std::size_t>(byte - 0x80)] : static_cast<char32_t>(byte);
}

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

// ANSI text of code page 1252 as the Unicode text it stands for.
inline std::u16string FromCp1252(std::string_view ansi) {
    std::u16string text;
    for (const char c : ansi) {
        text += static_cast<char16_t>(Cp1252(static_cast<unsigned char>(c)));
    }
    return text;
}

// Every byte from 0x01 to 0xFF but the line ends CR and LF, each in a value
// "x<byte>x" of its own, where a blank or a quote stays part of the value.
struct EveryByte {
    static std::vector<int> Bytes() {
        std::vector<int> bytes;
        for (int byte = 0x01; byte <= 0xFF; ++byte) {
            if (byte != '\r' && byte != '\n') {
                bytes.push_back(byte);
            }
        }
        return bytes;
    }
    static std::string Key(int byte) {
        char key[8];
        std::snprintf(key, sizeof key, "k%02X", static_cast<unsigned>(byte));
        return key;
    }
    static std::string Value(int byte) { return std::string("x") + static_cast<char>(byte) + "x"; }
    // One "key=value" line per byte, each ending in CR LF.
    static std::string Lines() {
        std::string lines;
        for (const int byte : Bytes()) {
            lines += Key(byte) + "=" + Value(byte) + "\r\n";
        }
        return lines;
    }
    // All of them in one value, between two letters.
    static std::string InOneValue() {
        std::string value = "x";
        for (const int byte : Bytes()) {
            value += static_cast<char>(byte);
        }
        return value + "x";
    }
};

}  // namespace kestrova::testing_support

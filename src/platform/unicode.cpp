/*
 * Converts single characters to and from UTF-8 and code page 1252. The decoder advances a position
 * the caller holds, so repeated calls walk through a text, and the encoder appends to the caller's
 * string. Both code page directions share one table, so a byte turned into a character comes back
 * as the same byte.
 */
#include "platform/unicode.h"

#include <algorithm>
#include <array>

namespace kestrova::platform {

namespace {

// Code page 1252 from 0x80 to 0x9F; the rest of its bytes are the characters
// of the same number.
constexpr std::array<char16_t, 32> kCp1252High = {
    u'\x20AC', u'\x0081', u'\x201A', u'\x0192', u'\x201E', u'\x2026', u'\x2020', u'\x2021',
    u'\x02C6', u'\x2030', u'\x0160', u'\x2039', u'\x0152', u'\x008D', u'\x017D', u'\x008F',
    u'\x0090', u'\x2018', u'\x2019', u'\x201C', u'\x201D', u'\x2022', u'\x2013', u'\x2014',
    u'\x02DC', u'\x2122', u'\x0161', u'\x203A', u'\x0153', u'\x009D', u'\x017E', u'\x0178',
};

}  // namespace

std::optional<char32_t> NextUtf8(std::string_view bytes, std::size_t& at) {
    // `at` must be inside `bytes`. It moves even when the lead is bad, so a caller's loop always
    // gets on.
    const auto lead = static_cast<unsigned char>(bytes[at++]);
    if (lead < 0x80) {
        return lead;
    }
    // The continuation bytes that follow the lead, and the range the first of
    // them must lie in, which rules out overlong forms, surrogates and
    // numbers above U+10FFFF.
    int more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t character = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        character = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        character = lead & 0x0Fu;
        // E0 80 would start an overlong form, and ED A0 is where the surrogates begin (U+D800).
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        character = lead & 0x07u;
        // F0 90 starts at U+10000 and F4 8F ends at U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return std::nullopt;
    }
    for (; more > 0; --more) {
        const auto next = at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
        // The byte that does not fit stays unread: E2 82 41 gives nothing and leaves `at` on 41,
        // which the next call reads as a character.
        if (at == bytes.size() || next < low || next > high) {
            return std::nullopt;
        }
        // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        character = (character << 6) | (next & 0x3Fu);
        ++at;
        // Only the first continuation byte has a narrowed range.
        low = 0x80;
        high = 0xBF;
    }
    return character;
}

// Expects a valid character, as the range is not checked here.
void AppendUtf8(std::string& bytes, char32_t character) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (character < 0x80) {
        bytes.push_back(byte(character));
    } else if (character < 0x800) {
        bytes += {byte(0xC0 | (character >> 6)), byte(0x80 | (character & 0x3F))};
    } else if (character < 0x10000) {
        bytes +=
            {byte(0xE0 | (character >> 12)), byte(0x80 | ((character >> 6) & 0x3F)), byte(0x80 | (character & 0x3F))};
    } else {
        bytes += {byte(0xF0 | (character >> 18)), byte(0x80 | ((character >> 12) & 0x3F)),
                  byte(0x80 | ((character >> 6) & 0x3F)), byte(0x80 | (character & 0x3F))};
    }
}

char16_t Cp1252Character(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : static_cast<char16_t>(byte);
}

std::optional<char> Cp1252Byte(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<char>(character);
    }
    // U+20AC is found at index 0 and gives 0x80; U+0080 is not in the table and gives nothing.
    const auto* found = std::find(kCp1252High.begin(), kCp1252High.end(), character);
    if (found == kCp1252High.end()) {
        return std::nullopt;
    }
    return static_cast<char>(0x80 + (found - kCp1252High.begin()));
}

}  // namespace kestrova::platform

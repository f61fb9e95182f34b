#include "platform/fake/fake_text_encoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/unicode.h"

namespace kestrova::platform::fake {

namespace {

// Code page 1251 from 0x80 up; the byte it leaves undefined stands for the
// control character of the same number, as Windows maps it both ways.
constexpr std::array<char16_t, 128> kCyrillic1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

char16_t Cp1251Character(unsigned char byte) {
    return byte < 0x80 ? static_cast<char16_t>(byte) : kCyrillic1251High[byte - 0x80];
}

// A single-byte code page from 0x80 up: the byte of `character`, searched.
std::optional<std::string> SingleByte(char16_t (*characterOf)(unsigned char), char32_t character) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (characterOf(static_cast<unsigned char>(byte)) == character) {
            return std::string(1, static_cast<char>(byte));
        }
    }
    return std::nullopt;
}

// Code page 932 (Shift JIS as Windows has it), as far as the tests write
// it: ASCII (0x5C is the backslash), the half-width katakana of 0xA1-0xDF,
// and of the double-byte characters the hiragana, the katakana and a few
// others. Windows maps every other pair of a lead byte (0x81-0x9F,
// 0xE0-0xFC) and a trail byte (0x40-0x7E, 0x80-0xFC) to a character of its
// own; the fake knows only these.
constexpr std::pair<std::uint16_t, char16_t> kOther932[] = {
    {0x8141, 0x3001}, {0x8142, 0x3002}, {0x8145, 0x30FB}, {0x815B, 0x30FC}, {0x89AE, 0x5C4B}, {0x8CEA, 0x8A9E},
    {0x8E49, 0x9BD6}, {0x93FA, 0x65E5}, {0x955C, 0x8868}, {0x9594, 0x90E8}, {0x967B, 0x672C},
};
// What Windows makes of a pair that stands for no character: the code page's
// default character, the katakana middle dot.
constexpr char16_t kDefault932 = 0x30FB;

bool Lead932(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

char32_t Pair932(std::uint16_t pair) {
    const unsigned lead = pair >> 8;
    const unsigned trail = pair & 0xFFu;
    if (lead == 0x82 && trail >= 0x9F && trail <= 0xF1) {
        return 0x3041 + (trail - 0x9F);  // hiragana
    }
    if (lead == 0x83 && trail >= 0x40 && trail <= 0x96 && trail != 0x7F) {
        return 0x30A1 + (trail - 0x40) - (trail > 0x7F ? 1 : 0);  // katakana
    }
    for (const auto& [bytes, character] : kOther932) {
        if (bytes == pair) {
            return character;
        }
    }
    return kDefault932;
}

// Single bytes above ASCII: the half-width katakana, and the private-use
// characters Windows gives 0x80, 0xA0 and 0xFD-0xFF.
char32_t Single932(unsigned char byte) {
    if (byte >= 0xA1 && byte <= 0xDF) {
        return 0xFF61 + (byte - 0xA1);
    }
    if (byte == 0x80) {
        return 0x80;
    }
    return byte == 0xA0 ? 0xF8F0 : 0xF8F1 + (byte - 0xFD);
}

char32_t Read932(std::string_view bytes, std::size_t& at) {
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    if (byte < 0x80) {
        return byte;
    }
    if (!Lead932(byte)) {
        return Single932(byte);
    }
    if (at == bytes.size()) {
        return kDefault932;  // a lead byte cut off
    }
    const auto trail = static_cast<unsigned char>(bytes[at]);
    if (trail < 0x40 || trail > 0xFC || trail == 0x7F) {
        return kDefault932;  // the next byte is read on its own
    }
    ++at;
    return Pair932(static_cast<std::uint16_t>(byte << 8 | trail));
}

std::string Pair(unsigned bytes) { return {static_cast<char>(bytes >> 8), static_cast<char>(bytes & 0xFFu)}; }

std::optional<std::string> Write932(char32_t character) {
    if (character >= 0x3041 && character <= 0x3093) {
        return Pair(0x829F + (character - 0x3041));
    }
    if (character >= 0x30A1 && character <= 0x30F6) {
        const unsigned trail = 0x40 + (character - 0x30A1);
        return Pair(0x8300 + trail + (trail >= 0x7F ? 1 : 0));
    }
    for (const auto& [bytes, known] : kOther932) {
        if (known == character) {
            return Pair(bytes);
        }
    }
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        if (!Lead932(static_cast<unsigned char>(byte)) && Single932(static_cast<unsigned char>(byte)) == character) {
            return std::string(1, static_cast<char>(byte));
        }
    }
    return std::nullopt;
}

}  // namespace

FakeTextEncoding::FakeTextEncoding(CodePage codePage) : codePage_(codePage) {}

char32_t FakeTextEncoding::ReadCharacter(std::string_view ansi, std::size_t& at) const {
    switch (codePage_) {
    case CodePage::kUtf8:
        return NextUtf8(ansi, at).value_or(0xFFFD);
    case CodePage::kJapanese932:
        return Read932(ansi, at);
    case CodePage::kCyrillic1251:
        return Cp1251Character(static_cast<unsigned char>(ansi[at++]));
    case CodePage::kWestern1252:
        break;
    }
    return Cp1252Character(static_cast<unsigned char>(ansi[at++]));
}

std::optional<std::string> FakeTextEncoding::Bytes(char32_t character) const {
    if (character < 0x80) {
        return std::string(1, static_cast<char>(character));
    }
    switch (codePage_) {
    case CodePage::kJapanese932:
        return Write932(character);
    case CodePage::kCyrillic1251:
        return SingleByte(&Cp1251Character, character);
    case CodePage::kWestern1252:
    case CodePage::kUtf8:
        break;
    }
    return SingleByte(&Cp1252Character, character);
}

AnsiText FakeTextEncoding::Utf8ToAnsi(std::string_view utf8) {
    std::u32string characters;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto character = NextUtf8(utf8, at);
        if (!character) {
            return {AnsiText::Outcome::kNotUtf8, {}};
        }
        characters += *character;
    }
    if (codePage_ == CodePage::kUtf8) {
        return {AnsiText::Outcome::kConverted, std::string(utf8)};
    }
    std::string ansi;
    for (const char32_t character : characters) {
        const auto bytes = Bytes(character);
        if (!bytes) {
            return {AnsiText::Outcome::kNotInCodePage, {}};
        }
        ansi += *bytes;
    }
    return {AnsiText::Outcome::kConverted, ansi};
}

std::string FakeTextEncoding::AnsiToUtf8(std::string_view ansi) {
    std::string utf8;
    for (std::size_t at = 0; at < ansi.size();) {
        AppendUtf8(utf8, ReadCharacter(ansi, at));
    }
    return utf8;
}

}  // namespace kestrova::platform::fake

// Seeded random INI files and profile calls, for comparing the program's
// reader and the in-memory profile with Windows' own profile functions. The
// same seed always gives the same file, so that a difference can be made
// again from its seed alone.
//
// The files hold what players' files hold: blanks and tabs, both kinds of
// quotes, CR LF, LF and CR line ends in any mix, duplicate sections and keys,
// names in other letter case, lines without "=", NUL bytes, long lines,
// every byte of code page 1252, and each byte-order mark (UTF-8, UTF-16 in
// both byte orders, and the UTF-32 marks that begin like UTF-16's) or none.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/unicode_files.h"

namespace kestrova::testing_support {

// One read of the kinds the program makes, at the capacity it uses.
struct ProfileRead {
    std::string section;
    std::string key;
    std::string defaultText;
    std::size_t capacity;
};

struct GeneratedFile {
    std::string bytes;
    // False when the file holds text that the in-memory profile does not claim
    // to read as Wine does: a broken UTF-8 sequence, or a character that
    // Windows replaces with a look-alike of code page 1252.
    bool fakeReadsIt = true;
};

class IniGenerator {
public:
    explicit IniGenerator(std::uint64_t seed) : random_(seed) {}

    GeneratedFile File() {
        GeneratedFile file;
        fakeReadsIt_ = true;
        const int encoding = Pick(10);  // half of the files are ANSI text
        unicode_ = encoding >= 5;
        std::u32string text;
        const int lines = Pick(12);
        for (int line = 0; line < lines; ++line) {
            text += Line();
            text += LineEnd(line + 1 == lines);
        }
        switch (encoding) {
        case 5:
            file.bytes = "\xEF\xBB\xBF" + Utf8(text);
            break;
        case 6:
        case 7:
            file.bytes = "\xFF\xFE" + Utf16(text, false);
            break;
        case 8:
            file.bytes = "\xFE\xFF" + Utf16(text, true);
            break;
        case 9:
            file.bytes = OtherMark(text);
            break;
        default:
            file.bytes = Ansi(text);
            break;
        }
        file.fakeReadsIt = fakeReadsIt_;
        return file;
    }

    // A read the program makes: the Load menu scan, the slot search, a
    // preset's load or a launch option.
    ProfileRead Read() {
        static constexpr const char* kMissing = "1717628389--985KSTV";
        static const std::array<ProfileRead, 12> kKinds = {{
            {"", "detail5", "null", 40},
            {"", "detail1", "Empty", 20},
            {"", "detail5", "Empty", 20},
            {"", "detail2", kMissing, 40},
            {"", "detail3", kMissing, 40},
            {"", "detail4", kMissing, 40},
            {"", "detail5", kMissing, 40},
            {"", "detail4", "", 40},
            {"Parameters", "ipx", "0", 20},
            {"Parameters", "joystick", "0", 20},
            {"Parameters", "dialup", "0", 20},
            {"Parameters", "logging", "c:\\", 20},
        }};
        ProfileRead read = kKinds[static_cast<std::size_t>(Pick(static_cast<int>(kKinds.size())))];
        if (read.section.empty()) {
            read.section = std::to_string(1 + Pick(4));
        }
        return read;
    }

    // A write as a save or an option toggle makes it, with names and values
    // that a hand-edited file could also hold.
    struct Write {
        std::string section;
        std::string key;
        std::string value;
    };
    Write NextWrite() {
        unicode_ = false;
        Write write{Ansi(SectionName()), Ansi(KeyName()), Ansi(Value())};
        write.value.erase(std::remove(write.value.begin(), write.value.end(), '\0'), write.value.end());
        write.section.erase(std::remove(write.section.begin(), write.section.end(), '\0'), write.section.end());
        write.key.erase(std::remove(write.key.begin(), write.key.end(), '\0'), write.key.end());
        return write;
    }

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

private:
    std::u32string Line() {
        switch (Pick(12)) {
        case 0:
            return Blanks();  // a blank line
        case 1:
        case 2:
        case 3:
            return Header();
        case 4:
            return Blanks() + KeyName() + Blanks();  // no "="
        case 5:
            return U";" + Text(8) + U"=" + Text(4);
        default:
            return Blanks() + KeyName() + Blanks() + U"=" + Blanks() + Value() + Blanks();
        }
    }

    std::u32string Header() {
        std::u32string header = Blanks() + U"[" + Blanks() + SectionName() + Blanks();
        switch (Pick(8)) {
        case 0:
            return header;  // no closing bracket
        case 1:
            return header + U"] " + Text(6);
        case 2:
            return U"[]" + Blanks();
        default:
            return header + U"]" + Blanks();
        }
    }

    std::u32string SectionName() {
        static const std::array<std::u32string_view, 8> kNames = {U"1",          U"2",          U"3",          U"4",
                                                                  U"Parameters", U"PARAMETERS", U"parameters", U"5"};
        return Pick(8) == 0 ? Text(4) : WithNul(std::u32string(kNames[static_cast<std::size_t>(Pick(8))]));
    }

    std::u32string KeyName() {
        static const std::array<std::u32string_view, 12> kNames = {U"detail1", U"detail2",  U"detail3", U"detail4",
                                                                   U"detail5", U"DETAIL5",  U"Detail1", U"ipx",
                                                                   U"IPX",     U"joystick", U"dialup",  U"logging"};
        switch (Pick(10)) {
        case 0:
            return Text(5);
        case 1:
            return {};  // "=value"
        default:
            return WithNul(std::u32string(kNames[static_cast<std::size_t>(Pick(12))]));
        }
    }

    std::u32string Value() {
        static const std::array<std::u32string_view, 8> kValues = {U"ConstKSTV", U"null", U"Empty",   U"1",
                                                                   U"0",         U"",     U"de_dust", U"Caf\u00e9"};
        std::u32string value;
        switch (Pick(6)) {
        case 0:
            value = Text(30 + Pick(30));  // around the capacities of 20 and 40
            break;
        case 1:
            value = Text(Pick(10) == 0 ? 1500 : 8);
            break;
        default:
            value = std::u32string(kValues[static_cast<std::size_t>(Pick(8))]);
            break;
        }
        if (Pick(5) == 0) {
            const char32_t quote = Pick(2) == 0 ? U'"' : U'\'';
            value = quote + value + (Pick(4) == 0 ? U'x' : quote);
        }
        return WithNul(value);
    }

    std::u32string WithNul(std::u32string text) {
        if (Pick(12) == 0) {
            text.insert(static_cast<std::size_t>(Pick(static_cast<int>(text.size()) + 1)), 1, U'\0');
        }
        return text;
    }

    std::u32string Blanks() {
        static constexpr std::u32string_view kBlanks = U"  \t\x1a\v\f";
        std::u32string blanks;
        for (int count = Pick(5) < 3 ? 0 : Pick(4); count > 0; --count) {
            blanks += kBlanks[static_cast<std::size_t>(Pick(static_cast<int>(kBlanks.size())))];
        }
        return blanks;
    }

    std::u32string Text(int length) {
        std::u32string text;
        for (int k = 0; k < length; ++k) {
            text += Character();
        }
        return text;
    }

    // Printable ASCII most of the time, with blanks, quotes, brackets and
    // "="; otherwise a byte of code page 1252 or, in a Unicode file, a
    // character from beyond it.
    char32_t Character() {
        static constexpr std::u32string_view kSpecial = U" \t\"'[]=;\x1a\x01\x1c";
        switch (Pick(8)) {
        case 0:
            return kSpecial[static_cast<std::size_t>(Pick(static_cast<int>(kSpecial.size())))];
        case 1:
            return unicode_ ? UnicodeCharacter() : Cp1252(0x80 + Pick(0x80));
        default:
            return static_cast<char32_t>(0x21 + Pick(0x5E));
        }
    }

    char32_t UnicodeCharacter() {
        static constexpr std::u32string_view kBeyond = U"\u4e2d\u6587\uac00\U0001F600\U00010348";
        static constexpr std::u32string_view kLookAlike = U"\u0100\u0141\u03a9\u3000\u2000\u0080";
        switch (Pick(6)) {
        case 0:
            return kBeyond[static_cast<std::size_t>(Pick(static_cast<int>(kBeyond.size())))];
        case 1:
            if (Pick(4) == 0) {
                fakeReadsIt_ = false;
                return kLookAlike[static_cast<std::size_t>(Pick(static_cast<int>(kLookAlike.size())))];
            }
            return Cp1252(0x80 + Pick(0x80));
        default:
            return Cp1252(0x80 + Pick(0x80));
        }
    }

    std::u32string LineEnd(bool last) {
        static const std::array<std::u32string_view, 5> kEnds = {U"\r\n", U"\n", U"\r", U"\r\n\r\n", U"\n\r"};
        if (last && Pick(3) == 0) {
            return {};
        }
        return std::u32string(kEnds[static_cast<std::size_t>(Pick(static_cast<int>(kEnds.size())))]);
    }

    // Code page 1252 has every character of an ANSI file.
    static std::string Ansi(const std::u32string& text) {
        std::string bytes;
        for (const char32_t c : text) {
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
                bytes += static_cast<char>(c);
                continue;
            }
            for (int byte = 0x80; byte < 0xA0; ++byte) {
                if (Cp1252(byte) == c) {
                    bytes += static_cast<char>(byte);
                }
            }
        }
        return bytes;
    }

    std::string Utf8(const std::u32string& text) {
        std::string bytes;
        for (const char32_t c : text) {
            AppendUtf8(bytes, c);
            if (Pick(200) == 0) {  // a broken sequence
                bytes += Pick(2) == 0 ? "\xC3" : "\xE2\x82";
                fakeReadsIt_ = false;
            }
        }
        return bytes;
    }

    std::string Utf16(const std::u32string& text, bool bigEndian) {
        std::string bytes;
        for (const char32_t c : text) {
            AppendUtf16(bytes, c, bigEndian);
        }
        if (Pick(10) == 0) {
            // An odd length: Wine reads the last byte with one of memory
            // after it, which only a line of its own keeps out of the reads.
            bytes += bigEndian ? std::string("\0\nA", 3) : std::string("\n\0A", 3);
            fakeReadsIt_ = false;
        }
        return bytes;
    }

    // Marks of encodings the profile functions do not know, and UTF-16 text
    // without its mark.
    std::string OtherMark(const std::u32string& text) {
        switch (Pick(5)) {
        case 0: {
            std::string bytes = "\xFF\xFE";
            bytes += std::string(2, '\0');
            for (const char32_t c : text) {
                bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                                     static_cast<char>((c >> 16) & 0xFF), '\0'};
            }
            return bytes;
        }
        case 1:
            return std::string("\0\0\xFE\xFF", 4) + Utf16(text, true);
        case 2:
            return Utf16(text, false);
        case 3:
            return "\xEF\xBB" + Ansi(text);
        default:
            return "\xFF" + Ansi(text);
        }
    }

    std::mt19937_64 random_;
    bool unicode_ = false;
    bool fakeReadsIt_ = true;
};

}  // namespace kestrova::testing_support

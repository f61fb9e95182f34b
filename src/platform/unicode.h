// UTF-8 and code page 1252 as the program's own conversions read and write
// them: the INI model, the in-memory text encoding, and the texts of servers'
// answers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::platform {

// The character that starts at `at` in strict UTF-8, and `at` moved past it.
// Nothing for an ill-formed part (a stray continuation byte, a cut sequence,
// an overlong form, a surrogate, a number above U+10FFFF); `at` then moves
// past its maximal part: the lead byte and the continuation bytes that could
// still have made a character of it.
std::optional<char32_t> NextUtf8(std::string_view bytes, std::size_t& at);

void AppendUtf8(std::string& bytes, char32_t character);

// The character of one byte of code page 1252; the five bytes it leaves
// undefined stand for the control characters of the same number, as Windows
// converts them.
char16_t Cp1252Character(unsigned char byte);

// The byte of code page 1252 that stands for `character`, if there is one.
std::optional<char> Cp1252Byte(char32_t character);

}  // namespace kestrova::platform

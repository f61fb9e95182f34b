// How a text from a server's answer is shown in a window: the bytes read as
// UTF-8, what is not UTF-8 shown as U+FFFD, control characters dropped, and a
// long text cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova::query {

// Longer texts show their first kShownLength - 3 code points and "...".
inline constexpr std::size_t kShownLength = 64;

// Valid UTF-8 of at most kShownLength code points. Each maximal part of an
// ill-formed sequence becomes one U+FFFD; code points below 32 and 127 are
// dropped before the length is counted.
std::string ShownText(std::string_view bytes);

// Compares two texts of ShownText by code point, letter case of the Latin,
// Greek and Cyrillic letters ignored: below 0, 0 or above 0.
int CompareIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kestrova::query

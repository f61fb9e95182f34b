/*
 * Compares texts byte by byte after lowering only the letters A to Z, so the locale has no
 * influence.
 */
#include "platform/text.h"

#include <algorithm>

namespace kestrova::platform {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

}  // namespace kestrova::platform

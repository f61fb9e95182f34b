#include "platform/text.h"

#include <algorithm>

namespace kestrova::platform {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    const auto folded = [](char c) { return static_cast<unsigned char>(FoldCase(c)); };
    const auto mismatch =
        std::mismatch(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return folded(x) == folded(y); });
    if (mismatch.first == a.end() || mismatch.second == b.end()) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
    return folded(*mismatch.first) < folded(*mismatch.second);
}

}  // namespace kestrova::platform

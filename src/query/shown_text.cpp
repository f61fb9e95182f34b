#include "query/shown_text.h"

#include <algorithm>
#include <vector>

#include "platform/unicode.h"

namespace kestrova::query {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code points of `bytes`, each maximal ill-formed part as one U+FFFD.
std::vector<char32_t> Decode(std::string_view bytes) {
    std::vector<char32_t> points;
    for (std::size_t at = 0; at < bytes.size();) {
        points.push_back(platform::NextUtf8(bytes, at).value_or(kReplacement));
    }
    return points;
}

bool IsControl(char32_t point) { return point < 32 || point == 127; }

// The small letter of a capital Latin (Basic Latin and Latin-1), Greek or
// Cyrillic letter; any other code point as it is.
char32_t Folded(char32_t p) {
    if ((p >= U'A' && p <= U'Z') || (p >= 0xC0 && p <= 0xDE && p != 0xD7) || (p >= 0x391 && p <= 0x3AB) ||
        (p >= 0x410 && p <= 0x42F)) {
        return p + 0x20;
    }
    if (p >= 0x400 && p <= 0x40F) {
        return p + 0x50;
    }
    return p;
}

}  // namespace

std::string ShownText(std::string_view bytes) {
    std::vector<char32_t> points = Decode(bytes);
    points.erase(std::remove_if(points.begin(), points.end(), IsControl), points.end());
    const bool cut = points.size() > kShownLength;
    if (cut) {
        points.resize(kShownLength - 3);
    }
    std::string shown;
    for (const char32_t point : points) {
        platform::AppendUtf8(shown, point);
    }
    if (cut) {
        shown += "...";
    }
    return shown;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const std::vector<char32_t> left = Decode(a);
    const std::vector<char32_t> right = Decode(b);
    for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
        const char32_t l = Folded(left[i]);
        const char32_t r = Folded(right[i]);
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    if (left.size() == right.size()) {
        return 0;
    }
    return left.size() < right.size() ? -1 : 1;
}

}  // namespace kestrova::query

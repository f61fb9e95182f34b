/*
 * Turns UTF-8 bytes into text fit to show, and compares two such texts without regard to case.
 * ShownText and CompareIgnoringCase both start with Decode, so they count and compare whole code
 * points, and malformed input yields U+FFFD instead of an error. ShownText then filters, shortens
 * and encodes again.
 */
#include "lan/shown_text.h"

#include <algorithm>
#include <vector>

namespace kestrova::lan {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code points of `bytes`, each maximal ill-formed part as one U+FFFD.
std::vector<char32_t> Decode(std::string_view bytes) {
    std::vector<char32_t> points;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i++]);
        if (lead < 0x80) {
            points.push_back(lead);
            continue;
        }
        // The continuation bytes that follow the lead, and the range the
        // first of them must lie in (no overlong forms, no surrogates, nothing
        // above U+10FFFF).
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        char32_t point = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            point = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            point = lead & 0x0Fu;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            point = lead & 0x07u;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            // A stray continuation byte, C0, C1 or anything from F5 up cannot start a character
            // and is replaced alone.
            points.push_back(kReplacement);
            continue;
        }
        bool whole = true;
        for (int k = 0; k < more; ++k) {
            const auto next = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
            // The byte that does not fit is not consumed but read again as a lead: E2 82 41 gives
            // U+FFFD, then "A".
            if (i >= bytes.size() || next < low || next > high) {
                whole = false;
                break;
            }
            // Each step appends six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            point = (point << 6) | (next & 0x3Fu);
            ++i;
            low = 0x80;
            high = 0xBF;
        }
        points.push_back(whole ? point : kReplacement);
    }
    return points;
}

// Relies on Decode for valid code points: a surrogate or a value above U+10FFFF would be written
// unchecked.
void Encode(char32_t point, std::string& out) {
    const auto add = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (point < 0x80) {
        add(point);
    } else if (point < 0x800) {
        add(0xC0 | (point >> 6));
        add(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        add(0xE0 | (point >> 12));
        add(0x80 | ((point >> 6) & 0x3F));
        add(0x80 | (point & 0x3F));
    } else {
        add(0xF0 | (point >> 18));
        add(0x80 | ((point >> 12) & 0x3F));
        add(0x80 | ((point >> 6) & 0x3F));
        add(0x80 | (point & 0x3F));
    }
}

bool IsControl(char32_t point) { return point < 32 || point == 127; }

// The small letter of a capital Latin (Basic Latin and Latin-1), Greek or
// Cyrillic letter; any other code point as it is.
char32_t Folded(char32_t p) {
    // 0xD7 is the multiplication sign, which has no small letter.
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
    // Counted in code points, after the control characters are gone. The dots fit into the limit,
    // so a cut text is exactly kShownLength long.
    const bool cut = points.size() > kShownLength;
    if (cut) {
        points.resize(kShownLength - 3);
    }
    std::string shown;
    for (const char32_t point : points) {
        Encode(point, shown);
    }
    if (cut) {
        shown += "...";
    }
    return shown;
}

// Orders by folded code point, and a text that begins the other comes first. 0 does not mean equal
// bytes: different malformed parts both compare as U+FFFD.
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

}  // namespace kestrova::lan

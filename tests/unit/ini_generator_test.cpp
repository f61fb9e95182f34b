// The random INI files of the differential test hold every kind of content
// that players' files hold; a generator that lost one would let the
// differential test pass without looking at it.
#include "support/ini_generator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

namespace kestrova::testing_support {
namespace {

// Needs no length check: substr stops at the end of the view, so bytes shorter than the mark
// compare unequal.
bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// Turns away more than the five marks: a file whose second byte is NUL counts as two-byte text
// without a mark, and a lone FF at the start is enough to be passed over.
bool IsAnsi(std::string_view bytes) {
    return !StartsWith(bytes, "\xEF\xBB") && !StartsWith(bytes, "\xFF") && !StartsWith(bytes, "\xFE\xFF") &&
           !StartsWith(bytes, std::string_view("\0\0", 2)) && (bytes.size() < 2 || bytes[1] != '\0');
}

// Counts the bytes since the last CR or LF, so 999 bytes in a row are not yet a long line and 1000
// are.
bool HasLongLine(std::string_view bytes) {
    std::size_t run = 0;
    for (const char c : bytes) {
        run = (c == '\r' || c == '\n') ? 0 : run + 1;
        if (run >= 1000) {
            return true;
        }
    }
    return false;
}

bool HasHeaderTwice(std::string_view bytes) {
    const std::size_t first = bytes.find("[1]");
    return first != std::string_view::npos && bytes.find("[1]", first + 1) != std::string_view::npos;
}

// Splits at CR and at LF, so a CR LF pair gives an empty line in between, which cannot match. A
// line with a bracket is left out because a header has no equals sign either.
bool HasLineWithoutEquals(std::string_view bytes) {
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        end = end == std::string_view::npos ? bytes.size() : end;
        const std::string_view line = bytes.substr(start, end - start);
        if (line.find_first_of("[=") == std::string_view::npos && line.find("detail") != std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

TEST(IniGenerator, TenThousandFilesHoldEveryKindOfContent) {
    std::map<std::string, bool> seen;
    // The entry is made even when the kind is absent, so a kind that never turns up stays false
    // and is named by the loop at the end.
    const auto see = [&](const char* what, bool holds) { seen[what] = seen[what] || holds; };
    for (std::uint64_t seed = 1; seed <= 10000; ++seed) {
        IniGenerator generator(seed);
        const std::string bytes = generator.File().bytes;
        const std::string_view view(bytes);
        see("UTF-8 mark", StartsWith(view, "\xEF\xBB\xBF"));
        // The UTF-32LE mark begins with the UTF-16LE one, so it has to be ruled out here or it
        // would count as both.
        see("UTF-16LE mark", StartsWith(view, "\xFF\xFE") && !StartsWith(view, std::string_view("\xFF\xFE\0\0", 4)));
        see("UTF-16BE mark", StartsWith(view, "\xFE\xFF"));
        see("UTF-32LE mark", StartsWith(view, std::string_view("\xFF\xFE\0\0", 4)));
        see("UTF-32BE mark", StartsWith(view, std::string_view("\0\0\xFE\xFF", 4)));
        // The searches below look for single bytes, which mean something else in wide text: a NUL
        // there is half of a character, not a stray byte.
        if (!IsAnsi(view)) {
            continue;
        }
        see("ANSI text", true);
        see("blank", view.find(' ') != std::string_view::npos);
        see("tab", view.find('\t') != std::string_view::npos);
        see("double quote", view.find('"') != std::string_view::npos);
        see("single quote", view.find('\'') != std::string_view::npos);
        see("CR LF", view.find("\r\n") != std::string_view::npos);
        // Asks for a file without a single CR LF, since a mixed file would not show that LF alone
        // ends its lines.
        see("LF alone", view.find("\n[") != std::string_view::npos && view.find("\r\n") == std::string_view::npos);
        see("CR alone", view.find("\r[") != std::string_view::npos);
        see("a header twice", HasHeaderTwice(view));
        see("a name in other letter case",
            view.find("PARAMETERS") != std::string_view::npos || view.find("DETAIL5") != std::string_view::npos);
        see("a line without =", HasLineWithoutEquals(view));
        see("NUL byte", view.find('\0') != std::string_view::npos);
        see("long line", HasLongLine(view));
        see("code page 1252 byte", view.find_first_of("\x80\x9F\xE9\xFF") != std::string_view::npos);
    }
    for (const auto& [what, holds] : seen) {
        EXPECT_TRUE(holds) << what;
    }
    // Five marks and fourteen kinds of ANSI content. Without one ANSI file the fourteen entries
    // would never be made, and the loop above would pass without them.
    EXPECT_EQ(seen.size(), 19u);
}

}  // namespace
}  // namespace kestrova::testing_support

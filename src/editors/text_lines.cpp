/*
 * Cuts 8-bit text into lines in one forward scan and joins lines again with CR LF after each. The
 * two splitters share one routine and differ in whether a lone LF ends a line. Splitting and
 * joining therefore turns lone CRs into CR LF and adds a missing last line end.
 */
#include "editors/text_lines.h"

namespace kestrova::editors {

namespace {
constexpr std::string_view kLineEnd = "\r\n";

std::vector<std::string> Split(std::string_view content, bool lineFeedEndsLine) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c != '\r' && !(c == '\n' && lineFeedEndsLine)) {
            continue;
        }
        lines.emplace_back(content.substr(start, i - start));
        // The LF of a CR LF is skipped, or it would begin the next line.
        if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < content.size()) {
        lines.emplace_back(content.substr(start));
    }
    return lines;
}
}  // namespace

std::vector<std::string> SplitMapCycleLines(std::string_view content) { return Split(content, false); }

std::vector<std::string> SplitConfigLines(std::string_view content) { return Split(content, true); }

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string content;
    for (const auto& line : lines) {
        content.append(line).append(kLineEnd);
    }
    return content;
}

std::string JoinMapCycleLines(const std::vector<std::string>& lines) {
    return lines.empty() ? std::string(kLineEnd) : JoinLines(lines);
}

}  // namespace kestrova::editors

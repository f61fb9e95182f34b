// How the game's text files are cut into lines and written back. The files
// are 8-bit text; no character is converted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrova::editors {

// mapcycle.txt: a line ends at CR LF or at a lone CR; a lone LF stays inside
// its line. A last line without a line end still counts; an empty file has no
// lines.
std::vector<std::string> SplitMapCycleLines(std::string_view content);
// config.cfg: CR LF, a lone CR and a lone LF each end a line; otherwise as
// SplitMapCycleLines.
std::vector<std::string> SplitConfigLines(std::string_view content);

// Every line followed by CR LF, nothing else.
std::string JoinLines(const std::vector<std::string>& lines);
// As JoinLines, but an empty map cycle is written as one empty line.
std::string JoinMapCycleLines(const std::vector<std::string>& lines);

}  // namespace kestrova::editors

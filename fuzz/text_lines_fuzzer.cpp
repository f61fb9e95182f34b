// The line readers of mapcycle.txt and config.cfg on any bytes: no line keeps
// a character that ends lines, and the lines written back read the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editors/text_lines.h"
#include "fuzz_check.h"

using kestrova::fuzz::Require;
namespace editors = kestrova::editors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);

    const auto mapCycle = editors::SplitMapCycleLines(content);
    for (const auto& line : mapCycle) {
        Require(line.find('\r') == std::string_view::npos, "a map-cycle line holds no CR");
    }
    Require(editors::SplitMapCycleLines(editors::JoinLines(mapCycle)) == mapCycle, "map-cycle lines survive a rewrite");

    const auto config = editors::SplitConfigLines(content);
    for (const auto& line : config) {
        Require(line.find_first_of("\r\n") == std::string_view::npos, "a config line holds no CR or LF");
    }
    Require(editors::SplitConfigLines(editors::JoinLines(config)) == config, "config lines survive a rewrite");
    Require(config.size() >= mapCycle.size(), "every map-cycle line end also ends a config line");
    return 0;
}

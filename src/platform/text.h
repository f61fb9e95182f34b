// Text helpers shared by every implementation of the platform layer.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::platform {

// A text stored into a window's text field keeps only what comes before its
// first NUL; buffers filled by Windows are turned into plain text this way.
inline std::string CutAtNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

// Lower-case ASCII folding, as Windows compares file, section and key names.
char FoldCase(char c);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kestrova::platform

// The locale-aware number conversion of the platform (Windows: the OLE
// Automation conversions that Basic uses).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrova::platform {

class NumberConversion {
public:
    virtual ~NumberConversion() = default;

    // Whole 32-bit number, a fraction rounded half to even; nothing when the
    // text is no number or out of range.
    virtual std::optional<std::int32_t> ToInt32(const std::string& text) = 0;
    virtual std::optional<double> ToDouble(const std::string& text) = 0;
};

}  // namespace kestrova::platform

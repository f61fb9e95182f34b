// The OLE Automation conversions that Windows' own Basic runtime uses.
#pragma once

#include "platform/number_conversion.h"

namespace kestrova::win32 {

class Win32NumberConversion : public platform::NumberConversion {
public:
    std::optional<std::int32_t> ToInt32(const std::string& text) override;
    std::optional<double> ToDouble(const std::string& text) override;
};

}  // namespace kestrova::win32

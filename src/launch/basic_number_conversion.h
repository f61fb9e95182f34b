// A portable number conversion with the rules of the OLE Automation
// conversions (VarI4FromStr, VarR8FromStr) that Windows' Basic runtime uses,
// for the en-US locale: "." decimal point, "," thousands separator, "$"
// currency sign. The whole text must be used:
//   blanks and, once each, a sign, "$" and "(" before the number;
//   "&H" (hexadecimal) or "&O" (octal) digits, or decimal digits with at most
//   one decimal point, thousands separators anywhere among them and an
//   exponent ("e", "E", "d" or "D", optionally signed);
//   blanks, a trailing sign not given before, and the ")" that closes "(".
// A number in parentheses is negative. ToInt32 rounds half to even and fails
// outside the 32-bit range.
#pragma once

#include "platform/number_conversion.h"

namespace kestrova::launch {

class BasicNumberConversion : public platform::NumberConversion {
public:
    std::optional<std::int32_t> ToInt32(const std::string& text) override;
    std::optional<double> ToDouble(const std::string& text) override;
};

}  // namespace kestrova::launch

// A portable number conversion with the rules of the OLE Automation
// conversions (VarI4FromStr, VarR8FromStr) that Windows' Basic runtime uses,
// for the en-US locale: "." decimal point, "," thousands separator, "$"
// currency sign, as measured under Wine. The whole text must be used:
//   before the number: blanks, and once each "+", "-", "$" and "(";
//   the number: "&H" (hexadecimal) or "&O" (octal) digits, whose 32 bits are
//   read as a signed number and whose sign is ignored; or decimal digits with
//   at most one decimal point, thousands separators anywhere after the first
//   digit or the point, and an exponent: "e" or "E", signs, at least one digit;
//   after it: blanks, "$", once each "+" and "-" not given before, and the ")"
//   that closes "(".
// A "-" anywhere or the parentheses make the number negative. ToInt32 rounds
// half to even and fails outside the 32-bit range.
#pragma once

#include "platform/number_conversion.h"

namespace kestrova::launch {

class BasicNumberConversion : public platform::NumberConversion {
public:
    std::optional<std::int32_t> ToInt32(const std::string& text) override;
    std::optional<double> ToDouble(const std::string& text) override;
};

}  // namespace kestrova::launch

/*
 * Turns ANSI text into numbers by widening it and handing it to OLE Automation under the user's
 * locale, so the accepted decimal and grouping signs follow the user's regional settings.
 */
#include "win32_number_conversion.h"

#include <windows.h>
#include <oleauto.h>

#include <vector>

namespace kestrova::win32 {

namespace {
// The Var*FromStr functions take wide text; convert from the ANSI code page.
std::vector<OLECHAR> Wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    // The -1 makes `length` include the closing NUL, so "12" takes 3 units. A failed conversion
    // leaves one zero unit, an empty string.
    std::vector<OLECHAR> wide(static_cast<std::size_t>(length > 0 ? length : 1), 0);
    if (length > 0) {
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    }
    return wide;
}
}  // namespace

std::optional<std::int32_t> Win32NumberConversion::ToInt32(const std::string& text) {
    LONG value = 0;
    if (FAILED(VarI4FromStr(Wide(text).data(), LOCALE_USER_DEFAULT, 0, &value))) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<double> Win32NumberConversion::ToDouble(const std::string& text) {
    double value = 0;
    if (FAILED(VarR8FromStr(Wide(text).data(), LOCALE_USER_DEFAULT, 0, &value))) {
        return std::nullopt;
    }
    return value;
}

}  // namespace kestrova::win32

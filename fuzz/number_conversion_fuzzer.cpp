// The number conversion of the player limit on any text: ToInt32 agrees with
// ToDouble rounded half to even wherever both are defined, and a converted
// number reads back from its decimal text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "launch/basic_number_conversion.h"

using kestrova::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kestrova::launch::BasicNumberConversion conversion;

    const auto whole = conversion.ToInt32(text);
    const auto real = conversion.ToDouble(text);
    if (whole) {
        Require(conversion.ToInt32(std::to_string(*whole)) == whole, "a converted number reads back");
    }
    if (real) {
        Require(std::isfinite(*real), "a double conversion gives a finite number");
        if (*real >= -2147483648.0 && *real <= 2147483647.0) {
            Require(whole.has_value() && *whole == static_cast<std::int32_t>(std::nearbyint(*real)),
                    "ToInt32 rounds what ToDouble reads");
        }
    }
    return 0;
}

// A local time of day that the test sets.
#pragma once

#include <string>

#include "platform/local_time.h"

namespace kestrova::platform::fake {

class FakeLocalTime : public LocalTime {
public:
    std::string TimeOfDayText() override { return text; }

    std::string text = "21:04:37";
};

}  // namespace kestrova::platform::fake

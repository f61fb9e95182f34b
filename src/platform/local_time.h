// The local time of day as the platform writes it for the user.
#pragma once

#include <string>

namespace kestrova::platform {

class LocalTime {
public:
    virtual ~LocalTime() = default;
    // The local time now, with its seconds, in the user's locale's format of
    // a time of day ("9:04:37 PM", "21:04:37").
    virtual std::string TimeOfDayText() = 0;
};

}  // namespace kestrova::platform

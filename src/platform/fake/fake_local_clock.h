// A local clock that stands still until a test sets it, writing dates as a
// US-English Windows does by default ("1/4/2027 9:05 PM").
#pragma once

#include "platform/local_clock.h"

namespace kestrova::platform::fake {

class FakeLocalClock : public LocalClock {
public:
    LocalTime Now() override { return now_; }
    std::string DateAndTimeText(const LocalTime& time) override;
    std::string TimeOfDayText(const LocalTime& time) override;

    void Set(const LocalTime& now) { now_ = now; }

private:
    LocalTime now_{2027, 1, 4, 21, 5, 30};
};

}  // namespace kestrova::platform::fake

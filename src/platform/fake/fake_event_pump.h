// An event pump that only counts how often the pending events were let run.
#pragma once

#include "platform/events.h"

namespace kestrova::platform::fake {

class FakeEventPump : public EventPump {
public:
    void RunPending() override { ++runs; }
    int runs = 0;
};

}  // namespace kestrova::platform::fake

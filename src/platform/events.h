// Letting the window's pending events run from inside a command.
#pragma once

namespace kestrova::platform {

class EventPump {
public:
    virtual ~EventPump() = default;
    // Runs the pending window events (painting and the like). User commands
    // that arrive meanwhile are held back until the running command is done.
    virtual void RunPending() = 0;
};

}  // namespace kestrova::platform

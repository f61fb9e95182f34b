// Running the window events from inside a command, and the program's message loop.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>

#include "platform/events.h"
#include "win32_window.h"

namespace kestrova::win32 {

// Lets painting and sent messages run; mouse and keyboard input and posted
// commands stay in the queue, so no second command starts before the
// running one has returned. Looking at the queue costs a round trip to the
// window system, so a scan of thousands of slots looks at most once per
// kInterval milliseconds: often enough to keep painting smooth.
class Win32EventPump : public platform::EventPump {
public:
    // On CounterMilliseconds: with GetTickCount, 10 ms would last 16 on Windows.
    static constexpr std::uint32_t kInterval = 10;
    void RunPending() override;

private:
    std::uint32_t lastRun_ = 0;
    bool ranOnce_ = false;
};

// Runs until WM_QUIT, with Tab and the arrow keys working in `windows`;
// returns the exit code.
int RunMessageLoop(std::initializer_list<const Window*> windows);

}  // namespace kestrova::win32

/*
 * Two ways of draining the thread's message queue: a throttled, filtered pass for use during a
 * long command, and the main loop that runs until quit.
 */
#include "win32_event_pump.h"

#include "win32_clock.h"

namespace kestrova::win32 {

void Win32EventPump::RunPending() {
    const std::uint32_t now = CounterMilliseconds();
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFFC to 4 is 8 ms, still too
    // soon.
    if (ranOnce_ && now - lastRun_ < kInterval) {
        return;
    }
    ranOnce_ = true;
    lastRun_ = now;
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));  // for the message loop to see
            // Leave at once, or the next peek could take the reposted quit again.
            return;
        }
        DispatchMessageA(&message);
    }
}

int RunMessageLoop(std::initializer_list<const Window*> windows) {
    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        const HWND root = GetAncestor(message.hwnd, GA_ROOT);
        bool handled = false;
        for (const Window* window : windows) {
            if (root != nullptr && window->Handle() == root) {
                handled = IsDialogMessageA(root, &message) != FALSE;
                break;
            }
        }
        // IsDialogMessageA has already dispatched what it handled; a second dispatch would deliver
        // the message twice.
        if (!handled) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

}  // namespace kestrova::win32

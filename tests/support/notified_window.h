// A hidden window that counts the messages a socket posts to it, for the
// tests of the LAN search's sockets (Wine only).
#pragma once

#include <windows.h>

#include "win32_window.h"

namespace kestrova::testing_support {

class NotifiedWindow : public win32::Window {
public:
    static constexpr UINT kMessage = WM_APP + 7;

    NotifiedWindow() {
        RegisterWindowClass(GetModuleHandleA(nullptr), "Kestrova.Test.Notified");
        Create(GetModuleHandleA(nullptr), "Kestrova.Test.Notified", "", WS_POPUP, nullptr, nullptr, 10, 10);
    }
    ~NotifiedWindow() override { DestroyHandle(); }
    NotifiedWindow(const NotifiedWindow&) = delete;
    NotifiedWindow& operator=(const NotifiedWindow&) = delete;

    // Dispatches what is waiting in the thread's queue.
    void Pump() {
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
    }
    int arrivals = 0;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kMessage) {
            ++arrivals;
            return 0;
        }
        return Window::HandleMessage(message, wParam, lParam);
    }
};

}  // namespace kestrova::testing_support

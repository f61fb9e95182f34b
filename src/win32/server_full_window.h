// The modal window "Server Full" of a full server's wait for a free slot:
// the server's line, the explanation and the status in static controls of
// their own, and the buttons "Join Now" and "Cancel" (the default). It raises
// launch::ServerFullEvents, among them the wait's timer and the arrival of
// its datagrams, on the user-interface thread.
#pragma once

#include <windows.h>

#include "launch/server_full_view.h"
#include "win32_window.h"

namespace kestrova::win32 {

class ServerFullWindow : public Window, public launch::ServerFullView {
public:
    // Posted to the window when a datagram reaches the wait's socket.
    static constexpr UINT kSocketMessage = WM_APP + 2;

    ServerFullWindow(HINSTANCE instance, const Window& owner);
    ~ServerFullWindow() override;

    // Events are raised on `events` from now on; before, they are dropped.
    void Connect(launch::ServerFullEvents& events) { events_ = &events; }

    void ShowModal() override;
    void Close() override;
    void SetFullText(const std::string& text) override;
    void SetExplanation(const std::string& text) override;
    void SetStatus(const std::string& text) override;
    void StartTimer(std::uint32_t intervalMs) override;
    void StopTimer() override;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void BuildControls();
    void OnCommand(int id, int code);

    HINSTANCE instance_;
    const Window& owner_;
    launch::ServerFullEvents* events_ = nullptr;
    bool open_ = false;
    bool timing_ = false;
};

}  // namespace kestrova::win32

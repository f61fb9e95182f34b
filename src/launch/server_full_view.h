// The window "Server Full" as the logic of the wait for a free slot sees it,
// and the events it raises.
#pragma once

#include <cstdint>
#include <string>

namespace kestrova::launch {

class ServerFullView {
public:
    virtual ~ServerFullView() = default;

    // Makes the window modal, owned by the main window and centred on it,
    // raises ServerFull_Load, and returns once it has been closed and the
    // main window takes input again. The timer ends with the window.
    virtual void ShowModal() = 0;
    // Closes the window; ShowModal returns.
    virtual void Close() = 0;
    // The line of the server and its counts, in UTF-8.
    virtual void SetFullText(const std::string& text) = 0;
    virtual void SetExplanation(const std::string& text) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    // WaitTimer_Timer every `intervalMs` from now on, until StopTimer or the
    // next StartTimer.
    virtual void StartTimer(std::uint32_t intervalMs) = 0;
    virtual void StopTimer() = 0;
};

class ServerFullEvents {
public:
    virtual ~ServerFullEvents() = default;

    virtual void ServerFull_Load() = 0;
    // The close box and Esc, as Cancel.
    virtual void ServerFull_Unload() = 0;
    virtual void JoinNowButton_Click() = 0;
    virtual void CancelButton_Click() = 0;  // the default button
    virtual void WaitTimer_Timer() = 0;
    // A datagram has arrived at the wait's socket.
    virtual void WaitSocket_DataArrival() = 0;
};

}  // namespace kestrova::launch

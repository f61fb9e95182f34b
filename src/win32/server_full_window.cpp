/*
 * Runs a modal window from creation to destruction inside one call of ShowModal, which creates it
 * afresh, disables the owner and loops over messages with open_ as the loop's flag. Meanwhile
 * HandleMessage and OnCommand turn clicks, timer ticks, socket posts and the close box into calls
 * on events_. The text setters and StartTimer work on the live window, so they belong between its
 * creation and the end of that loop.
 */
#include "server_full_window.h"

#include <commctrl.h>

#include "control_ids.h"
#include "wide_text.h"

namespace kestrova::win32 {

namespace {

constexpr const char* kClassName = "Kestrova.ServerFull";
constexpr int kClientWidth = 5640;  // twips
constexpr int kClientHeight = 2160;
constexpr UINT_PTR kWaitTimer = 1;

struct Child {
    int id;
    const char* className;
    const char* text;
    DWORD style;
    // Left, top, width and height in twips. Cancel ends at 4305 + 1095 = 5400, as the texts do at
    // 240 + 5160, which leaves 240 of the 5640 client width as the right margin.
    TwipRect place;
};

// In Tab order: the buttons, then the texts. The server's line may hold "&".
constexpr Child kChildren[] = {
    {ids::kFullJoinNow, WC_BUTTONA, "Join Now", WS_TABSTOP | BS_PUSHBUTTON, {3090, 1665, 1095, 375}},
    {ids::kFullCancel, WC_BUTTONA, "Cancel", WS_TABSTOP | BS_DEFPUSHBUTTON, {4305, 1665, 1095, 375}},
    {ids::kFullText, WC_STATICA, "", SS_LEFT | SS_NOPREFIX, {240, 165, 5160, 435}},
    {ids::kFullExplanation, WC_STATICA, "", SS_LEFT | SS_NOPREFIX, {240, 660, 5160, 435}},
    {ids::kFullStatus, WC_STATICA, "", SS_LEFTNOWORDWRAP | SS_NOPREFIX, {240, 1170, 5160, 255}},
};

}  // namespace

ServerFullWindow::ServerFullWindow(HINSTANCE instance, const Window& owner) : instance_(instance), owner_(owner) {}

ServerFullWindow::~ServerFullWindow() { DestroyHandle(); }

void ServerFullWindow::ShowModal() {
    RegisterWindowClass(instance_, kClassName);
    const Scale scale;
    if (!Create(instance_, kClassName, "Server Full", WS_POPUP | WS_CAPTION | WS_SYSMENU, owner_.Handle(), nullptr,
                scale.X(kClientWidth), scale.Y(kClientHeight), WS_EX_DLGMODALFRAME)) {
        // The owner is still enabled here and no event has been raised, so there is nothing to
        // undo.
        return;
    }
    BuildControls();
    CentreOn(Handle(), owner_.Handle());
    EnableWindow(owner_.Handle(), FALSE);
    ShowWindow(Handle(), SW_SHOW);
    FocusControl(GetDlgItem(Handle(), ids::kFullCancel));
    // Set before the load event, so that a Close called from within that event keeps its effect
    // instead of being overwritten.
    open_ = true;
    if (events_ != nullptr) {
        events_->ServerFull_Load();
    }
    RunModalLoop(Handle(), open_);
    // The owner takes input again before this window goes, so that it is the
    // window activated next.
    EnableWindow(owner_.Handle(), TRUE);
    DestroyHandle();
}

void ServerFullWindow::BuildControls() {
    const Scale scale;
    for (const Child& child : kChildren) {
        CreateChild(Handle(), child.className, child.text, child.style, 0, child.id, child.place, scale);
    }
}

// Only clears the flag; ShowModal destroys the window afterwards, once the owner is enabled again.
void ServerFullWindow::Close() {
    StopTimer();
    open_ = false;
}

LRESULT ServerFullWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case DM_GETDEFID:
        // Dialog keyboard handling asks this to learn which button Enter presses when the focus is
        // not on a button.
        return MAKELRESULT(ids::kFullCancel, DC_HASDEFID);
    case WM_TIMER:
        if (wParam == kWaitTimer && events_ != nullptr) {
            events_->WaitTimer_Timer();
        }
        return 0;
    case kSocketMessage:
        if (events_ != nullptr) {
            events_->WaitSocket_DataArrival();
        }
        return 0;
    case WM_CLOSE:
        if (events_ != nullptr) {
            events_->ServerFull_Unload();
        }
        // Kept from the default handling, which would destroy the window at once while the owner
        // is still disabled.
        return 0;
    case WM_DESTROY:
        StopTimer();
        open_ = false;
        return 0;
    default:
        break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

void ServerFullWindow::OnCommand(int id, int code) {
    if (events_ == nullptr || code != BN_CLICKED) {
        return;
    }
    if (id == ids::kFullJoinNow) {
        events_->JoinNowButton_Click();
    } else if (id == ids::kFullCancel) {
        events_->CancelButton_Click();
    }
}

void ServerFullWindow::SetFullText(const std::string& text) {
    // The text is UTF-8; the ANSI call would read its bytes in the active code page.
    SetWindowTextW(GetDlgItem(Handle(), ids::kFullText), FromUtf8(text).c_str());
}

void ServerFullWindow::SetExplanation(const std::string& text) {
    SetWindowTextA(GetDlgItem(Handle(), ids::kFullExplanation), text.c_str());
}

void ServerFullWindow::SetStatus(const std::string& text) {
    SetWindowTextW(GetDlgItem(Handle(), ids::kFullStatus), FromUtf8(text).c_str());
}

void ServerFullWindow::StartTimer(std::uint32_t intervalMs) {
    // Starting again under the same id replaces the running timer: 500 and then 1000 leaves one
    // timer, at 1000 ms.
    timing_ = SetTimer(Handle(), kWaitTimer, intervalMs, nullptr) != 0;
}

void ServerFullWindow::StopTimer() {
    if (timing_) {
        KillTimer(Handle(), kWaitTimer);
        timing_ = false;
    }
}

}  // namespace kestrova::win32

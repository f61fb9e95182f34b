// The main window "Kestrova": the Create Server and Join Server frames, the
// menu bar, and the events they raise on window::MainEvents.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "window/main_controls.h"
#include "window/main_events.h"
#include "window/main_focus.h"
#include "win32_controls.h"
#include "win32_window.h"

namespace kestrova::win32 {

class MainWindow : public Window, public window::MainFocus {
public:
    // Creates the window hidden, with all its controls and menus.
    explicit MainWindow(HINSTANCE instance);
    ~MainWindow() override;

    window::MainControls& Controls() { return controls_; }
    // Events are raised on `events` from now on; before, they are dropped.
    void Connect(window::MainEvents& events) { events_ = &events; }
    // Shows the window for the first time, with the focus in mapname; the
    // tooltips follow when the window's messages are next dispatched.
    void ShowFirstTime();
    HWND Tooltip() const { return tooltip_; }
    void Focus(window::MainField field) override;

private:
    struct Menus {
        HMENU bar;
        HMENU create;
        HMENU loadcreate;
        HMENU loadjoin;
        HMENU extra;
    };
    static Menus BuildMenus();

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void BuildControls();
    void AddTooltips();
    void AddTooltip(HWND control, const char* text);
    void OnCommand(int id, int code);
    // An item chosen from a menu, by its position (the menus notify by position).
    void OnMenuCommand(HMENU menu, int position);
    void OnInitMenuPopup(HMENU menu);
    static LRESULT CALLBACK FieldProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR self) noexcept;
    // Typed characters, label clicks: true when the message is used up.
    bool OnFieldMessage(int id, UINT message, WPARAM& wParam);

    window::MainEvents* events_ = nullptr;
    Menus menus_;
    HWND tooltip_ = nullptr;
    std::vector<std::pair<HWND, const char*>> tooltips_;  // added once the first show is done

    Win32ComboControl mapname_;
    Win32TextControl maxplayers_;
    Win32MaskedTextControl password_;
    Win32TextControl iptoconnect_;
    Win32TextControl ipport_;
    Win32MaskedTextControl passwordjoin_;
    Win32FrameCaption frame2_;
    Win32FrameCaption frame3_;
    Win32CheckItem ipxMenu_;
    Win32CheckItem joystickMenu_;
    Win32CheckItem dialupMenu_;
    Win32CheckItem loggingMenu_;
    Win32CheckItem langameMenu_;
    Win32MenuItemArray loadcreate_;
    Win32MenuItemArray loadjoin_;
    // The window as the logic sees it: start-up shows it through ShowFirstTime.
    class WindowControl final : public Win32WindowControl {
    public:
        explicit WindowControl(MainWindow& window) : window_(window) {}
        void ShowFirstTime() override { window_.ShowFirstTime(); }

    private:
        MainWindow& window_;
    };
    WindowControl window_{*this};
    window::MainControls controls_;
};

}  // namespace kestrova::win32

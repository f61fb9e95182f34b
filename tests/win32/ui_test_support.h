// Shared pieces of the window tests: recording event handlers, a fixture with
// both windows, and helpers that find controls and let messages run.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editors/map_edit_view.h"
#include "main_window.h"
#include "map_edit_window.h"
#include "support/find_control.h"
#include "window/main_events.h"

namespace kestrova::win32::test {

// Records every event by name ("Command1_Click", "loadcreate_Click 2",
// "Label1_MouseUp 2", "ipport_KeyPress 53"); hooks let a test act inside one.
class RecordingMainEvents : public window::MainEvents {
public:
    // Entries stand in the order the handlers ran. Each handler adds its entry before it runs a
    // hook, so events raised inside a hook come after the entry of the event that caused them.
    std::vector<std::string> calls;
    // Serves both KeyPress handlers and gets their own reference, so a value the hook assigns goes
    // back to whoever raised the event. A hook left empty is skipped.
    std::function<void(std::int16_t&)> onKeyPress;
    std::function<void()> onCommand1;
    std::function<void()> onMaxplayersChange;

    void Main_Load() override { calls.push_back("Main_Load"); }
    void Main_Unload() override { calls.push_back("Main_Unload"); }
    void loadcreatemenu_Click() override { calls.push_back("loadcreatemenu_Click"); }
    void loadcreate_Click(std::int16_t index) override { calls.push_back("loadcreate_Click " + std::to_string(index)); }
    void savecreatemenu_Click() override { calls.push_back("savecreatemenu_Click"); }
    void langamemenu_Click() override { calls.push_back("langamemenu_Click"); }
    void loadgetmenu_Click() override { calls.push_back("loadgetmenu_Click"); }
    void loadjoin_Click(std::int16_t index) override { calls.push_back("loadjoin_Click " + std::to_string(index)); }
    void savegetmenu_Click() override { calls.push_back("savegetmenu_Click"); }
    void findlanmenu_Click() override { calls.push_back("findlanmenu_Click"); }
    void savedmenu_Click() override { calls.push_back("savedmenu_Click"); }
    void recentmenu_Click() override { calls.push_back("recentmenu_Click"); }
    void IPXmenu_Click() override { calls.push_back("IPXmenu_Click"); }
    void joystickmenu_Click() override { calls.push_back("joystickmenu_Click"); }
    void Usingdialupmenu_Click() override { calls.push_back("Usingdialupmenu_Click"); }
    void loggingmenu_Click() override { calls.push_back("loggingmenu_Click"); }
    void displayip_Click() override { calls.push_back("displayip_Click"); }
    void mapcycle_Click() override { calls.push_back("mapcycle_Click"); }
    void screenname_Click() override { calls.push_back("screenname_Click"); }
    void aboutbox_Click() override { calls.push_back("aboutbox_Click"); }
    void Command1_Click() override {
        calls.push_back("Command1_Click");
        if (onCommand1) {
            onCommand1();
        }
        // The second entry marks the end of the handler: events that arrive while the hook runs
        // stand between "Command1_Click" and this one, which shows nesting that a single entry
        // would hide.
        calls.push_back("Command1_Click done");
    }
    void Command6_Click() override { calls.push_back("Command6_Click"); }
    void ipport_KeyPress(std::int16_t& keyAscii) override { KeyPress("ipport_KeyPress", keyAscii); }
    void iptoconnect_KeyPress(std::int16_t& keyAscii) override { KeyPress("iptoconnect_KeyPress", keyAscii); }
    void maxplayers_Change() override {
        calls.push_back("maxplayers_Change");
        if (onMaxplayersChange) {
            onMaxplayersChange();
        }
    }
    void Label1_MouseUp(int button) override { calls.push_back("Label1_MouseUp " + std::to_string(button)); }
    void Label6_MouseDown(int button) override { calls.push_back("Label6_MouseDown " + std::to_string(button)); }

private:
    // The entry is made before the hook runs, so it keeps the incoming value: for the key '5' it
    // reads "ipport_KeyPress 53" even when the hook then sets keyAscii to 0.
    void KeyPress(const std::string& name, std::int16_t& keyAscii) {
        calls.push_back(name + " " + std::to_string(keyAscii));
        if (onKeyPress) {
            onKeyPress(keyAscii);
        }
    }
};

// Keeps its own list because some names, such as Command1_Click, are also events of the main
// window; in one shared list they could not be told apart.
class RecordingMapEditEvents : public editors::MapEditEvents {
public:
    std::vector<std::string> calls;

    void Command1_Click() override { calls.push_back("Command1_Click"); }
    void List1_DblClick() override { calls.push_back("List1_DblClick"); }
    void Command6_Click() override { calls.push_back("Command6_Click"); }
    void Command2_Click() override { calls.push_back("Command2_Click"); }
    void List2_DblClick() override { calls.push_back("List2_DblClick"); }
    void Command3_Click() override { calls.push_back("Command3_Click"); }
    void Command4_Click() override { calls.push_back("Command4_Click"); }
    void Command5_Click() override { calls.push_back("Command5_Click"); }
    void MapEdit_Unload() override { calls.push_back("MapEdit_Unload"); }
};

using testing_support::FindControl;

// Dispatches everything in the thread's queue, input included, as the
// message loop would.
inline void RunQueue() {
    MSG message{};
    // Returns at once when the queue is empty, so the loop ends instead of waiting; messages
    // posted by a handler during the loop are still dispatched.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            continue;  // closing a window in one test must not end the next
        }
        // Posts the WM_CHAR that belongs to a key-down message, and a later turn of the loop picks
        // it up.
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

inline std::string WindowText(HWND hwnd) {
    // Holds 511 characters and the terminator, so longer text is cut; zeroed, it gives an empty
    // string when nothing is read.
    char text[512] = {};
    GetWindowTextA(hwnd, text, sizeof(text));
    return text;
}

// Twips to pixels at the screen's resolution, as the program must place controls.
inline RECT TwipsToPixels(int left, int top, int width, int height) {
    const HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // An inch has 1440 twips, so at 96 dpi 1080 twips are 72 pixels. MulDiv rounds to the nearest
    // pixel: 100 twips give 7.
    const int x = MulDiv(left, dpiX, 1440);
    const int y = MulDiv(top, dpiY, 1440);
    // The size is rounded by itself, not the far edge: at 96 dpi, left 100 and width 100 end at 7
    // + 7 = 14, while 200 twips alone would round to 13.
    return {x, y, x + MulDiv(width, dpiX, 1440), y + MulDiv(height, dpiY, 1440)};
}

// The control's rectangle in the client area of the window `top`.
inline RECT RectInClient(HWND control, HWND top) {
    RECT rect{};
    GetWindowRect(control, &rect);
    // GetWindowRect gives screen coordinates; the two points converted are the rectangle's
    // corners.
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Gives position and size, not the far corner: {72, 24, 153, 43} becomes "72,24 81x19".
inline std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// Both windows, the main one hidden as after construction, with recorders.
class WindowsTest : public ::testing::Test {
protected:
    WindowsTest() {
        main.Connect(events);
        mapEdit.Connect(editorEvents);
    }
    // Destroys the windows here, so that their WM_QUIT is drained before the next test's modal boxes.
    ~WindowsTest() override {
        mapEdit.Destroy();
        // A test may already have closed the main window.
        if (main.Exists()) {
            DestroyWindow(main.Handle());
        }
        // Runs in the destructor's body, while the recorders and window objects that late messages
        // may reach still exist.
        RunQueue();
    }

    HWND Main() const { return main.Handle(); }
    HWND Control(int id) const { return FindControl(main.Handle(), id); }

    // The recorders are declared before the windows because members are destroyed in reverse
    // order, so they outlive the windows connected to them.
    RecordingMainEvents events;
    RecordingMapEditEvents editorEvents;
    // The comma expression makes the call part of member initialisation, so the common controls
    // are set up before the windows declared below are constructed.
    bool commonControls = (InitCommonControls(), true);
    MainWindow main{GetModuleHandleA(nullptr)};
    // Must stay below main, which its constructor takes.
    MapEditWindow mapEdit{GetModuleHandleA(nullptr), main};
};

}  // namespace kestrova::win32::test

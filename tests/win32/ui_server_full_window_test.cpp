// The window "Server Full" under Wine: its look, its modal loop, and the
// events its keys, buttons, close box, timer and socket messages raise; and
// the local time of day it shows, as the platform writes it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "control_ids.h"
#include "server_full_window.h"
#include "ui_test_support.h"

namespace kestrova::win32::test {
namespace {

// Records the window's events; Join Now, Cancel and the close box close it.
class RecordingFullEvents : public launch::ServerFullEvents {
public:
    // The reference is kept for the recorder's whole life, so the window must outlive it; the
    // fixture declares the window first and this object after it.
    explicit RecordingFullEvents(ServerFullWindow& window) : window_(window) {}
    std::vector<std::string> calls;
    std::function<void()> onLoad;
    std::function<void()> onTimer;

    // The name goes into the list before the callback runs, so the load stands ahead of whatever
    // the callback brings about.
    void ServerFull_Load() override {
        calls.push_back("ServerFull_Load");
        if (onLoad) {
            onLoad();
        }
    }
    void ServerFull_Unload() override { Closing("ServerFull_Unload"); }
    void JoinNowButton_Click() override { Closing("JoinNowButton_Click"); }
    void CancelButton_Click() override { Closing("CancelButton_Click"); }
    void WaitTimer_Timer() override {
        calls.push_back("WaitTimer_Timer");
        if (onTimer) {
            onTimer();
        }
    }
    void WaitSocket_DataArrival() override { calls.push_back("WaitSocket_DataArrival"); }

private:
    // Records first and closes second. The tests compare the whole list, so Close must not raise
    // ServerFull_Unload in turn: Esc leaves CancelButton_Click as the last entry.
    void Closing(const std::string& call) {
        calls.push_back(call);
        window_.Close();
    }
    ServerFullWindow& window_;
};

std::string ClassName(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

// Reads UTF-16, so the result does not depend on the ANSI code page. The size passed is a count of
// characters, not bytes; a text past 511 characters would be cut.
std::wstring WideText(HWND hwnd) {
    wchar_t text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    return text;
}

class ServerFullWindowTest : public WindowsTest {
protected:
    ServerFullWindowTest() {
        fullWindow.Connect(fullEvents);
        ShowWindow(Main(), SW_SHOW);
    }
    HWND Window() const { return fullWindow.Handle(); }
    HWND Item(int id) const { return GetDlgItem(Window(), id); }
    // Opens the window; `whileOpen` runs as it loads and may post what the user does.
    void ShowModal(const std::function<void()>& whileOpen) {
        // The callback is set before the loop starts and replaced at the next opening. ShowModal
        // returns once the window is closed, so a callback may hold the test's locals by
        // reference.
        fullEvents.onLoad = whileOpen;
        fullWindow.ShowModal();
    }

    ServerFullWindow fullWindow{GetModuleHandleA(nullptr), main};
    RecordingFullEvents fullEvents{fullWindow};
};

TEST_F(ServerFullWindowTest, IsAModalWindowOfTheMainWindowWithItsTextsAndButtons) {
    ShowModal([&] {
        // The bytes C3 A4 are one letter in UTF-8, read back below as U+00E4, and the text has an
        // ampersand for the check of SS_NOPREFIX.
        fullWindow.SetFullText("G\xC3\xA4mma & Co is full: 16 of 16 players.");
        fullWindow.SetExplanation("Kestrova asks it again.");
        fullWindow.SetStatus("Last answer at 21:04:37.");
        EXPECT_EQ(WindowText(Window()), "Server Full");
        EXPECT_EQ(GetWindow(Window(), GW_OWNER), Main());
        EXPECT_FALSE(IsWindowEnabled(Main()));
        EXPECT_EQ(GetWindowLongA(Window(), GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX), 0);
        EXPECT_NE(GetWindowLongA(Window(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
        RECT owner{};
        RECT own{};
        GetWindowRect(Main(), &owner);
        GetWindowRect(Window(), &own);
        // The sum of two opposite edges is twice the centre, so a difference of 2 allows the
        // centres to lie one pixel apart. Edges 100 and 500 against 200 and 401 give 600 and 601,
        // which passes.
        EXPECT_LE(std::abs((owner.left + owner.right) - (own.left + own.right)), 2);
        EXPECT_LE(std::abs((owner.top + owner.bottom) - (own.top + own.bottom)), 2);

        for (const int id : {ids::kFullText, ids::kFullExplanation, ids::kFullStatus}) {
            EXPECT_EQ(ClassName(Item(id)), "Static") << id;
            // Without SS_NOPREFIX a static control draws "&" as an underline of the next letter,
            // while its window text still reads the same; the style is therefore checked beside
            // the text.
            EXPECT_NE(GetWindowLongA(Item(id), GWL_STYLE) & SS_NOPREFIX, 0) << id;
        }
        EXPECT_EQ(WideText(Item(ids::kFullText)), L"G\u00E4mma & Co is full: 16 of 16 players.");
        EXPECT_EQ(WindowText(Item(ids::kFullExplanation)), "Kestrova asks it again.");
        EXPECT_EQ(WindowText(Item(ids::kFullStatus)), "Last answer at 21:04:37.");
        EXPECT_EQ(WindowText(Item(ids::kFullJoinNow)), "Join Now");
        EXPECT_EQ(WindowText(Item(ids::kFullCancel)), "Cancel");
        EXPECT_EQ(GetWindowLongA(Item(ids::kFullCancel), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
        EXPECT_EQ(GetFocus(), Item(ids::kFullCancel));
        // DM_GETDEFID answers with the button's id in the low word and a flag in the high word,
        // hence LOWORD.
        EXPECT_EQ(LOWORD(SendMessageA(Window(), DM_GETDEFID, 0, 0)), ids::kFullCancel);
        // Posted, not sent: the key waits until the load handler has returned and the modal loop
        // reads it. Without it ShowModal would not come back.
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
    });
    EXPECT_FALSE(fullWindow.Exists());
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

TEST_F(ServerFullWindowTest, EnterAndEscAreCancelJoinNowJoinsAndTheCloseBoxUnloads) {
    const struct {
        const char* name;
        std::function<void(HWND window)> act;
        const char* event;
    } cases[] = {
        {"Enter", [](HWND) { PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 1); }, "CancelButton_Click"},
        {"Esc", [](HWND) { PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1); }, "CancelButton_Click"},
        {"Join Now", [](HWND window) { PostMessageA(GetDlgItem(window, ids::kFullJoinNow), BM_CLICK, 0, 0); },
         "JoinNowButton_Click"},
        {"close box", [](HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }, "ServerFull_Unload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fullEvents.calls.clear();
        ShowModal([&] { c.act(Window()); });
        EXPECT_EQ(fullEvents.calls, (std::vector<std::string>{"ServerFull_Load", c.event}));
        EXPECT_FALSE(fullWindow.Exists());
    }
}

TEST_F(ServerFullWindowTest, TheTimerAndTheSocketMessageRaiseTheirEventsUntilTheWindowCloses) {
    int ticks = 0;
    fullEvents.onTimer = [&] {
        if (++ticks == 2) {
            fullWindow.StartTimer(20);  // a new period for the same timer
        }
        if (ticks == 3) {
            // The two posted messages are read in this order, so the socket event precedes Cancel.
            // Stopping the timer between them keeps a fourth tick out of the list.
            PostMessageA(Window(), ServerFullWindow::kSocketMessage, 0, 0);
            fullWindow.StopTimer();
            PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
        }
    };
    ShowModal([&] { fullWindow.StartTimer(10); });
    EXPECT_EQ(fullEvents.calls,
              (std::vector<std::string>{"ServerFull_Load", "WaitTimer_Timer", "WaitTimer_Timer", "WaitTimer_Timer",
                                        "WaitSocket_DataArrival", "CancelButton_Click"}));
}

TEST_F(ServerFullWindowTest, TheProgramsEndEndsTheWindowAndReachesTheProgramsLoop) {
    ShowModal([&] { PostQuitMessage(4); });
    EXPECT_FALSE(fullWindow.Exists());
    EXPECT_TRUE(IsWindowEnabled(Main()));
    MSG message{};
    // Takes WM_QUIT out of the queue, which shows that the modal loop passed it on with its exit
    // code 4 and leaves none behind for a later test.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 4u);
}

}  // namespace
}  // namespace kestrova::win32::test

// The event pump in-process under Wine: pending painting runs, user commands
// wait until the running command has returned.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "control_ids.h"
#include "ui_test_support.h"
#include "win32_event_pump.h"

namespace kestrova::win32::test {
namespace {

using ::testing::ElementsAre;

// Gives each test a pump beside the windows and recorded events of WindowsTest.
class EventPumpTest : public WindowsTest {
protected:
    Win32EventPump pump;
};

TEST_F(EventPumpTest, ClicksArrivingDuringACommandRunOnlyAfterItReturns) {
    main.ShowFirstTime();
    const HWND button = Control(ids::kCommand1);
    int runs = 0;
    events.onCommand1 = [&] {
        // The posted clicks run this handler again; without the early return each run would post
        // more clicks and the queue would never empty.
        if (++runs > 1) {
            return;
        }
        PostMessageA(button, BM_CLICK, 0, 0);
        PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        PostMessageA(Main(), WM_COMMAND, ids::kAboutbox, 0);
        pump.RunPending();
        events.calls.push_back("pending ran");
    };
    // Sent, so the whole command has run when this returns. The check after it shows that
    // RunPending let none of the posted input through; RunQueue then delivers two clicks and the
    // menu command in the order they were posted.
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_THAT(events.calls, ElementsAre("Command1_Click", "pending ran", "Command1_Click done"));
    RunQueue();
    EXPECT_THAT(events.calls,
                ElementsAre("Command1_Click", "pending ran", "Command1_Click done", "Command1_Click",
                            "Command1_Click done", "Command1_Click", "Command1_Click done", "aboutbox_Click"));
}

TEST_F(EventPumpTest, PendingPaintingRuns) {
    main.ShowFirstTime();
    // Paints what is already due, so the update region checked below comes from InvalidateRect
    // alone.
    UpdateWindow(Main());
    InvalidateRect(Main(), nullptr, TRUE);
    ASSERT_TRUE(GetUpdateRect(Main(), nullptr, FALSE));
    pump.RunPending();
    EXPECT_FALSE(GetUpdateRect(Main(), nullptr, FALSE));
}

TEST_F(EventPumpTest, AQuitRequestSurvivesForTheMessageLoop) {
    PostQuitMessage(3);
    pump.RunPending();
    MSG quit{};
    // The pump must leave the quit request, with its code 3, for the outer loop.
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 3u);
}

TEST_F(EventPumpTest, MessageLoopEndsWithTheMainWindowAndReturnsItsCode) {
    main.ShowFirstTime();
    // Posted before the loop starts, as the loop blocks until the main window is gone.
    PostMessageA(Main(), WM_CLOSE, 0, 0);
    EXPECT_EQ(RunMessageLoop({&main, &mapEdit}), 0);
    EXPECT_FALSE(main.Exists());
    EXPECT_THAT(events.calls, ElementsAre("Main_Unload"));
}

}  // namespace
}  // namespace kestrova::win32::test

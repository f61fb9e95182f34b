// The map-cycle editor window in-process under Wine: layout, lifecycle, the
// list controls against the in-memory lists, and the events it raises.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "control_ids.h"
#include "platform/fake/fake_controls.h"
#include "ui_test_support.h"

namespace kestrova::win32::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives a real editor window through its own methods and through Win32 messages, then reads the
// outcome back from the window itself or from the recorded event names. The fixture constructs the
// editor object but makes no window, so a test calls EnsureCreated or Show before it asks for a
// handle or a control. Input is sent, not posted, so each call returns with its effects done and
// the checks need no message loop.
class MapEditWindowTest : public WindowsTest {
protected:
    // Read afresh on each call, because a window made again after a close has a new handle.
    HWND Editor() const { return mapEdit.Handle(); }
    HWND EditorControl(int id) const { return FindControl(mapEdit.Handle(), id); }
};

TEST_F(MapEditWindowTest, IsCreatedHiddenOnceOwnedByTheMainWindowWithCaptionCloseBoxAndClientSizeCentred) {
    EXPECT_FALSE(mapEdit.Exists());
    mapEdit.EnsureCreated();
    const HWND first = Editor();
    mapEdit.EnsureCreated();
    EXPECT_EQ(Editor(), first);
    EXPECT_FALSE(IsWindowVisible(Editor()));
    EXPECT_EQ(GetWindow(Editor(), GW_OWNER), Main());
    EXPECT_EQ(WindowText(Editor()), "Edit Mapcycle...");
    const LONG_PTR style = GetWindowLongPtrA(Editor(), GWL_STYLE);
    // WS_CAPTION is made of two bits, so the whole mask is compared; a test for nonzero would also
    // pass for a window with just a border.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    RECT client{};
    GetClientRect(Editor(), &client);
    // At 96 dpi a pixel is 15 twips, so both sides read "0,0 337x217".
    EXPECT_EQ(Describe(client), Describe(TwipsToPixels(0, 0, 5055, 3255)));
    RECT frame{};
    GetWindowRect(Editor(), &frame);
    // The halves are cut to whole pixels, so an odd width or screen size can put the centres one
    // pixel apart.
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST_F(MapEditWindowTest, EveryControlSitsInPicture1WithItsCaption) {
    mapEdit.EnsureCreated();
    const struct {
        int id;
        const char* text;
        int left, top, width, height;  // twips, in Picture1; the lists inside their frames at (120, 240)
    } layout[] = {
        {ids::kEditFrame1, "Maps Available", 0, 0, 1695, 3015},
        {ids::kEditList1, "", 120, 240, 1455, 2595},
        {ids::kEditCommand1, "Add ->", 1800, 120, 1215, 375},
        {ids::kEditCommand6, "Add All ->", 1800, 600, 1215, 375},
        {ids::kEditCommand2, "<- Remove", 1800, 1080, 1215, 375},
        {ids::kEditCommand3, "<- Remove All", 1800, 1560, 1215, 375},
        {ids::kEditCommand4, "Ok", 1800, 2040, 1215, 375},
        {ids::kEditCommand5, "Cancel", 1800, 2520, 1215, 375},
        {ids::kEditFrame2, "Map Cycle List", 3120, 0, 1695, 3015},
        {ids::kEditList2, "", 3240, 240, 1455, 2595},
    };
    const HWND picture = EditorControl(ids::kEditPicture1);
    EXPECT_EQ(Describe(RectInClient(picture, Editor())), Describe(TwipsToPixels(120, 120, 4815, 3015)));
    for (const auto& placed : layout) {
        SCOPED_TRACE(placed.text);
        const HWND control = EditorControl(placed.id);
        ASSERT_NE(control, nullptr);
        // The lists are children of Picture1 too, not of their frames, so their places include the
        // frame's offset: List2's left of 3240 is Frame2's 3120 plus 120.
        EXPECT_EQ(GetParent(control), picture);
        EXPECT_EQ(Describe(RectInClient(control, picture)),
                  Describe(TwipsToPixels(placed.left, placed.top, placed.width, placed.height)));
        EXPECT_EQ(WindowText(control), placed.text);
    }
    for (const int list : {ids::kEditList1, ids::kEditList2}) {
        const LONG_PTR style = GetWindowLongPtrA(EditorControl(list), GWL_STYLE);
        // With LBS_SORT an appended map would land in alphabetical place instead of at the end.
        EXPECT_EQ(style & (LBS_SORT | LBS_MULTIPLESEL | LBS_EXTENDEDSEL), 0);
        // Without LBS_NOTIFY the parent hears of no double click; without LBS_NOINTEGRALHEIGHT the
        // list shrinks to whole rows and misses the height checked above.
        EXPECT_EQ(style & (LBS_NOTIFY | LBS_NOINTEGRALHEIGHT), LBS_NOTIFY | LBS_NOINTEGRALHEIGHT);
    }
    for (const int button : {ids::kEditCommand1, ids::kEditCommand4, ids::kEditCommand5}) {
        EXPECT_EQ(GetWindowLongPtrA(EditorControl(button), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    }
}

TEST_F(MapEditWindowTest, ShowPutsTheFocusOnAddAndTabWalksButtonsThenLists) {
    mapEdit.Show();
    EXPECT_TRUE(IsWindowVisible(Editor()));
    std::vector<int> order{GetDlgCtrlID(GetFocus())};
    // There are eight tab stops, so the eighth step has to come back to Add and shows that the
    // order wraps.
    for (int step = 0; step < 8; ++step) {
        // IsDialogMessageA acts on the key-down it is handed, so the message is built here and
        // never enters the queue.
        MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
        ASSERT_TRUE(IsDialogMessageA(Editor(), &tab));
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_THAT(order, ElementsAre(ids::kEditCommand1, ids::kEditCommand6, ids::kEditCommand2, ids::kEditCommand3,
                                   ids::kEditCommand4, ids::kEditCommand5, ids::kEditList1, ids::kEditList2,
                                   ids::kEditCommand1));
}

TEST_F(MapEditWindowTest, ShowHideAndShowAgainKeepOneWindow) {
    main.ShowFirstTime();
    mapEdit.Show();
    const HWND shown = Editor();
    mapEdit.Show();  // already shown: comes to the front
    EXPECT_EQ(GetForegroundWindow(), shown);
    mapEdit.Hide();
    EXPECT_FALSE(IsWindowVisible(shown));
    mapEdit.Show();
    // The same handle as before shows that Hide kept the window instead of destroying it.
    EXPECT_EQ(Editor(), shown);
    EXPECT_TRUE(IsWindowVisible(shown));
}

TEST_F(MapEditWindowTest, CloseBoxRaisesUnloadAndDestroysAndTheWindowCanBeMadeAgain) {
    mapEdit.Show();
    mapEdit.List2().Append("de_dust");
    SendMessageA(Editor(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_THAT(editorEvents.calls, ElementsAre("MapEdit_Unload"));
    EXPECT_FALSE(mapEdit.Exists());
    EXPECT_TRUE(main.Exists());

    mapEdit.EnsureCreated();
    // "de_dust" went with the old list box; nothing is carried over to the new window.
    EXPECT_EQ(mapEdit.List2().Count(), 0);
    ASSERT_TRUE(mapEdit.List2().Append("cs_office"));
    // Asks the list box directly, to show that List2() now works on the new window's control.
    EXPECT_EQ(SendMessageA(EditorControl(ids::kEditList2), LB_GETCOUNT, 0, 0), 1);
    mapEdit.Destroy();
    EXPECT_FALSE(mapEdit.Exists());
    EXPECT_THAT(editorEvents.calls, ElementsAre("MapEdit_Unload"));  // Destroy is no close box
}

TEST_F(MapEditWindowTest, ButtonsAndDoubleClicksRaiseTheirEvents) {
    mapEdit.Show();
    for (const int button : {ids::kEditCommand1, ids::kEditCommand6, ids::kEditCommand2, ids::kEditCommand3,
                             ids::kEditCommand4, ids::kEditCommand5}) {
        SendMessageA(EditorControl(button), BM_CLICK, 0, 0);
    }
    mapEdit.List1().Append("de_dust");
    mapEdit.List2().Append("cs_office");
    for (const int list : {ids::kEditList1, ids::kEditList2}) {
        // A double click arrives as down, up, double click, up. The whole sequence is sent, so the
        // single entry expected for each list also shows that the first click raises nothing.
        SendMessageA(EditorControl(list), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(EditorControl(list), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        SendMessageA(EditorControl(list), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(EditorControl(list), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    EXPECT_THAT(editorEvents.calls,
                ElementsAre("Command1_Click", "Command6_Click", "Command2_Click", "Command3_Click", "Command4_Click",
                            "Command5_Click", "List1_DblClick", "List2_DblClick"));
    // The main window has a Command1_Click and a Command6_Click of its own; the editor's buttons
    // must not reach them.
    EXPECT_THAT(events.calls, IsEmpty());
}

// One step on a list: the same steps run on the real list box and on the
// in-memory list must leave the same entries and selection.
struct ListStep {
    enum { Insert, Append, Remove, Select, Clear } op;
    // Append and Clear ignore the index; only Insert and Append use the text.
    int index;
    const char* text;
};

// Results are dropped, so a refused step shows only as an unchanged snapshot.
void Apply(platform::ListControl& list, const ListStep& step) {
    switch (step.op) {
    case ListStep::Insert:
        list.Insert(step.index, step.text);
        break;
    case ListStep::Append:
        list.Append(step.text);
        break;
    case ListStep::Remove:
        list.Remove(step.index);
        break;
    case ListStep::Select:
        list.Select(step.index);
        break;
    case ListStep::Clear:
        list.Clear();
        break;
    }
}

// After appending "a" and selecting 0 this gives "sel 0: [a]". The brackets tell an empty entry,
// "[]", from no entry.
std::string Snapshot(const platform::ListControl& list) {
    std::string text = "sel " + std::to_string(list.Selected()) + ":";
    for (int index = 0; index < list.Count(); ++index) {
        text += " [" + list.Item(index) + "]";
    }
    return text;
}

TEST_F(MapEditWindowTest, ListBoxesBehaveLikeTheInMemoryList) {
    mapEdit.EnsureCreated();
    // The indexes cover the edges: 2 is inserted into two entries, so it equals the count, while 9
    // and -1 lie outside the list. The steps state no expected result; they only require both
    // lists to agree.
    const std::vector<ListStep> steps = {
        {ListStep::Append, 0, "a"},   {ListStep::Select, 0, ""},    {ListStep::Insert, 0, "top"},
        {ListStep::Insert, 2, "mid"}, {ListStep::Insert, 4, "end"}, {ListStep::Insert, 9, "nowhere"},
        {ListStep::Append, 0, ""},    {ListStep::Remove, 0, ""},    {ListStep::Remove, 0, ""},
        {ListStep::Select, 7, ""},    {ListStep::Select, 2, ""},    {ListStep::Remove, 9, ""},
        {ListStep::Remove, -1, ""},   {ListStep::Remove, 2, ""},    {ListStep::Clear, 0, ""},
        {ListStep::Insert, 0, "x"},
    };
    platform::fake::FakeListControl expected;
    platform::ListControl& actual = mapEdit.List2();
    for (std::size_t step = 0; step < steps.size(); ++step) {
        Apply(expected, steps[step]);
        Apply(actual, steps[step]);
        // Checked after each step and fatal, since once the lists differ the later steps say
        // nothing new.
        ASSERT_EQ(Snapshot(actual), Snapshot(expected)) << "after step " << step;
    }
    // The last two steps leave just "x", so 1 is the first index past the end.
    EXPECT_THROW(actual.Item(1), std::out_of_range);
    EXPECT_THROW(actual.Item(-1), std::out_of_range);
    // LB_INSERTSTRING takes -1 to mean the end of the list, so passing the index straight on would
    // append.
    EXPECT_FALSE(actual.Insert(-1, "negative"));
    // Seven characters with a NUL after the third; a list box takes NUL-terminated text, so "cut"
    // is what remains.
    ASSERT_TRUE(actual.Append(std::string("cut\0off", 7)));
    EXPECT_EQ(actual.Item(1), "cut");
}

}  // namespace
}  // namespace kestrova::win32::test

// The main window in-process under Wine: layout, texts, limits, menus, and the
// events its controls raise.
#include <windows.h>
#include <commctrl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "control_ids.h"
#include "ui_test_support.h"

namespace kestrova::win32::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One expected control. The containerId decides both the parent the control must have and the
// origin its rectangle is measured from, so moving a control to another container means changing
// its offsets too.
struct Placed {
    int id;
    int containerId;  // 0: the window itself
    const char* className;
    const char* text;
    int left, top, width, height;  // twips, relative to the container
};

// Frames hold a borderless container at (120, 240) that holds the fields.
const Placed kLayout[] = {
    {ids::kFrame2, 0, "Button", "Create Server", 120, 120, 2535, 1815},
    {ids::kPicture1, 0, "Kestrova.Container", "", 240, 360, 2295, 1455},
    {ids::kFrame3, 0, "Button", "Join Server", 2760, 120, 2535, 1815},
    {ids::kPicture2, 0, "Kestrova.Container", "", 2880, 360, 2295, 1455},
    {ids::kMap, ids::kPicture1, "Static", "Map               :", 0, 0, 1095, 255},
    {ids::kMapname, ids::kPicture1, "ComboBox", "MapName", 1080, 0, 1215, 315},
    {ids::kLabel2, ids::kPicture1, "Static", "Max Players   :", 0, 360, 1095, 255},
    {ids::kMaxplayers, ids::kPicture1, "Edit", "4", 1080, 360, 1215, 285},
    {ids::kLabel1, ids::kPicture1, "Static", "Password      :", 0, 720, 1095, 255},
    {ids::kPassword, ids::kPicture1, "Edit", "", 1080, 720, 1215, 285},
    {ids::kCommand1, ids::kPicture1, "Button", "Create and Play", 0, 1080, 2295, 375},
    {ids::kLabel4, ids::kPicture2, "Static", "Server IP       :", 0, 0, 1095, 255},
    {ids::kIptoconnect, ids::kPicture2, "Edit", "", 1080, 0, 1215, 285},
    {ids::kLabel5, ids::kPicture2, "Static", "Server Port    :", 0, 360, 1215, 255},
    {ids::kIpport, ids::kPicture2, "Edit", "27015", 1080, 360, 1215, 285},
    {ids::kLabel6, ids::kPicture2, "Static", "Password      :", 0, 720, 1095, 255},
    {ids::kPasswordjoin, ids::kPicture2, "Edit", "", 1080, 720, 1215, 285},
    {ids::kCommand6, ids::kPicture2, "Button", "Join and Play", 0, 1080, 2295, 375},
};

// A class name longer than 63 characters is cut to fit. For a null handle GetClassNameA fails and
// leaves the zeroed buffer alone, so the result is an empty string; FocusedId relies on this when
// the focused window has no parent.
std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    return name;
}

LONG_PTR StyleOf(HWND hwnd) { return GetWindowLongPtrA(hwnd, GWL_STYLE); }

using MainWindowTest = WindowsTest;

TEST_F(MainWindowTest, EveryControlSitsInItsContainerWithItsTextClassAndTheDefaultFont) {
    for (const Placed& placed : kLayout) {
        SCOPED_TRACE(placed.text);
        const HWND control = Control(placed.id);
        // A missing control ends the test here, because the calls below need a real handle to say
        // anything useful.
        ASSERT_NE(control, nullptr);
        const HWND container = placed.containerId == 0 ? Main() : Control(placed.containerId);
        EXPECT_EQ(GetParent(control), container);
        // RECT has no equality operator, so both rectangles go through Describe before they are
        // compared. At 96 DPI a pixel is 15 twips, so a field of 1215 by 285 twips is 81 by 19
        // pixels.
        EXPECT_EQ(Describe(RectInClient(control, container)),
                  Describe(TwipsToPixels(placed.left, placed.top, placed.width, placed.height)));
        EXPECT_EQ(ClassOf(control), placed.className);
        EXPECT_EQ(WindowText(control), placed.text);
        // This condition leaves out just the two containers, which have no text of their own to
        // draw.
        if (placed.containerId != 0 || placed.id == ids::kFrame2 || placed.id == ids::kFrame3) {
            // The comparison is by handle, so another font object with the same face and size
            // would not pass.
            EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)),
                      GetStockObject(DEFAULT_GUI_FONT));
        }
    }
}

TEST_F(MainWindowTest, FramesAreGroupBoxesAndContainersHaveNoBorder) {
    // The button type is a number in the low bits, not a set of flags: BS_GROUPBOX is 7 and shares
    // bits with other types. Hence the mask and the comparison for equality.
    EXPECT_EQ(StyleOf(Control(ids::kFrame2)) & BS_TYPEMASK, BS_GROUPBOX);
    EXPECT_EQ(StyleOf(Control(ids::kFrame3)) & BS_TYPEMASK, BS_GROUPBOX);
    for (const int container : {ids::kPicture1, ids::kPicture2}) {
        EXPECT_EQ(StyleOf(Control(container)) & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME), 0);
        // Sunken and static edges are extended styles, which the ordinary style word above does
        // not show.
        EXPECT_EQ(GetWindowLongPtrA(Control(container), GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), 0);
    }
}

TEST_F(MainWindowTest, WindowHasTitleFixedBorderCloseAndMinimiseBoxesAndItsClientSizeCentred) {
    EXPECT_EQ(WindowText(Main()), "Kestrova");
    const LONG_PTR style = StyleOf(Main());
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Testing for non-zero would accept
    // a window that has a border but no title bar.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    // Nothing has called ShowFirstTime yet, so creating the window must leave it hidden.
    EXPECT_FALSE(IsWindowVisible(Main()));

    RECT client{};
    GetClientRect(Main(), &client);
    // The size given is that of the client area, without title, menu or border. It follows from
    // kLayout: the right frame ends at 2760 + 2535 = 5295 and the frames' bottom at 120 + 1815 =
    // 1935, and a margin of 120 gives 5415 by 2055.
    EXPECT_EQ(Describe(client), Describe(TwipsToPixels(0, 0, 5415, 2055)));
    RECT frame{};
    GetWindowRect(Main(), &frame);
    // The tolerance of one pixel absorbs integer division. A window 367 wide on a screen 1024 wide
    // starts at 328 and ends at 695, so its middle comes out as 511 against 512.
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST_F(MainWindowTest, FieldsHaveTheirLimitsAndPasswordsTheirMask) {
    const struct {
        int id;
        LRESULT limit;
        // A zero is what EM_GETPASSWORDCHAR returns for a field that shows its text as typed.
        char mask;
    } fields[] = {{ids::kMaxplayers, 2, 0},
                  {ids::kPassword, 20, '*'},
                  {ids::kIptoconnect, 16, 0},
                  {ids::kIpport, 5, 0},
                  {ids::kPasswordjoin, 20, '*'}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.id);
        EXPECT_EQ(SendMessageA(Control(field.id), EM_GETLIMITTEXT, 0, 0), field.limit);
        EXPECT_EQ(SendMessageA(Control(field.id), EM_GETPASSWORDCHAR, 0, 0), field.mask);
    }
    const LONG_PTR combo = StyleOf(Control(ids::kMapname));
    // The combo box type is the low two bits taken as a number. CBS_DROPDOWN is 2 and
    // CBS_DROPDOWNLIST is 3, so a test for the single bit would also accept a list that allows no
    // typing.
    EXPECT_EQ(combo & 3, CBS_DROPDOWN);
    // Without CBS_SORT the list keeps its items in the order they were added.
    EXPECT_EQ(combo & CBS_SORT, 0);
}

TEST_F(MainWindowTest, TooltipsNameEachField) {
    const struct {
        int id;
        const char* text;
    } tips[] = {{ids::kMapname, "Select the map name here"},
                {ids::kMaxplayers, "Enter the maximum players for your server here"},
                {ids::kPassword, "Enter your server password here"},
                {ids::kCommand1, "Click here to create your server!"},
                {ids::kIptoconnect, "Enter the servers IP address here"},
                {ids::kIpport, "Enter the servers port number here"},
                {ids::kPasswordjoin, "Enter the servers password here"},
                {ids::kCommand6, "Click here to join the server!"}};
    main.ShowFirstTime();
    RunQueue();  // the tooltips come after the first show, with the message loop
    for (const auto& tip : tips) {
        char text[128] = {};
        TOOLINFOA tool{};
        // The size without the structure's newest member is used, since older versions of the
        // common controls library reject the longer one.
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = Main();
        // The tooltip control finds a tool by the pair of owner window and identifier. The
        // identifier here is the control's window handle, not its number from control_ids.h.
        tool.uId = reinterpret_cast<UINT_PTR>(Control(tip.id));
        tool.lpszText = text;
        // An unknown tool leaves the zeroed buffer empty, so the comparison below fails instead of
        // reading stray bytes.
        SendMessageA(main.Tooltip(), TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&tool));
        EXPECT_STREQ(text, tip.text);
    }
}

// The control that holds the focus, counting a combo box's text part as the combo box.
int FocusedId() {
    // GetFocus sees the focus of the calling thread alone. With no focus the function returns 0.
    HWND focus = GetFocus();
    // A CBS_DROPDOWN combo box has an edit child that takes the focus in its place, so the
    // parent's class is checked and the search moves up one level.
    if (focus != nullptr && ClassOf(GetParent(focus)) == "ComboBox") {
        focus = GetParent(focus);
    }
    return focus == nullptr ? 0 : GetDlgCtrlID(focus);
}

TEST_F(MainWindowTest, FirstShowPutsTheFocusInMapnameAndTabWalksTheFieldsInOrder) {
    main.ShowFirstTime();
    EXPECT_TRUE(IsWindowVisible(Main()));
    std::vector<int> order{FocusedId()};
    // Eight steps visit the seven other fields and then wrap round, so the list has nine entries
    // and ends with the field it began with.
    for (int step = 0; step < 8; ++step) {
        // The key message is built by hand and given straight to IsDialogMessageA, which does the
        // tabbing. It must name the window that has the focus at that moment, so it is made anew
        // on each pass.
        MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
        ASSERT_TRUE(IsDialogMessageA(Main(), &tab));
        order.push_back(FocusedId());
    }
    EXPECT_THAT(order, ElementsAre(ids::kMapname, ids::kMaxplayers, ids::kPassword, ids::kCommand1, ids::kIptoconnect,
                                   ids::kIpport, ids::kPasswordjoin, ids::kCommand6, ids::kMapname));
    for (const int label : {ids::kMap, ids::kLabel1, ids::kLabel2, ids::kLabel4, ids::kLabel5, ids::kLabel6,
                            ids::kFrame2, ids::kFrame3}) {
        EXPECT_EQ(StyleOf(Control(label)) & WS_TABSTOP, 0) << label;
    }
    // This comes after the tab walk on purpose: dialog keyboard handling can mark a focused button
    // as the default one, and both must be plain push buttons again once the focus has moved on.
    for (const int button : {ids::kCommand1, ids::kCommand6}) {
        EXPECT_EQ(StyleOf(Control(button)) & BS_TYPEMASK, BS_PUSHBUTTON);
    }
}

TEST_F(MainWindowTest, OutlineIsDrawnAlongTheClientEdges) {
    // The pixels below are read from the screen, so the window has to be shown first.
    main.ShowFirstTime();
    RECT client{};
    GetClientRect(Main(), &client);
    const HDC dc = GetDC(Main());
    const COLORREF line = GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_EQ(GetPixel(dc, 0, 0), line);
    // The right and bottom of a client rectangle lie just outside it, hence the minus one. At 96
    // DPI the area is 361 by 137 pixels and its last pixel is (360, 136).
    EXPECT_EQ(GetPixel(dc, client.right - 1, client.bottom - 1), line);
    // One pixel below the top edge the background must already show, so the line is one pixel
    // thick. The frames start 120 twips down and do not cover this point.
    EXPECT_EQ(GetPixel(dc, client.right / 2, 1), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(Main(), dc);
}

// The menu bar as captions: "Menu" for top level, "Menu/Item" below.
void CollectMenu(HMENU menu, const std::string& path, std::vector<std::string>& out) {
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        char caption[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(position), caption, sizeof(caption), MF_BYPOSITION);
        const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        if ((state & MF_SEPARATOR) != 0) {
            out.push_back(path + "/-");
            continue;
        }
        const std::string name = path.empty() ? caption : path + "/" + caption;
        EXPECT_EQ(state & (MF_CHECKED | MF_GRAYED | MF_DISABLED), 0u) << name;
        if (const HMENU submenu = GetSubMenu(menu, position)) {
            out.push_back(name + " >");
            CollectMenu(submenu, name, out);
        } else {
            out.push_back(name + " #" + std::to_string(GetMenuItemID(menu, position)));
        }
    }
}

TEST_F(MainWindowTest, MenuBarHoldsFiveMenusWithTheirItemsAndCommands) {
    std::vector<std::string> items;
    CollectMenu(GetMenu(Main()), "", items);
    const auto id = [](int command) { return " #" + std::to_string(command); };
    EXPECT_THAT(
        items,
        ElementsAre(
            "Create Server >", "Create Server/Load... >",
            "Create Server/Load.../Blank Parameters" + id(ids::kLoadcreate),
            "Create Server/Save..." + id(ids::kSavecreatemenu), "Create Server/-",
            "Create Server/LAN Game Only" + id(ids::kLangamemenu), "Join Server >", "Join Server/Load >",
            "Join Server/Load/Blank Parameters" + id(ids::kLoadjoin), "Join Server/Save..." + id(ids::kSavegetmenu),
            "Join Server/Find LAN Servers..." + id(ids::kFindlanmenu),
            "Join Server/Saved Servers..." + id(ids::kSavedmenu),
            "Join Server/Recent Servers..." + id(ids::kRecentmenu), "Extra Options >",
            "Extra Options/IPX Support" + id(ids::kIPXmenu), "Extra Options/Joystick Support" + id(ids::kJoystickmenu),
            "Extra Options/Using Dialup" + id(ids::kUsingdialupmenu), "Extra Options/Logging" + id(ids::kLoggingmenu),
            "Extra Options/Display My IP" + id(ids::kDisplayip), "Advanced >",
            "Advanced/Edit Mapcycle.." + id(ids::kMapcycle), "Advanced/Change Screen Name..." + id(ids::kScreenname),
            "About >", "About/Kestrova" + id(ids::kAboutbox)));
}

TEST_F(MainWindowTest, CheckItemsShowAndReadTheirMarks) {
    const HMENU create = GetSubMenu(GetMenu(Main()), 0);
    const HMENU extra = GetSubMenu(GetMenu(Main()), 2);
    const struct {
        platform::CheckItem& item;
        HMENU menu;
        int id;
    } checks[] = {{main.Controls().IPXmenu, extra, ids::kIPXmenu},
                  {main.Controls().joystickmenu, extra, ids::kJoystickmenu},
                  {main.Controls().Usingdialupmenu, extra, ids::kUsingdialupmenu},
                  {main.Controls().loggingmenu, extra, ids::kLoggingmenu},
                  {main.Controls().langamemenu, create, ids::kLangamemenu}};
    for (const auto& check : checks) {
        EXPECT_FALSE(check.item.Checked());
        check.item.SetChecked(true);
        EXPECT_NE(GetMenuState(check.menu, static_cast<UINT>(check.id), MF_BYCOMMAND) & MF_CHECKED, 0u);
        EXPECT_TRUE(check.item.Checked());
        CheckMenuItem(check.menu, static_cast<UINT>(check.id), MF_BYCOMMAND | MF_UNCHECKED);
        EXPECT_FALSE(check.item.Checked());
    }
}

TEST_F(MainWindowTest, ItemArraysGrowAndShrinkAndTheMenuReportsTheChosenItemsIndex) {
    platform::MenuItemArray& loadcreate = main.Controls().loadcreate;
    const HMENU menu = GetSubMenu(GetSubMenu(GetMenu(Main()), 0), 0);
    // The array starts with one fixed item at index 0. Add accepts an index from 1 up to the
    // current count, so with one item both 0 and 2 are refused.
    EXPECT_FALSE(loadcreate.Add(0, "before the fixed item"));
    EXPECT_FALSE(loadcreate.Add(2, "past the end"));
    ASSERT_TRUE(loadcreate.Add(1, "first"));
    // The length of 13 is needed to carry the text past the embedded NUL: six characters, the NUL
    // and six more. The caption must end at "second".
    ASSERT_TRUE(loadcreate.Add(2, std::string("second\0hidden", 13)));
    // Adding at an index in use pushes later items up, so the order becomes "Blank Parameters",
    // "inserted", "first", "second".
    ASSERT_TRUE(loadcreate.Add(1, "inserted"));
    ASSERT_EQ(loadcreate.Count(), 4);
    EXPECT_EQ(loadcreate.Caption(0), "Blank Parameters");
    EXPECT_EQ(loadcreate.Caption(1), "inserted");
    EXPECT_EQ(loadcreate.Caption(3), "second");
    // A bad index throws when reading a caption, while Add and Remove answer it with false.
    EXPECT_THROW(loadcreate.Caption(4), std::out_of_range);
    // Added items share the command id of the fixed one. The id therefore cannot tell which item
    // was chosen, and the position has to.
    EXPECT_EQ(GetMenuItemID(menu, 3), static_cast<UINT>(ids::kLoadcreate));

    const HMENU joinMenu = GetSubMenu(GetSubMenu(GetMenu(Main()), 1), 0);
    // WM_MENUCOMMAND carries the position in wParam and the menu in lParam. The menu handle is
    // what separates position 3 of this array from position 0 of the join array.
    SendMessageA(Main(), WM_MENUCOMMAND, 3, reinterpret_cast<LPARAM>(menu));
    SendMessageA(Main(), WM_MENUCOMMAND, 0, reinterpret_cast<LPARAM>(joinMenu));
    EXPECT_THAT(events.calls, ElementsAre("loadcreate_Click 3", "loadjoin_Click 0"));

    // The fixed item cannot be removed, and with four items index 4 is one past the last.
    EXPECT_FALSE(loadcreate.Remove(0));
    EXPECT_FALSE(loadcreate.Remove(4));
    ASSERT_TRUE(loadcreate.Remove(1));
    EXPECT_EQ(loadcreate.Count(), 3);
    EXPECT_EQ(loadcreate.Caption(1), "first");
}

TEST_F(MainWindowTest, TheMenusNotifyByPositionSoEveryOtherItemStillRaisesItsClick) {
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_STYLE;
    ASSERT_TRUE(GetMenuInfo(GetMenu(Main()), &info));
    // With this style Windows reports a chosen item by WM_MENUCOMMAND instead of WM_COMMAND. It
    // applies to the whole menu, so items outside the arrays must also be found from menu and
    // position.
    EXPECT_NE(info.dwStyle & MNS_NOTIFYBYPOS, 0u);

    const HMENU about = GetSubMenu(GetMenu(Main()), 4);
    const HMENU advanced = GetSubMenu(GetMenu(Main()), 3);
    SendMessageA(Main(), WM_MENUCOMMAND, 0, reinterpret_cast<LPARAM>(about));
    SendMessageA(Main(), WM_MENUCOMMAND, 1, reinterpret_cast<LPARAM>(advanced));
    EXPECT_THAT(events.calls, ElementsAre("aboutbox_Click", "screenname_Click"));
}

// An array of more than 10,000 items, up to the 16-bit index of the Click
// handlers: the item chosen at a high position raises its own index.
TEST_F(MainWindowTest, AnItemArrayOfThirtyTwoThousandItemsReportsHighPositions) {
    platform::MenuItemArray& loadjoin = main.Controls().loadjoin;
    // The largest value of a signed 16-bit index. Together with the fixed item at 0 the submenu
    // holds 32768 items.
    constexpr int kLast = 32767;
    for (int index = 1; index <= kLast; ++index) {
        ASSERT_TRUE(loadjoin.Add(index, "p" + std::to_string(index)));
    }
    const HMENU joinMenu = GetSubMenu(GetSubMenu(GetMenu(Main()), 1), 0);
    ASSERT_EQ(GetMenuItemCount(joinMenu), kLast + 1);
    EXPECT_EQ(loadjoin.Caption(kLast), "p32767");
    // The array fills its submenu from the top, so position and index are the same number and each
    // position must come back unchanged in the event.
    for (const int position : {10001, 20000, kLast}) {
        SendMessageA(Main(), WM_MENUCOMMAND, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(joinMenu));
    }
    EXPECT_THAT(events.calls, ElementsAre("loadjoin_Click 10001", "loadjoin_Click 20000", "loadjoin_Click 32767"));
}

TEST_F(MainWindowTest, OpeningALoadSubmenuRunsItsClickBeforeTheItemsShow) {
    const HMENU bar = GetMenu(Main());
    SendMessageA(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(GetSubMenu(bar, 0), 0)), 0);
    SendMessageA(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(GetSubMenu(bar, 1), 0)), 0);
    // The parent "Create Server" popup sends the same message when it opens but must raise
    // nothing, so the handler has to compare menu handles.
    SendMessageA(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(bar, 0)), 0);
    EXPECT_THAT(events.calls, ElementsAre("loadcreatemenu_Click", "loadgetmenu_Click"));
}

TEST_F(MainWindowTest, ButtonsAndMenuItemsRaiseTheirClicks) {
    SendMessageA(Control(ids::kCommand1), BM_CLICK, 0, 0);
    SendMessageA(Control(ids::kCommand6), BM_CLICK, 0, 0);
    for (const int item :
         {ids::kSavecreatemenu, ids::kLangamemenu, ids::kSavegetmenu, ids::kFindlanmenu, ids::kSavedmenu,
          ids::kRecentmenu, ids::kIPXmenu, ids::kJoystickmenu, ids::kUsingdialupmenu, ids::kLoggingmenu,
          ids::kDisplayip, ids::kMapcycle, ids::kScreenname, ids::kAboutbox, IDOK, IDCANCEL}) {
        SendMessageA(Main(), WM_COMMAND, static_cast<WPARAM>(item), 0);
    }
    EXPECT_THAT(events.calls, ElementsAre("Command1_Click", "Command1_Click done", "Command6_Click",
                                          "savecreatemenu_Click", "langamemenu_Click", "savegetmenu_Click",
                                          "findlanmenu_Click", "savedmenu_Click", "recentmenu_Click", "IPXmenu_Click",
                                          "joystickmenu_Click", "Usingdialupmenu_Click", "loggingmenu_Click",
                                          "displayip_Click", "mapcycle_Click", "screenname_Click", "aboutbox_Click"));
}

TEST_F(MainWindowTest, TheFocusSentToAJoinFieldStaysThereWhenTheWindowIsActivatedAgain) {
    main.ShowFirstTime();
    const struct {
        window::MainField field;
        int id;
    } cases[] = {{window::MainField::passwordjoin, ids::kPasswordjoin}, {window::MainField::Command6, ids::kCommand6}};
    for (const auto& c : cases) {
        main.Focus(c.field);
        EXPECT_EQ(GetFocus(), Control(c.id));
        // The default handling of WM_ACTIVATE gives the focus to the window itself. The main
        // window must therefore put it back on the field that had it, here an edit field and then
        // a button.
        SendMessageA(Main(), WM_ACTIVATE, WA_INACTIVE, 0);
        SendMessageA(Main(), WM_ACTIVATE, WA_ACTIVE, 0);
        EXPECT_EQ(GetFocus(), Control(c.id));
    }
}

TEST_F(MainWindowTest, KeyPressSeesTypedCharactersAndCanDiscardThem) {
    // The handler gets the character by reference, and setting it to 0 discards it.
    events.onKeyPress = [](std::int16_t& key) {
        if (key < '0' || key > '9') {
            key = 0;
        }
    };
    // The port field starts with "27015" and has to be emptied for the result to hold the typed
    // characters alone.
    main.Controls().ipport.SetText("");
    // Backspace has code 8, below '0', so the handler discards it as well. The '5' is therefore
    // not erased and the result is "57"; had it gone through, "7" would remain.
    for (const char typed : {'5', 'a', '\b', '7'}) {
        SendMessageA(Control(ids::kIpport), WM_CHAR, static_cast<WPARAM>(typed), 0);
        SendMessageA(Control(ids::kIptoconnect), WM_CHAR, static_cast<WPARAM>(typed), 0);
    }
    EXPECT_EQ(main.Controls().ipport.Text(), "57");
    EXPECT_EQ(main.Controls().iptoconnect.Text(), "57");
    // The recorded codes are those before the handler changed them: 97 and 8 appear although
    // neither reached the field.
    EXPECT_THAT(events.calls, ElementsAre("ipport_KeyPress 53", "iptoconnect_KeyPress 53", "ipport_KeyPress 97",
                                          "iptoconnect_KeyPress 97", "ipport_KeyPress 8", "iptoconnect_KeyPress 8",
                                          "ipport_KeyPress 55", "iptoconnect_KeyPress 55"));
}

TEST_F(MainWindowTest, TextSetByTheProgramIsNotFilteredAndRaisesNoKeyPress) {
    main.Controls().iptoconnect.SetText("abc");
    EXPECT_EQ(WindowText(Control(ids::kIptoconnect)), "abc");
    EXPECT_THAT(events.calls, IsEmpty());
}

TEST_F(MainWindowTest, MaxplayersChangeRunsOnTypingAndOnSetTextButNotForAnUnchangedText) {
    // The field starts with "4" and has a limit of two characters, so there is room for exactly
    // one more.
    SendMessageA(Control(ids::kMaxplayers), WM_CHAR, '2', 0);
    main.Controls().maxplayers.SetText("12");
    // The text is already "12", so this call adds no third event.
    main.Controls().maxplayers.SetText("12");
    EXPECT_THAT(events.calls, ElementsAre("maxplayers_Change", "maxplayers_Change"));
}

TEST_F(MainWindowTest, MaxplayersChangeMayEmptyTheFieldFromInsideItself) {
    // SetText inside the handler raises the event again before the first one has returned. The
    // second time the text is "" and not "-", so the nesting stops there, with two events
    // recorded.
    events.onMaxplayersChange = [this] {
        if (main.Controls().maxplayers.Text() == "-") {
            main.Controls().maxplayers.SetText("");
        }
    };
    main.Controls().maxplayers.SetText("-");
    EXPECT_EQ(main.Controls().maxplayers.Text(), "");
    EXPECT_THAT(events.calls, ElementsAre("maxplayers_Change", "maxplayers_Change"));
}

TEST_F(MainWindowTest, TextsKeepWhatComesBeforeTheFirstNul) {
    // The explicit length keeps the NUL and what follows; without it the string would already end
    // at "ab" and test nothing.
    const std::string text("ab\0cd", 5);
    window::MainControls& controls = main.Controls();
    // A combo box, two edit fields and a frame go through the same TextControl interface, so the
    // rule is checked for different kinds of window.
    for (platform::TextControl* field : std::initializer_list<platform::TextControl*>{
             &controls.mapname, &controls.maxplayers, &controls.password, &controls.Frame2}) {
        field->SetText(text);
        EXPECT_EQ(field->Text(), "ab");
    }
    // List items follow the same rule as field texts. The new item is found at index 0, so the
    // list was empty before.
    ASSERT_TRUE(controls.mapname.List().Append(text));
    EXPECT_EQ(controls.mapname.List().Item(0), "ab");
    EXPECT_EQ(WindowText(Control(ids::kFrame2)), "ab");
}

TEST_F(MainWindowTest, PasswordMaskTurnsOffAndOn) {
    platform::MaskedTextControl& password = main.Controls().passwordjoin;
    EXPECT_TRUE(password.Masked());
    password.SetMasked(false);
    // The control itself is asked as well as the object, so a flag that never reached the window
    // would be noticed.
    EXPECT_EQ(SendMessageA(Control(ids::kPasswordjoin), EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_FALSE(password.Masked());
    password.SetMasked(true);
    EXPECT_EQ(SendMessageA(Control(ids::kPasswordjoin), EM_GETPASSWORDCHAR, 0, 0), '*');
}

TEST_F(MainWindowTest, Label1ReportsReleasesAndLabel6PressesWithTheButton) {
    for (const int label : {ids::kLabel1, ids::kLabel6}) {
        EXPECT_NE(StyleOf(Control(label)) & SS_NOTIFY, 0);  // or the parent would get the mouse
        EXPECT_EQ(SendMessageA(Control(label), WM_NCHITTEST, 0, 0), HTCLIENT);
    }
    // Presses and releases pair up by index. In the last pair the press is a double click, which
    // Windows sends in place of the second button-down message; it must count as a press and is
    // followed by an ordinary release.
    const UINT presses[] = {WM_RBUTTONDOWN, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDBLCLK};
    const UINT releases[] = {WM_RBUTTONUP, WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
    for (int click = 0; click < 4; ++click) {
        for (const int label : {ids::kLabel1, ids::kLabel6}) {
            // The wParam is 0, so the button number has to come from the message: 1 for left, 2
            // for right, 4 for middle.
            SendMessageA(Control(label), presses[click], 0, 0);
            // The marks show when an event came: before "|" it belongs to the press, between "|"
            // and ";" to the release. Label1 therefore gives "|", "Label1_MouseUp 2", ";" and
            // Label6 gives "Label6_MouseDown 2", "|", ";".
            events.calls.push_back("|");
            SendMessageA(Control(label), releases[click], 0, 0);
            events.calls.push_back(";");
        }
    }
    EXPECT_THAT(events.calls, ElementsAre("|", "Label1_MouseUp 2", ";", "Label6_MouseDown 2", "|", ";",  //
                                          "|", "Label1_MouseUp 1", ";", "Label6_MouseDown 1", "|", ";",  //
                                          "|", "Label1_MouseUp 4", ";", "Label6_MouseDown 4", "|", ";",  //
                                          "|", "Label1_MouseUp 2", ";", "Label6_MouseDown 2", "|", ";"));
}

TEST_F(MainWindowTest, WindowControlMinimises) {
    main.ShowFirstTime();
    EXPECT_FALSE(main.Controls().window.IsMinimised());
    main.Controls().window.Minimise();
    EXPECT_TRUE(main.Controls().window.IsMinimised());
}

TEST_F(MainWindowTest, ClosingRaisesUnloadDestroysBothWindowsAndEndsTheLoop) {
    main.ShowFirstTime();
    mapEdit.Show();
    // The handle is kept from before the close, so that IsWindow can be asked about that very
    // window afterwards.
    const HWND editor = mapEdit.Handle();
    // This is the command the close box sends, so the test follows the same path as a user closing
    // the window.
    SendMessageA(Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_THAT(events.calls, ElementsAre("Main_Unload"));
    EXPECT_THAT(editorEvents.calls, IsEmpty());  // dropped as by Cancel
    EXPECT_FALSE(main.Exists());
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_FALSE(mapEdit.Exists());
    MSG quit{};
    // The quit message is taken out as well as looked for. Left in the thread's queue, it would
    // end the message loop of a later test.
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(MainWindowTest, EventsBeforeConnectAreDropped) {
    // A second window beside the fixture's own, to which no event receiver is connected.
    MainWindow unconnected(GetModuleHandleA(nullptr));
    SendMessageA(FindControl(unconnected.Handle(), ids::kCommand1), BM_CLICK, 0, 0);
    // Closing must destroy the window even though nobody is there to receive its unload event.
    SendMessageA(unconnected.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(unconnected.Exists());
    EXPECT_THAT(events.calls, IsEmpty());
}

}  // namespace
}  // namespace kestrova::win32::test

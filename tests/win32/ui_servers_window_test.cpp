// The dialog "LAN Servers" under Wine: its look, its modal loop, the events
// its keys, mouse, timer and socket messages raise, and its lists' rows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "control_ids.h"
#include "servers_window.h"
#include "support/clipboard_text.h"
#include "win32_clipboard.h"
#include "ui_test_support.h"

namespace kestrova::win32::test {
namespace {

// Records the dialog's events; OK, Cancel and the close box close it.
class RecordingLanEvents : public servers::ServersDialogEvents {
public:
    explicit RecordingLanEvents(ServersWindow& window) : window_(window) {}
    std::vector<std::string> calls;
    std::vector<int> selections;  // the servers' selected row at each change of the selection
    std::function<void()> onLoad;
    std::function<void()> onTimer;

    void ServersDialog_Load() override {
        calls.push_back("ServersDialog_Load");
        if (onLoad) {
            onLoad();
        }
    }
    void ServersDialog_Unload() override { Closing("ServersDialog_Unload"); }
    void OkButton_Click() override { Closing("OkButton_Click"); }
    void RefreshButton_Click() override { calls.push_back("RefreshButton_Click"); }
    void CancelButton_Click() override { Closing("CancelButton_Click"); }
    void ServerList_DblClick() override { Closing("ServerList_DblClick"); }
    // The number is the enumerator's value, not the place of the header clicked. The two differ
    // once the window shows another set of columns.
    void ServerList_ColumnClick(servers::Column column) override {
        calls.push_back("ServerList_ColumnClick " + std::to_string(static_cast<int>(column)));
    }
    void ServerList_Delete() override { calls.push_back("ServerList_Delete"); }
    void SearchTimer_Timer() override {
        calls.push_back("SearchTimer_Timer");
        if (onTimer) {
            onTimer();
        }
    }
    void SearchSocket_DataArrival() override { calls.push_back("SearchSocket_DataArrival"); }
    void EveryAddressBox_Click() override {
        // The state is asked of the window while the event runs, so the entry also tells whether
        // the box had already changed when the event was raised.
        calls.push_back(std::string("EveryAddressBox_Click ") + (window_.EveryAddressChecked() ? "ticked" : "clear"));
    }
    // Selections have a list of their own, since one click can report more than one change. The
    // tests look at its first entry, its last entry or its being empty, and the exact comparisons
    // of `calls` stay unaffected.
    void ServerList_SelectionChange() override { selections.push_back(window_.SelectedRow()); }
    void PlayerList_ColumnClick(servers::PlayerColumn column) override {
        calls.push_back("PlayerList_ColumnClick " + std::to_string(static_cast<int>(column)));
    }
    void ServerList_ContextMenu(int row) override { ContextMenu("ServerList_ContextMenu", row); }
    void PlayerList_ContextMenu(int row) override { ContextMenu("PlayerList_ContextMenu", row); }
    // Every key, as "dialog 116 0"; the dialog takes the keys of `taken`.
    void ServersDialog_KeyDown(std::int16_t& keyCode, std::int16_t shift) override {
        // Recorded before the search in `taken`, so a key the dialog takes still leaves its
        // "dialog" entry; what is missing then is the entry of the list.
        Key("dialog", keyCode, shift);
        if (std::find(taken.begin(), taken.end(), keyCode) != taken.end()) {
            // Zero written through the reference is how a handler takes a key. The list's handler
            // is then not called, and the list itself does not act on the key.
            keyCode = 0;
        }
    }
    // The two lists' handlers record the key and leave its code as it is, so a list still reacts
    // to its keys afterwards.
    void ServerList_KeyDown(std::int16_t& keyCode, std::int16_t shift) override { Key("servers", keyCode, shift); }
    void PlayerList_KeyDown(std::int16_t& keyCode, std::int16_t shift) override { Key("players", keyCode, shift); }

    std::vector<std::string> keys;
    std::vector<std::int16_t> taken{VK_F5};
    // Runs inside the event, while the dialog is still open; a test can open a shortcut menu here,
    // post the next input or close the dialog.
    std::function<void(int row)> onContextMenu;

private:
    // The row comes from the window as it is: a click beside the rows is recorded with -1, as in
    // "ServerList_ContextMenu -1".
    void ContextMenu(const std::string& call, int row) {
        calls.push_back(call + " " + std::to_string(row));
        if (onContextMenu) {
            onContextMenu(row);
        }
    }
    // Writes the virtual key code in decimal and then the shift state. F5 alone gives "dialog 116
    // 0"; C with Control held gives "dialog 67 2".
    void Key(const std::string& where, std::int16_t keyCode, std::int16_t shift) {
        keys.push_back(where + " " + std::to_string(keyCode) + " " + std::to_string(shift));
    }
    // The entry is made before Close. Since the tests compare complete lists, an unload event
    // raised by Close itself would show up as one entry too many.
    void Closing(const std::string& call) {
        calls.push_back(call);
        window_.Close();
    }
    ServersWindow& window_;
};

class ServersWindowTest : public WindowsTest {
protected:
    ServersWindowTest() {
        lanWindow.Connect(lanEvents);
        ShowWindow(Main(), SW_SHOW);
    }
    // The handle is asked anew at each use, because the dialog's window exists only during
    // ShowModal and a second opening makes another one.
    HWND Dialog() const { return lanWindow.Handle(); }
    HWND List() const { return GetDlgItem(Dialog(), ids::kLanServerList); }
    HWND Players() const { return GetDlgItem(Dialog(), ids::kLanPlayerList); }
    // Opens the dialog; `whileOpen` runs as it loads and may post what the user does.
    void ShowModal(const std::function<void()>& whileOpen,
                   servers::ServersSource source = servers::ServersSource::Lan) {
        // The callback must be in place before ShowModal, which raises the load event and then
        // stays in its loop until the dialog closes. A test that posts nothing to close it would
        // wait here.
        lanEvents.onLoad = whileOpen;
        lanWindow.ShowModal(source);
    }
    std::wstring Cell(int row, int column) const { return CellOf(List(), row, column); }
    // Asks for the text in UTF-16, so letters outside the ANSI code page can be compared. The row
    // travels in wParam and the column in iSubItem; the buffer starts zeroed, so a cell without
    // text gives an empty string.
    static std::wstring CellOf(HWND list, int row, int column) {
        wchar_t text[256] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 256;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // Reads the first `count` captions. A column that does not exist leaves its buffer empty and
    // appears as "", so too few columns make a comparison fail; columns past `count` are not
    // looked at.
    static std::vector<std::string> Captions(HWND list, int count) {
        std::vector<std::string> captions;
        for (int i = 0; i < count; ++i) {
            char caption[64] = {};
            LVCOLUMNA column{};
            column.mask = LVCF_TEXT;
            column.pszText = caption;
            column.cchTextMax = sizeof caption;
            SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
            captions.push_back(caption);
        }
        return captions;
    }
    // The result is in screen coordinates, so places of different controls can be compared
    // directly, but a client rectangle must be mapped first.
    static RECT WindowRect(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
    // `left` is an input as well as a result. LVM_GETITEMRECT reads there which part of the row is
    // wanted, such as LVIR_LABEL; a header needs no such code and gets 0. The rectangle comes back
    // in the client coordinates of `window`.
    RECT ItemRect(HWND window, UINT message, int index, LONG left) const {
        RECT rect{left, 0, 0, 0};
        SendMessageA(window, message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    // Clicks the middle of the rectangle: edges 0 to 100 and 0 to 20 give the point 50, 10. The
    // point must be in the client coordinates of `window`, as ItemRect returns it. With
    // WM_LBUTTONDBLCLK as `down` this is the second half of a double click, so an ordinary click
    // goes before it.
    static void PostClick(HWND window, const RECT& rect, UINT down) {
        const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        PostMessageA(window, down, MK_LBUTTON, point);
        PostMessageA(window, WM_LBUTTONUP, 0, point);
    }

    // The recorder takes a reference to the window, so the window is declared first; it is built
    // before the recorder and destroyed after it.
    ServersWindow lanWindow{GetModuleHandleA(nullptr), main};
    RecordingLanEvents lanEvents{lanWindow};
};

TEST_F(ServersWindowTest, IsAModalDialogOfTheMainWindowWithItsListStatusAndButtons) {
    ShowModal([&] {
        EXPECT_EQ(WindowText(Dialog()), "LAN Servers");
        EXPECT_EQ(GetWindow(Dialog(), GW_OWNER), Main());
        EXPECT_FALSE(IsWindowEnabled(Main()));
        // A fixed size: no thick frame to drag and neither of the two size buttons.
        EXPECT_EQ(GetWindowLongA(Dialog(), GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX), 0);
        EXPECT_NE(GetWindowLongA(Dialog(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
        RECT owner{};
        RECT own{};
        GetWindowRect(Main(), &owner);
        GetWindowRect(Dialog(), &own);
        // Compares twice the centres, as the halves are not taken; a difference of up to 2 is one
        // pixel of the centre, room for odd widths and heights.
        EXPECT_LE(std::abs((owner.left + owner.right) - (own.left + own.right)), 2);
        EXPECT_LE(std::abs((owner.top + owner.bottom) - (own.top + own.bottom)), 2);

        const auto style = static_cast<DWORD>(GetWindowLongA(List(), GWL_STYLE));
        EXPECT_EQ(style & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
        EXPECT_NE(style & LVS_SINGLESEL, 0u);
        // LVS_SHOWSELALWAYS keeps the selected row marked while the focus is in the players' list
        // or on a button.
        EXPECT_NE(style & LVS_SHOWSELALWAYS, 0u);
        EXPECT_NE(SendMessageA(List(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT, 0);
        EXPECT_EQ(Captions(List(), 6),
                  (std::vector<std::string>{"Server", "Map", "Players", "Password", "Address", "Ping"}));
        EXPECT_EQ(GetFocus(), List());
        const HWND ok = GetDlgItem(Dialog(), ids::kLanOk);
        EXPECT_EQ(WindowText(ok), "OK");
        // With the focus in the list, the default button is what answers Enter, so OK and not
        // Refresh must have this style.
        EXPECT_EQ(GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
        EXPECT_EQ(WindowText(GetDlgItem(Dialog(), ids::kLanRefresh)), "Refresh");
        EXPECT_EQ(WindowText(GetDlgItem(Dialog(), ids::kLanCancel)), "Cancel");
        // The list uses the very font handle of a control in the main window; comparing handles is
        // stricter than comparing how the fonts look.
        EXPECT_EQ(SendMessageA(List(), WM_GETFONT, 0, 0), SendMessageA(Control(ids::kIptoconnect), WM_GETFONT, 0, 0));
        lanWindow.SetStatus("Searching...");
        EXPECT_EQ(WindowText(GetDlgItem(Dialog(), ids::kLanStatus)), "Searching...");
        // Both clicks wait in the queue until the load handler has returned. Refresh leaves the
        // dialog open, so the click on Cancel after it is still read and ends the loop.
        PostMessageA(GetDlgItem(Dialog(), ids::kLanRefresh), BM_CLICK, 0, 0);
        PostMessageA(GetDlgItem(Dialog(), ids::kLanCancel), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(lanEvents.calls,
              (std::vector<std::string>{"ServersDialog_Load", "RefreshButton_Click", "CancelButton_Click"}));
    EXPECT_FALSE(lanWindow.Exists());
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

TEST_F(ServersWindowTest, TheCheckBoxUnderTheServersListComesAfterTheListsInTheTabOrderAndIsClearAtEachOpening) {
    // The first opening leaves the box ticked, and the second checks that the tick is not carried
    // over.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        lanEvents.calls.clear();
        ShowModal([&] {
            const HWND box = GetDlgItem(Dialog(), ids::kLanEveryAddress);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(WindowText(box), "Also ask every address of this network");
            EXPECT_EQ(GetWindowLongA(box, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
            EXPECT_FALSE(lanWindow.EveryAddressChecked());
            // GetNextDlgTabItem with FALSE looks forward in the tab order, so this line and the
            // next check put the box between the players' list and OK.
            EXPECT_EQ(GetNextDlgTabItem(Dialog(), GetDlgItem(Dialog(), ids::kLanPlayerList), FALSE), box)
                << "after the lists";
            EXPECT_EQ(GetNextDlgTabItem(Dialog(), box, FALSE), GetDlgItem(Dialog(), ids::kLanOk));
            RECT list{};
            RECT place{};
            RECT client{};
            GetWindowRect(List(), &list);
            GetWindowRect(box, &place);
            GetClientRect(Dialog(), &client);
            // GetWindowRect gives screen coordinates; a null source window means the screen. The
            // rectangle is passed as two points, its upper left and its lower right corner, hence
            // the count 2.
            MapWindowPoints(nullptr, Dialog(), reinterpret_cast<POINT*>(&place), 2);
            MapWindowPoints(nullptr, Dialog(), reinterpret_cast<POINT*>(&list), 2);
            EXPECT_GE(place.top, list.bottom);
            EXPECT_LE(place.bottom, client.bottom);
            // Each control of the dialog in its client area, none over another.
            std::vector<RECT> places;
            // Goes through the dialog's direct children and compares each with those already seen,
            // so a pair is tested once. Rectangles that merely share an edge have an empty
            // intersection and pass.
            for (HWND child = GetWindow(Dialog(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
                RECT r{};
                GetWindowRect(child, &r);
                MapWindowPoints(nullptr, Dialog(), reinterpret_cast<POINT*>(&r), 2);
                EXPECT_GE(r.left, 0);
                EXPECT_LE(r.bottom, client.bottom);
                for (const RECT& other : places) {
                    RECT overlap{};
                    EXPECT_FALSE(IntersectRect(&overlap, &r, &other)) << GetDlgCtrlID(child);
                }
                places.push_back(r);
            }
            if (opening == 0) {
                // An odd number of clicks: clear, ticked, clear, ticked. Ending on ticked is what
                // gives the second opening something to disprove; with two clicks the box would be
                // clear anyway.
                PostMessageA(box, BM_CLICK, 0, 0);
                PostMessageA(box, BM_CLICK, 0, 0);
                PostMessageA(box, BM_CLICK, 0, 0);
            }
            PostMessageA(GetDlgItem(Dialog(), ids::kLanCancel), BM_CLICK, 0, 0);
        });
        const std::vector<std::string> clicks{"EveryAddressBox_Click ticked", "EveryAddressBox_Click clear",
                                              "EveryAddressBox_Click ticked"};
        std::vector<std::string> expected{"ServersDialog_Load"};
        // The second opening posts no clicks, so its list has just the load and Cancel. An event
        // for setting the box up clear would appear here as an extra entry.
        if (opening == 0) {
            expected.insert(expected.end(), clicks.begin(), clicks.end());
        }
        expected.push_back("CancelButton_Click");
        EXPECT_EQ(lanEvents.calls, expected);
    }
}

TEST_F(ServersWindowTest, EnterIsOkEscIsCancelAndTheCloseBoxUnloads) {
    // Each case ends the dialog by its own input, and the event recorded tells which way it took.
    // The keys go to the list, which has the focus at the opening, and not to a button.
    const struct {
        const char* name;
        std::function<void(HWND dialog, HWND list)> act;
        const char* event;
    } cases[] = {
        {"Enter", [](HWND, HWND list) { PostMessageA(list, WM_KEYDOWN, VK_RETURN, 1); }, "OkButton_Click"},
        {"Esc", [](HWND, HWND list) { PostMessageA(list, WM_KEYDOWN, VK_ESCAPE, 1); }, "CancelButton_Click"},
        {"close box", [](HWND dialog, HWND) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); },
         "ServersDialog_Unload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lanEvents.calls.clear();
        // The handles are read within the callback, as they do not exist before the dialog loads.
        ShowModal([&] { c.act(Dialog(), List()); });
        EXPECT_EQ(lanEvents.calls, (std::vector<std::string>{"ServersDialog_Load", c.event}));
        EXPECT_FALSE(lanWindow.Exists());
    }
}

TEST_F(ServersWindowTest, TheTimerAndTheSocketMessageRaiseTheirEventsUntilTheDialogCloses) {
    int ticks = 0;
    lanEvents.onTimer = [&] {
        // On the third tick the socket message is posted before Esc, so it is read first. The
        // timer is stopped in the same handler, and the exact list below would show a fourth tick.
        if (++ticks == 3) {
            PostMessageA(Dialog(), ServersWindow::kSocketMessage, 0, 0);
            lanWindow.StopTimer();
            PostMessageA(List(), WM_KEYDOWN, VK_ESCAPE, 1);
        }
    };
    ShowModal([&] { lanWindow.StartTimer(10); });
    EXPECT_EQ(lanEvents.calls,
              (std::vector<std::string>{"ServersDialog_Load", "SearchTimer_Timer", "SearchTimer_Timer",
                                        "SearchTimer_Timer", "SearchSocket_DataArrival", "CancelButton_Click"}));
}

TEST_F(ServersWindowTest, RowsShowTheirUtf8TextsAndTheMouseChoosesAndSorts) {
    ShowModal([&] {
        // The index is the place the new row takes, and later rows move down. Beta goes in at 0,
        // the next row at 0 pushes it to 1, and Alpha at 2 is appended; the cells are then read in
        // that order.
        lanWindow.InsertRow(0, {"Beta", "de_aztec", "7/20", "", "198.18.0.3:27015", "3 ms"});
        lanWindow.InsertRow(0, {"G\xC3\xA4mma \xE2\x98\x86", "cs_office", "0/12", "", "198.18.0.2:27017", "2 ms"});
        lanWindow.InsertRow(2, {"Alpha", "de_dust2", "3/16", "yes", "198.18.0.2:27015", "9 ms"});
        // The last three bytes of the name, E2 98 86, are one character in UTF-8 and come back as
        // the single code unit U+2606.
        EXPECT_EQ(Cell(0, 0), L"G\u00E4mma \u2606");
        EXPECT_EQ(Cell(1, 4), L"198.18.0.3:27015");
        EXPECT_EQ(Cell(2, 3), L"yes");
        // Replaces the texts of an existing row in place; the number and order of the rows stay.
        lanWindow.SetRow(1, {"Beta 2", "de_aztec", "8/20", "", "198.18.0.3:27015", "4 ms"});
        EXPECT_EQ(Cell(1, 0), L"Beta 2");
        EXPECT_EQ(Cell(1, 5), L"4 ms");
        // Inserting and changing rows selects none, and -1 stands for no selection.
        EXPECT_EQ(lanWindow.SelectedRow(), -1);
        lanWindow.SelectRow(2);
        EXPECT_EQ(lanWindow.SelectedRow(), 2);
        // The selection belongs to the entry, not to its number: with row 0 gone, the selected row
        // 2 is now row 1. Code that holds a row number across a removal must ask again.
        lanWindow.RemoveRow(0);
        EXPECT_EQ(Cell(0, 0), L"Beta 2");
        EXPECT_EQ(lanWindow.SelectedRow(), 1);

        // The header is a window of its own inside the list, with its own client coordinates, so
        // the click on a caption is posted to it and not to the list.
        const HWND header = reinterpret_cast<HWND>(SendMessageA(List(), LVM_GETHEADER, 0, 0));
        PostClick(header, ItemRect(header, HDM_GETITEMRECT, 2, 0), WM_LBUTTONDOWN);
        // A double click arrives as press, release, double click, release. The first half selects
        // row 0; the second raises ServerList_DblClick, whose handler closes the dialog, so no
        // Cancel is posted.
        PostClick(List(), ItemRect(List(), LVM_GETITEMRECT, 0, LVIR_LABEL), WM_LBUTTONDOWN);
        PostClick(List(), ItemRect(List(), LVM_GETITEMRECT, 0, LVIR_LABEL), WM_LBUTTONDBLCLK);
    });
    EXPECT_EQ(lanEvents.calls,
              (std::vector<std::string>{"ServersDialog_Load", "ServerList_ColumnClick 2", "ServerList_DblClick"}));
    ASSERT_FALSE(lanEvents.selections.empty());
    // SelectRow(2) during the load is the first change, so the event is raised for the program's
    // choice as for the user's. The entries between the first and the last are left open.
    EXPECT_EQ(lanEvents.selections.front(), 2) << "the program's selection raises the event too";
    EXPECT_EQ(lanEvents.selections.back(), 0) << "the click's";
}

TEST_F(ServersWindowTest, BelowTheServersThePlayersListWithItsStateComesNextInTabOrder) {
    ShowModal([&] {
        const HWND players = Players();
        ASSERT_NE(players, nullptr);
        const auto style = static_cast<DWORD>(GetWindowLongA(players, GWL_STYLE));
        EXPECT_EQ(style & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
        EXPECT_NE(style & LVS_SINGLESEL, 0u);
        EXPECT_NE(SendMessageA(players, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT, 0);
        EXPECT_EQ(Captions(players, servers::kPlayerColumns), (std::vector<std::string>{"Player", "Score", "Time"}));
        EXPECT_EQ(SendMessageA(players, WM_GETFONT, 0, 0), SendMessageA(List(), WM_GETFONT, 0, 0));

        const HWND state = GetDlgItem(Dialog(), ids::kLanPlayersStatus);
        const HWND ok = GetDlgItem(Dialog(), ids::kLanOk);
        const RECT servers = WindowRect(List());
        // Strictly below the servers' list, which leaves a gap; the players' list under it may
        // touch the lower edge of the state text.
        EXPECT_GT(WindowRect(state).top, servers.bottom);
        EXPECT_GE(WindowRect(players).top, WindowRect(state).bottom) << "the state above the players";
        EXPECT_LE(WindowRect(players).bottom, WindowRect(ok).top);
        EXPECT_EQ(WindowRect(players).right - WindowRect(players).left, servers.right - servers.left);
        RECT client{};
        GetClientRect(Dialog(), &client);
        // Brings the client area into screen coordinates, where the controls' rectangles from
        // WindowRect already are.
        MapWindowPoints(Dialog(), nullptr, reinterpret_cast<POINT*>(&client), 2);
        EXPECT_LE(WindowRect(GetDlgItem(Dialog(), ids::kLanCancel)).bottom, client.bottom);

        std::vector<int> order;
        HWND at = List();
        // Six steps forward from the servers' list end at that list again, so the dialog has
        // exactly the six tab stops named below. A stop added or moved changes this order.
        for (int i = 0; i < 6; ++i) {
            at = GetNextDlgTabItem(Dialog(), at, FALSE);
            order.push_back(GetDlgCtrlID(at));
        }
        EXPECT_EQ(order, (std::vector<int>{ids::kLanPlayerList, ids::kLanEveryAddress, ids::kLanOk, ids::kLanRefresh,
                                           ids::kLanCancel, ids::kLanServerList}));

        lanWindow.SetPlayersStatus("2 players.");
        EXPECT_EQ(WindowText(state), "2 players.");
        // Replaces the whole list instead of adding to it: after two rows, the later call with one
        // row leaves a count of 1, with "Al" in row 0.
        lanWindow.SetPlayerRows({{"Zo\xC3\xAB", "-3", "12:34"}, {"Al", "10", "1:02:03"}});
        EXPECT_EQ(SendMessageA(players, LVM_GETITEMCOUNT, 0, 0), 2);
        EXPECT_EQ(CellOf(players, 0, 0), L"Zo\u00EB");
        EXPECT_EQ(CellOf(players, 0, 1), L"-3");
        EXPECT_EQ(CellOf(players, 1, 2), L"1:02:03");
        lanWindow.SetPlayerRows({{"Al", "10", "1:02:03"}});
        EXPECT_EQ(SendMessageA(players, LVM_GETITEMCOUNT, 0, 0), 1);
        EXPECT_EQ(CellOf(players, 0, 0), L"Al");

        const HWND header = reinterpret_cast<HWND>(SendMessageA(players, LVM_GETHEADER, 0, 0));
        PostClick(header, ItemRect(header, HDM_GETITEMRECT, 1, 0), WM_LBUTTONDOWN);
        // The double click on a player leaves the dialog open, which is why Enter must follow to
        // end it; an event for it would stand before OkButton_Click in the list.
        PostClick(players, ItemRect(players, LVM_GETITEMRECT, 0, LVIR_LABEL), WM_LBUTTONDOWN);
        PostClick(players, ItemRect(players, LVM_GETITEMRECT, 0, LVIR_LABEL), WM_LBUTTONDBLCLK);
        PostMessageA(players, WM_KEYDOWN, VK_RETURN, 1);  // Enter in the players' list is OK too
    });
    EXPECT_EQ(lanEvents.calls,
              (std::vector<std::string>{"ServersDialog_Load", "PlayerList_ColumnClick 1", "OkButton_Click"}))
        << "a double click on a player does nothing";
    // Selecting a player must not raise the servers' selection event. No server row was inserted,
    // so this list stays empty.
    EXPECT_TRUE(lanEvents.selections.empty());
}

// The sort arrow of each column's header, as the header's format holds it:
// "up", "down" or "" for none.
// The arrows of the first `count` headers.
std::vector<std::string> SortArrows(HWND list, int count = 6) {
    const auto header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    std::vector<std::string> arrows;
    for (int i = 0; i < count; ++i) {
        HDITEMA item{};
        // With HDI_FORMAT as the mask the header fills in the format bits and nothing else, so no
        // text buffer is needed.
        item.mask = HDI_FORMAT;
        SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        // Keeps the two arrow bits and drops alignment and the other flags. One bit gives "up" or
        // "down", none gives ""; both together give "both", which matches no expected value and so
        // fails.
        const int arrow = item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
        arrows.push_back(arrow == HDF_SORTUP ? "up" : arrow == HDF_SORTDOWN ? "down" : arrow == 0 ? "" : "both");
        // The arrow shares the format field with HDF_STRING. Writing the arrow bits without
        // keeping this one would take the caption away.
        EXPECT_NE(item.fmt & HDF_STRING, 0) << "the caption stays";
    }
    return arrows;
}

TEST_F(ServersWindowTest, TheSortedColumnAloneShowsTheSortArrowInItsHeader) {
    using Arrows = std::vector<std::string>;
    // The second opening follows one that ended with an arrow on "Server"; the check for six empty
    // entries shows that none remains.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        ShowModal([&] {
            EXPECT_EQ(SortArrows(List()), Arrows(6, "")) << "a new dialog shows none";
            // The flag chooses the direction: false gives the arrow up, true the arrow down. The
            // second call for the same column must turn the arrow, not add the other bit.
            lanWindow.ShowSortArrow(servers::Column::Map, false);
            EXPECT_EQ(SortArrows(List()), (Arrows{"", "up", "", "", "", ""}));
            lanWindow.ShowSortArrow(servers::Column::Map, true);
            EXPECT_EQ(SortArrows(List()), (Arrows{"", "down", "", "", "", ""}));
            // Moving the arrow to another column must also clear the one it leaves, so the
            // previous header is part of the comparison.
            lanWindow.ShowSortArrow(servers::Column::Ping, false);
            EXPECT_EQ(SortArrows(List()), (Arrows{"", "", "", "", "", "up"}));
            lanWindow.ShowSortArrow(servers::Column::Server, true);
            EXPECT_EQ(SortArrows(List()), (Arrows{"down", "", "", "", "", ""}));
            PostMessageA(List(), WM_KEYDOWN, VK_ESCAPE, 1);
        });
    }
}

TEST_F(ServersWindowTest, TheProgramsEndEndsTheDialogAndReachesTheProgramsLoop) {
    // WM_QUIT arrives while the dialog's own loop is running. That loop must end, enable the main
    // window again and put the message back with its code, or the program's loop would not learn
    // of it.
    ShowModal([&] { PostQuitMessage(3); });
    EXPECT_FALSE(lanWindow.Exists());
    EXPECT_TRUE(IsWindowEnabled(Main()));
    MSG message{};
    // The peek removes WM_QUIT, so it cannot end the dialog of a following test in this thread.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

// The same window as "Saved Servers": its title, the column Preset first, no
// check box, and each header and cell standing for its column.
TEST_F(ServersWindowTest, AsSavedServersItShowsThePresetColumnFirstAndNoCheckBox) {
    ShowModal(
        [&] {
            EXPECT_EQ(WindowText(Dialog()), "Saved Servers");
            EXPECT_EQ(GetWindow(Dialog(), GW_OWNER), Main());
            EXPECT_EQ(Captions(List(), 7),
                      (std::vector<std::string>{"Preset", "Server", "Map", "Players", "Password", "Address", "Ping"}));
            // The control is not created at all here, instead of being hidden; EveryAddressChecked
            // must then answer false without a box to ask.
            EXPECT_EQ(GetDlgItem(Dialog(), ids::kLanEveryAddress), nullptr);
            EXPECT_FALSE(lanWindow.EveryAddressChecked());
            // With the box absent, the tab order goes from the players' list straight to OK.
            EXPECT_EQ(GetNextDlgTabItem(Dialog(), GetDlgItem(Dialog(), ids::kLanPlayerList), FALSE),
                      GetDlgItem(Dialog(), ids::kLanOk));
            EXPECT_EQ(WindowText(GetDlgItem(Dialog(), ids::kLanRefresh)), "Refresh");
            EXPECT_EQ(WindowText(GetDlgItem(Dialog(), ids::kLanCancel)), "Cancel");
            EXPECT_NE(GetDlgItem(Dialog(), ids::kLanPlayersStatus), nullptr);

            // The preset is the seventh text of the row but stands in the first column, so the
            // others move one to the right: "Up" is in cell 1 and "9 ms", the sixth text, in cell
            // 6.
            lanWindow.InsertRow(0, {"Up", "de_dust", "3/16", "yes", "198.18.0.2:27015", "9 ms", "Home"});
            lanWindow.InsertRow(1, {"", "", "", "", "server.example:27015", "not an address", "Named"});
            EXPECT_EQ(Cell(0, 0), L"Home");
            EXPECT_EQ(Cell(0, 1), L"Up");
            EXPECT_EQ(Cell(0, 6), L"9 ms");
            EXPECT_EQ(Cell(1, 5), L"server.example:27015");
            // SetRow must use the same order of columns as InsertRow; the preset, last in the
            // braces, is again read from cell 0.
            lanWindow.SetRow(1, {"", "", "", "", "server.example:27015", "not an address", "Renamed"});
            EXPECT_EQ(Cell(1, 0), L"Renamed");
            lanWindow.ShowSortArrow(servers::Column::Preset, false);
            EXPECT_EQ(SortArrows(List(), 7), (std::vector<std::string>{"up", "", "", "", "", "", ""}));
            // The arrow is asked for by column, not by position. Ping is header 6 here, while in
            // the LAN search it is header 5.
            lanWindow.ShowSortArrow(servers::Column::Ping, true);
            EXPECT_EQ(SortArrows(List(), 7), (std::vector<std::string>{"", "", "", "", "", "", "down"}));

            const HWND header = reinterpret_cast<HWND>(SendMessageA(List(), LVM_GETHEADER, 0, 0));
            // The clicks name positions and the events name columns: header 0 must report Preset
            // and header 1 Server, so the window translates between the two.
            PostClick(header, ItemRect(header, HDM_GETITEMRECT, 0, 0), WM_LBUTTONDOWN);
            PostClick(header, ItemRect(header, HDM_GETITEMRECT, 1, 0), WM_LBUTTONDOWN);
            PostMessageA(GetDlgItem(Dialog(), ids::kLanCancel), BM_CLICK, 0, 0);
        },
        servers::ServersSource::Saved);
    EXPECT_EQ(
        lanEvents.calls,
        (std::vector<std::string>{"ServersDialog_Load",
                                  "ServerList_ColumnClick " + std::to_string(static_cast<int>(servers::Column::Preset)),
                                  "ServerList_ColumnClick " + std::to_string(static_cast<int>(servers::Column::Server)),
                                  "CancelButton_Click"}));
    // No source is given, so this is the LAN search again in the same object. Six columns and the
    // check box return, which means that the layout is made anew at each opening.
    ShowModal([&] {
        EXPECT_EQ(WindowText(Dialog()), "LAN Servers") << "the next opening is the LAN search's again";
        EXPECT_EQ(Captions(List(), 6),
                  (std::vector<std::string>{"Server", "Map", "Players", "Password", "Address", "Ping"}));
        EXPECT_NE(GetDlgItem(Dialog(), ids::kLanEveryAddress), nullptr);
        PostMessageA(GetDlgItem(Dialog(), ids::kLanCancel), BM_CLICK, 0, 0);
    });
}

// The same window as "Recent Servers": its title, the time of the last game
// as the last column, no check box, a dialog wide enough for all seven
// columns, and the Delete key in the list.
TEST_F(ServersWindowTest, AsRecentServersItShowsLastPlayedLastAllColumnsInSightAndNoCheckBox) {
    // Measured in an opening of its own before the one that compares with it, as the width can be
    // read only while a dialog is open.
    int lanWidth = 0;
    ShowModal([&] {
        lanWidth = WindowRect(Dialog()).right - WindowRect(Dialog()).left;
        PostMessageA(GetDlgItem(Dialog(), ids::kLanCancel), BM_CLICK, 0, 0);
    });
    lanEvents.calls.clear();
    ShowModal(
        [&] {
            EXPECT_EQ(WindowText(Dialog()), "Recent Servers");
            EXPECT_EQ(GetWindow(Dialog(), GW_OWNER), Main());
            EXPECT_EQ(Captions(List(), 7), (std::vector<std::string>{"Server", "Map", "Players", "Password", "Address",
                                                                     "Ping", "Last played"}));
            // Captions looks no further than the number it is given, so the header is asked for
            // the exact count; an eighth column would fail here.
            EXPECT_EQ(Header_GetItemCount(reinterpret_cast<HWND>(SendMessageA(List(), LVM_GETHEADER, 0, 0))), 7);
            EXPECT_EQ(GetDlgItem(Dialog(), ids::kLanEveryAddress), nullptr);
            EXPECT_GT(WindowRect(Dialog()).right - WindowRect(Dialog()).left, lanWidth);
            RECT client{};
            // The list is still empty, so its client area includes the place of a vertical scroll
            // bar. Taking that width off below leaves what the columns have once there are many
            // rows.
            GetClientRect(List(), &client);
            int columns = 0;
            for (int i = 0; i < 7; ++i) {
                columns += static_cast<int>(SendMessageA(List(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
            }
            EXPECT_LE(columns, client.right - GetSystemMetrics(SM_CXVSCROLL)) << "with a vertical scroll bar";
            // The longest address, and the longest date and time of a US-English user.
            const auto fits = [&](int column, const char* text) {
                // LVM_GETSTRINGWIDTH measures the text in the list's own font without padding. The
                // 12 pixels added are for the cell's margins: a text 100 wide needs a column of
                // 112 or more.
                const auto width = SendMessageA(List(), LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text));
                EXPECT_GE(SendMessageA(List(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0), width + 12) << text;
            };
            const std::vector<std::string> captions = Captions(List(), 7);
            for (int i = 0; i < 7; ++i) {
                fits(i, captions[static_cast<std::size_t>(i)].c_str());
            }
            // Columns 4, 5 and 6 are Address, Ping and Last played in this layout; the ping column
            // also has to hold a message in words.
            fits(4, "255.255.255.255:65535");
            fits(5, "not an address");
            fits(6, "12/28/2027 10:58 PM");
            for (const int id : {ids::kLanOk, ids::kLanRefresh, ids::kLanCancel, ids::kLanPlayerList}) {
                EXPECT_LE(WindowRect(GetDlgItem(Dialog(), id)).right, WindowRect(Dialog()).right) << id;
            }

            // The empty seventh text is the preset, which this layout does not show. The eighth,
            // the time, goes to cell 6, and the first six keep their places.
            lanWindow.InsertRow(0,
                                {"Home", "de_dust", "3/16", "yes", "198.18.0.2:27015", "9 ms", "", "1/4/2027 9:05 PM"});
            EXPECT_EQ(Cell(0, 0), L"Home");
            EXPECT_EQ(Cell(0, 5), L"9 ms");
            EXPECT_EQ(Cell(0, 6), L"1/4/2027 9:05 PM");
            lanWindow.ShowSortArrow(servers::Column::LastPlayed, true);
            EXPECT_EQ(SortArrows(List(), 7), (std::vector<std::string>{"", "", "", "", "", "", "down"}));
            // A row is selected before Delete is posted, so the key meets a list with an entry
            // chosen.
            lanWindow.SelectRow(0);
            const HWND header = reinterpret_cast<HWND>(SendMessageA(List(), LVM_GETHEADER, 0, 0));
            PostClick(header, ItemRect(header, HDM_GETITEMRECT, 6, 0), WM_LBUTTONDOWN);
            PostMessageA(List(), WM_KEYDOWN, VK_DELETE, 0);
            PostMessageA(GetDlgItem(Dialog(), ids::kLanCancel), BM_CLICK, 0, 0);
        },
        servers::ServersSource::Recent);
    // The list is complete: Delete adds no entry of its own among these calls, and it leaves the
    // dialog open for the Cancel that follows.
    EXPECT_EQ(lanEvents.calls,
              (std::vector<std::string>{
                  "ServersDialog_Load",
                  "ServerList_ColumnClick " + std::to_string(static_cast<int>(servers::Column::LastPlayed)),
                  "CancelButton_Click"}));
    // The Delete key goes to the logic as the list's key (it removes the entry there).
    EXPECT_NE(std::find(lanEvents.keys.begin(), lanEvents.keys.end(), "servers 46 0"), lanEvents.keys.end());
}

}  // namespace
}  // namespace kestrova::win32::test

namespace kestrova::win32::test {
namespace {

// Presses and releases keys as the keyboard does, through the input queue
// (after the posted messages): a key with `true` is released.
void TypeKeys(std::initializer_list<std::pair<WORD, bool>> keys) {
    // One INPUT per press or release, in the order given. A key pressed without its release would
    // stay down for the keys after it, so the callers give both.
    std::vector<INPUT> input;
    for (const auto& [key, up] : keys) {
        INPUT event{};
        event.type = INPUT_KEYBOARD;
        event.ki.wVk = key;
        event.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        input.push_back(event);
    }
    // The batch goes in as one call, so other input cannot fall between its keys. It reaches the
    // focus of the foreground window, which callers set first, and it changes the key state, so
    // Shift and Control count as held; a posted WM_KEYDOWN does not do that.
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// What a shortcut menu showed as it opened: "caption" or "caption (greyed)"
// for each item; then the keys posted to choose in it.
struct MenuWatch {
    // One inner list for each menu opened, in order of opening.
    std::vector<std::vector<std::string>> shown;
    std::vector<WPARAM> keys;  // posted to the menu as it opens
    // Must be set before a menu opens, as the hook posts the keys to this window.
    HWND dialog = nullptr;
};
// A hook procedure gets no pointer of its caller's, so the current watch is passed through this
// global. It is null while no MenuHook lives, so there can be one watch at a time.
MenuWatch* watched = nullptr;

LRESULT CALLBACK WatchMenus(int code, WPARAM wParam, LPARAM lParam) {
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    // WM_INITMENUPOPUP is sent just before a menu is displayed, when its items are already
    // complete. The hook sees sent messages, so the test need not take part in the window's own
    // handling.
    if (code == HC_ACTION && watched != nullptr && sent.message == WM_INITMENUPOPUP) {
        const auto menu = reinterpret_cast<HMENU>(sent.wParam);
        std::vector<std::string> items;
        // Items are read by position, so the hook does not depend on the command ids the window
        // gives them.
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char caption[64] = {};
            GetMenuStringA(menu, static_cast<UINT>(i), caption, sizeof caption, MF_BYPOSITION);
            const bool greyed = (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
            items.push_back(std::string(caption) + (greyed ? " (greyed)" : ""));
        }
        watched->shown.push_back(items);
        // Posted now, the keys are read by the menu's own loop, which starts right after this
        // message. Posted before the menu opened, they would go to the dialog, where Esc is
        // Cancel.
        for (const WPARAM key : watched->keys) {
            PostMessageA(watched->dialog, WM_KEYDOWN, key, 1);
        }
    }
    // Passes the message on to other hooks, whatever was done with it here. The first argument is
    // ignored by Windows, so null will do.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Watches the shortcut menus of the thread while it lives.
class MenuHook {
public:
    // The hook is set for the calling thread alone, so no module handle is needed. Menus opened by
    // another thread are not seen.
    explicit MenuHook(MenuWatch& watch)
        : hook_(SetWindowsHookExA(WH_CALLWNDPROC, &WatchMenus, nullptr, GetCurrentThreadId())) {
        watched = &watch;
    }
    // A copy would remove the same hook a second time and clear the watch of the object still
    // living, so copying is ruled out.
    MenuHook(const MenuHook&) = delete;
    MenuHook& operator=(const MenuHook&) = delete;
    ~MenuHook() {
        // The pointer is cleared so that nothing refers to the watch after this object; the watch
        // itself belongs to the test and must outlive it.
        watched = nullptr;
        UnhookWindowsHookEx(hook_);
    }

private:
    HHOOK hook_;
};

// As PostClick, with the right button. The release is what leads to WM_CONTEXTMENU, so the pair is
// needed for the menu to open.
void PostRightClick(HWND window, const RECT& rect) {
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    PostMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, point);
    PostMessageA(window, WM_RBUTTONUP, 0, point);
}

const std::vector<platform::MenuItem> kItems{{"Copy Address", true}, {"Refresh This Server", false}};

TEST_F(ServersWindowTest, ARightClickOnARowSelectsItAndOpensTheMenuOfTheItemsGivenWhereAChoiceIsReturned) {
    MenuWatch watch;
    std::vector<std::optional<std::size_t>> choices;
    // What the user does next, after each menu: the first chosen by the
    // keyboard, the second dismissed, none for a click beside the rows.
    std::vector<std::function<void()>> next;
    lanEvents.onContextMenu = [&](int) {
        // ShowShortcutMenu returns after the menu has closed, with the index of the item chosen or
        // nothing if it was dismissed. The keys it is to receive must therefore be in `watch`
        // before the call.
        choices.push_back(lanWindow.ShowShortcutMenu(kItems));
        // Later menus are dismissed. The first has already been answered with the keys set at the
        // load.
        watch.keys = {VK_ESCAPE};
        if (!next.empty()) {
            next.front()();
            next.erase(next.begin());
        }
    };
    const MenuHook hook(watch);
    ShowModal([&] {
        watch.dialog = Dialog();
        // Down marks the first item and Enter chooses it, which gives the index 0.
        watch.keys = {VK_DOWN, VK_RETURN};
        lanWindow.InsertRow(0, {"Alpha", "de_dust2", "3/16", "yes", "198.18.0.2:27015", "9 ms"});
        lanWindow.InsertRow(1, {"Beta", "de_aztec", "7/20", "", "198.18.0.3:27015", "3 ms"});
        const RECT first = ItemRect(List(), LVM_GETITEMRECT, 0, LVIR_BOUNDS);
        const RECT second = ItemRect(List(), LVM_GETITEMRECT, 1, LVIR_BOUNDS);
        RECT below = second;
        // Moves the rectangle three row heights down, past the last of two rows: if row 1 spans 40
        // to 60, the click falls between 100 and 120, where there is no row, and the event gets
        // -1.
        OffsetRect(&below, 0, 3 * (second.bottom - second.top));
        // The rectangles are captured by value, as these steps run after the load callback has
        // returned and its locals are gone. Each step is started by the end of the menu before it,
        // and Esc comes last.
        next = {[&, first] { PostRightClick(List(), first); }, [&, below] { PostRightClick(List(), below); },
                [&] { PostMessageA(List(), WM_KEYDOWN, VK_ESCAPE, 1); }};
        PostRightClick(List(), second);
    });
    EXPECT_EQ(lanEvents.calls,
              (std::vector<std::string>{"ServersDialog_Load", "ServerList_ContextMenu 1", "ServerList_ContextMenu 0",
                                        "ServerList_ContextMenu -1", "CancelButton_Click"}));
    ASSERT_FALSE(lanEvents.selections.empty());
    EXPECT_EQ(lanEvents.selections.front(), 1) << "the right click selects its row";
    // Three menus were opened, the last one for row -1, so ShowShortcutMenu works without a row as
    // well; the two dismissed ones return nothing.
    EXPECT_EQ(choices, (std::vector<std::optional<std::size_t>>{0u, std::nullopt, std::nullopt}))
        << "the first item chosen, then the menu dismissed";
    ASSERT_FALSE(watch.shown.empty());
    EXPECT_EQ(watch.shown.front(), (std::vector<std::string>{"Copy Address", "Refresh This Server (greyed)"}));
}

TEST_F(ServersWindowTest, TheKeyboardsShortcutMenuIsTheSelectedRowsAndThePlayersListHasItsOwn) {
    std::vector<std::function<void()>> next;
    lanEvents.onContextMenu = [&](int) {
        if (!next.empty()) {
            next.front()();
            next.erase(next.begin());
        }
    };
    ShowModal([&] {
        lanWindow.InsertRow(0, {"Alpha", "de_dust2", "3/16", "yes", "198.18.0.2:27015", "9 ms"});
        lanWindow.InsertRow(1, {"Beta", "de_aztec", "7/20", "", "198.18.0.3:27015", "3 ms"});
        lanWindow.SelectRow(1);
        lanWindow.SetPlayerRows({{"Zo\xC3\xAB", "-3", "12:34"}, {"Al", "10", "1:02:03"}});
        const HWND header = reinterpret_cast<HWND>(SendMessageA(List(), LVM_GETHEADER, 0, 0));
        // The point -1, -1 is how Windows marks a menu asked for by the keyboard. There is no
        // mouse position to look up then, so the event names the selected row, 1.
        PostMessageA(List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List()), MAKELPARAM(-1, -1));
        // The right click selects player 1, and the keyboard's menu after it relies on that
        // selection to give row 1 again.
        PostRightClick(Players(), ItemRect(Players(), LVM_GETITEMRECT, 1, LVIR_BOUNDS));
        PostMessageA(Players(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Players()), MAKELPARAM(-1, -1));
        // wParam names the window the menu is asked for. The header is neither of the two lists,
        // so the dialog must raise no event for it.
        PostMessageA(Dialog(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(header), MAKELPARAM(-1, -1));
        PostMessageA(List(), WM_KEYDOWN, VK_ESCAPE, 1);
    });
    EXPECT_EQ(lanEvents.calls,
              (std::vector<std::string>{"ServersDialog_Load", "ServerList_ContextMenu 1", "PlayerList_ContextMenu 1",
                                        "PlayerList_ContextMenu 1", "CancelButton_Click"}))
        << "none for the header";
    // Shift+F10 and the menu key, as the keyboard types them.
    const std::initializer_list<std::pair<WORD, bool>> keys[] = {
        {{VK_SHIFT, false}, {VK_F10, false}, {VK_F10, true}, {VK_SHIFT, true}}, {{VK_APPS, false}, {VK_APPS, true}}};
    // Closing within the event ends the loop without another key; if the typed keys raised no
    // event, the dialog would stay open.
    lanEvents.onContextMenu = [&](int) { lanWindow.Close(); };
    for (const auto& typed : keys) {
        lanEvents.calls.clear();
        ShowModal([&] {
            lanWindow.InsertRow(0, {"Alpha", "de_dust2", "3/16", "yes", "198.18.0.2:27015", "9 ms"});
            lanWindow.SelectRow(0);
            // Typed input goes to the focus of the foreground window, unlike a posted message,
            // which names its window. Both calls must come before TypeKeys.
            SetForegroundWindow(Dialog());
            SetFocus(List());
            TypeKeys(typed);
        });
        // One event for each way of typing: the press and the release of a key together must not
        // open the menu twice.
        EXPECT_EQ(lanEvents.calls, (std::vector<std::string>{"ServersDialog_Load", "ServerList_ContextMenu 0"}));
    }
    ShowModal([&] {
        // A new dialog has no player selected, which is -1 as in the servers' list.
        EXPECT_EQ(lanWindow.SelectedPlayerRow(), -1);
        lanWindow.SetPlayerRows({{"Zo\xC3\xAB", "-3", "12:34"}, {"Al", "10", "1:02:03"}});
        lanWindow.SelectPlayerRow(1);
        EXPECT_EQ(lanWindow.SelectedPlayerRow(), 1);
        PostMessageA(List(), WM_KEYDOWN, VK_ESCAPE, 1);
    });
}

// Keys go to the dialog's KeyDown wherever the focus is, then to the list's
// that has the focus; a key the dialog takes goes no further.
TEST_F(ServersWindowTest, EveryKeyReachesTheDialogsKeyDownFirstAndThenTheListsWithTheShiftKeysHeld) {
    ShowModal([&] {
        lanWindow.InsertRow(0, {"Alpha", "de_dust2", "3/16", "yes", "198.18.0.2:27015", "9 ms"});
        lanWindow.InsertRow(1, {"Beta", "de_aztec", "7/20", "", "198.18.0.3:27015", "3 ms"});
        lanWindow.SelectRow(0);
        // F5 is posted to a button, which has no key event of its own here; the dialog's handler
        // gets it all the same.
        PostMessageA(GetDlgItem(Dialog(), ids::kLanRefresh), WM_KEYDOWN, VK_F5, 1);
        PostMessageA(List(), WM_KEYDOWN, VK_F5, 1);
        PostMessageA(Players(), WM_KEYDOWN, 'C', 1);
        // Esc passes the dialog's handler and the list's handler before it acts as Cancel, so both
        // entries are made before the dialog closes.
        PostMessageA(List(), WM_KEYDOWN, VK_ESCAPE, 1);
    });
    EXPECT_EQ(lanEvents.keys, (std::vector<std::string>{"dialog 116 0", "dialog 116 0", "dialog 67 0", "players 67 0",
                                                        "dialog 27 0", "servers 27 0"}))
        << "F5 taken by the dialog";
    // Shift keys as the keyboard holds them, and a key taken that the list never sees.
    lanEvents.keys.clear();
    // Replaces the default, so F5 is not taken any more and Down is.
    lanEvents.taken = {VK_DOWN};
    ShowModal([&] {
        lanWindow.InsertRow(0, {"Alpha", "de_dust2", "3/16", "yes", "198.18.0.2:27015", "9 ms"});
        lanWindow.InsertRow(1, {"Beta", "de_aztec", "7/20", "", "198.18.0.3:27015", "3 ms"});
        lanWindow.SelectRow(0);
        SetForegroundWindow(Dialog());
        SetFocus(List());
        TypeKeys({{VK_CONTROL, false},
                  {'C', false},
                  {'C', true},
                  {VK_CONTROL, true},
                  {VK_DOWN, false},
                  {VK_DOWN, true},
                  {VK_ESCAPE, false},
                  {VK_ESCAPE, true}});
    });
    // SelectRow(0) made this entry. Had Down reached the list, the selection would have moved to
    // row 1 and added a later one.
    EXPECT_EQ(lanEvents.selections.back(), 0) << "VK_DOWN taken: the selection has not moved";
    EXPECT_EQ(lanEvents.calls.back(), "CancelButton_Click");
    // Control reports itself as held, hence "17 2", and C still sees it; after its release the
    // state is 0 again. Down, code 40, has no "servers" entry because the dialog took it, and
    // releases leave no entries.
    const std::vector<std::string> expected{"dialog 17 2", "servers 17 2", "dialog 67 2", "servers 67 2",
                                            "dialog 40 0", "dialog 27 0",  "servers 27 0"};
    EXPECT_EQ(lanEvents.keys, expected);
}

}  // namespace
}  // namespace kestrova::win32::test

namespace kestrova::win32::test {
namespace {

// Each list's cells cut short show their whole text in a tip; each servers'
// column holds its caption, "Address" the widest address, all within the list.
TEST_F(ServersWindowTest, ColumnsFitTheirCaptionsAndTheWidestAddressAndCutCellsShowInTips) {
    for (const auto source : {servers::ServersSource::Lan, servers::ServersSource::Saved}) {
        SCOPED_TRACE(static_cast<int>(source));
        ShowModal(
            [&] {
                for (const HWND list : {List(), Players()}) {
                    // LVS_EX_LABELTIP is what makes a list view show the full text of a cut label
                    // in a tip; it is set for each list separately.
                    EXPECT_NE(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_LABELTIP, 0);
                }
                const HWND header = reinterpret_cast<HWND>(SendMessageA(List(), LVM_GETHEADER, 0, 0));
                // Asked of the header instead of fixed, since the two sources have six and seven
                // columns.
                const int count = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
                const auto textWidth = [&](const std::string& text) {
                    return static_cast<int>(
                        SendMessageA(List(), LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
                };
                const std::vector<std::string> captions = Captions(List(), count);
                int total = 0;
                for (int i = 0; i < count; ++i) {
                    SCOPED_TRACE(captions[static_cast<std::size_t>(i)]);
                    const int width = static_cast<int>(SendMessageA(List(), LVM_GETCOLUMNWIDTH, i, 0));
                    // The header's margins and its sort arrow: some 24 pixels at 96 DPI.
                    EXPECT_GE(width, textWidth(captions[static_cast<std::size_t>(i)]) + 24);
                    // The address column has two demands: its caption with the room for the arrow,
                    // and the widest address with the cell's margins. The wider one decides.
                    if (captions[static_cast<std::size_t>(i)] == "Address") {
                        EXPECT_GE(width, textWidth("255.255.255.255:65535") + 12);
                    }
                    total += width;
                }
                RECT client{};
                GetClientRect(List(), &client);
                // The sum must fit beside a vertical scroll bar. Widening one column can break
                // this even though that column's own checks pass, so the room has to come from
                // another column or from the dialog.
                EXPECT_LE(total, client.right - GetSystemMetrics(SM_CXVSCROLL)) << "no scroll bar across";
                PostMessageA(List(), WM_KEYDOWN, VK_ESCAPE, 1);
            },
            source);
    }
}

using testing_support::ClipboardText;

TEST_F(ServersWindowTest, TheClipboardHoldsTheTextCopiedAsUnicodeAndAsAnsiText) {
    Win32Clipboard clipboard(main);
    // CopyText reports success, and the reads after it depend on it, so a failure ends the test
    // here.
    ASSERT_TRUE(clipboard.CopyText("198.18.0.2:27015"));
    // The same ASCII text has to be found in both formats, for programs that paste either.
    EXPECT_EQ(ClipboardText<char>(CF_TEXT), "198.18.0.2:27015");
    EXPECT_EQ(ClipboardText<wchar_t>(CF_UNICODETEXT), L"198.18.0.2:27015");
    // The second copy must replace both formats; the old address left in one of them would fail
    // the comparisons below.
    ASSERT_TRUE(clipboard.CopyText("Zo\xC3\xAB \xE2\x98\x86"));
    EXPECT_EQ(ClipboardText<wchar_t>(CF_UNICODETEXT), L"Zo\u00EB \u2606") << "in place of the address";
    char ansi[16] = {};
    // Computes the expected text with the system's own conversion, as the result depends on the
    // code page of the machine. The length -1 includes the terminating zero in the output.
    WideCharToMultiByte(CP_ACP, 0, L"Zo\u00EB \u2606", -1, ansi, sizeof ansi, nullptr, nullptr);
    EXPECT_EQ(ClipboardText<char>(CF_TEXT), ansi) << "as the ANSI code page holds it";
    // With code page 1252 the bytes are known and can be written out: the letter U+00EB is EB, and
    // the star has no place there and becomes "?". Other code pages skip this check.
    if (GetACP() == 1252) {
        EXPECT_EQ(ClipboardText<char>(CF_TEXT), "Zo\xEB ?");
    }
}

}  // namespace
}  // namespace kestrova::win32::test

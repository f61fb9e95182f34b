// "Recent Servers" through the whole program in memory: the entries of
// RecentServers.ini as the dialog's rows, what they show, their status,
// sorting by the time of the last game, OK filling the Join fields, and
// Delete. The asking itself is the saved servers' (see
// saved_servers_dialog_test.cpp); only what differs is tested here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "servers/servers_dialog.h"
#include "server_script.h"
#include "support/fake_game_server.h"
#include "unit/fake_main_window.h"

namespace kestrova::servers {
namespace {

using platform::fake::NetworkOrder;
using testing_support::FakeProgram;
using testing_support::PassTime;
using testing_support::StandIn;
using window::MainField;
using Texts = std::vector<std::string>;

// Home (a server with a password), Gone (nothing answers, the latest game by
// a hand edit), Named (not an address, a time that cannot be read) and an
// old-style server recorded without a name.
constexpr const char* kHistory =
    "[1]\r\naddress=198.18.0.2\r\nport=27015\r\nname=Home (recorded)\r\nplayed=2027-01-04 21:05:30\r\n"
    "[2]\r\naddress=198.18.0.9\r\nport=27015\r\nname=Gone\r\nplayed=2027-01-05 10:00:00\r\n"
    "[3]\r\naddress=server.example\r\nport=27015\r\nname=Named\r\nplayed=yesterday\r\n"
    "[4]\r\naddress=198.18.0.3\r\nport=27016\r\nname=\r\nplayed=2026-12-31 23:59:00\r\n";

struct RecentServersDialogTest : ::testing::Test {
    RecentServersDialogTest() {
        program.iptoconnect.SetText("127.0.0.9");
        program.ipport.SetText("27099");
        Lay(kHistory);
        program.reachability.Serve(
            NetworkOrder(198, 18, 0, 2), 27015,
            StandIn(standin::GameAnswer::Challenge,
                    {.name = "Home server", .map = "de_dust", .players = 3, .limit = 16, .password = 1}, 20));
        program.reachability.Serve(
            NetworkOrder(198, 18, 0, 3), 27016,
            StandIn(standin::GameAnswer::Old, {.name = "Office", .map = "cs_office", .players = 0, .limit = 12}, 7));
    }
    void Lay(const std::string& history) { program.files.AddFile(File(), history); }
    std::string File() const { return program.ProgramFile("RecentServers.ini"); }
    void Pass(std::uint32_t ms) { PassTime(program, ms); }
    void PassTheSearch() { Pass(1520); }
    void Open(const std::function<void()>& user) {
        program.lanView.whileOpen = user;
        program.main.recentmenu_Click();
    }
    ServersDialogEvents& events() { return program.main.ServersDialog(); }
    Texts Cells(Column column) const { return program.lanView.Column(column); }

    FakeProgram program;
};

TEST_F(RecentServersDialogTest,
       OneRowPerEntryInTheFilesOrderTheRecordedNameUntilTheAnswerAndTheTimeAsThePlatformWritesIt) {
    Open([&] {
        EXPECT_EQ(program.lanView.source, ServersSource::Recent);
        EXPECT_EQ(program.lanView.status, "Asking 3 servers...");
        EXPECT_EQ(Cells(Column::Server), (Texts{"Home (recorded)", "Gone", "Named", ""}));
        Pass(10);
        EXPECT_EQ(Cells(Column::Server), (Texts{"Home (recorded)", "Gone", "Named", "Office"}));
        PassTheSearch();
        EXPECT_EQ(program.lanView.status, "2 of 3 servers answered.");
        EXPECT_EQ(program.lanView.rows,
                  (std::vector<RowTexts>{
                      {"Home server", "de_dust", "3/16", "yes", "198.18.0.2:27015", "20 ms", "", "1/4/2027 9:05 PM"},
                      {"Gone", "", "", "", "198.18.0.9:27015", "no answer", "", "1/5/2027 10:00 AM"},
                      {"Named", "", "", "", "server.example:27015", "not an address", "", "yesterday"},
                      {"Office", "cs_office", "0/12", "", "198.18.0.3:27016", "7 ms", "", "12/31/2026 11:59 PM"},
                  }));
        events().CancelButton_Click();
    });
}

// The texts of its own; the others are the saved servers' (the asking is theirs).
TEST_F(RecentServersDialogTest, TheStatusWithoutEntriesAndWithoutAddresses) {
    const struct {
        const char* history;  // nullptr: no file
        const char* status;
    } cases[] = {
        {nullptr, "No server joined yet. Join and Play adds each server you join."},
        {"", "No server joined yet. Join and Play adds each server you join."},
        {"[1]\r\nname=no address\r\n", "No server joined yet. Join and Play adds each server you join."},
        {"[1]\r\naddress=server.example\r\nport=27015\r\n[2]\r\naddress=127.0.0.1\r\nport=0\r\n",
         "No recent server holds a server address."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.history == nullptr ? "no file" : c.history);
        FakeProgram fresh;
        if (c.history != nullptr) {
            fresh.files.AddFile(fresh.ProgramFile("RecentServers.ini"), c.history);
        }
        fresh.lanView.whileOpen = [&] {
            PassTime(fresh, 1600);
            EXPECT_EQ(fresh.lanView.status, c.status);
            fresh.main.ServersDialog().CancelButton_Click();
        };
        fresh.main.recentmenu_Click();
    }
}

// By the recorded time alone, answered or not; a time that cannot be read
// counts as the oldest; the newest first on the first click.
TEST_F(RecentServersDialogTest, LastPlayedSortsByTheRecordedTimeNewestFirstOnTheFirstClick) {
    Open([&] {
        PassTheSearch();
        const Texts newestFirst{"198.18.0.9:27015", "198.18.0.2:27015", "198.18.0.3:27016", "server.example:27015"};
        const Texts oldestFirst(newestFirst.rbegin(), newestFirst.rend());
        for (const auto& [expected, falling] :
             {std::pair{newestFirst, true}, std::pair{oldestFirst, false}, std::pair{newestFirst, true}}) {
            events().ServerList_ColumnClick(Column::LastPlayed);
            EXPECT_EQ(Cells(Column::Address), expected);
            EXPECT_EQ(program.lanView.arrow, (std::pair{Column::LastPlayed, falling}));
        }
        events().ServerList_ColumnClick(Column::Server);
        EXPECT_EQ(program.lanView.arrow, (std::pair{Column::Server, false})) << "other columns rise first";
        EXPECT_EQ(Cells(Column::Server), (Texts{"Home server", "Office", "Gone", "Named"}))
            << "rows without an answer last, as in Saved Servers";
        events().CancelButton_Click();
    });
}

// OK, Enter and a double click put the row's address and port as recorded
// into the Join fields, as OK in "LAN Servers" does; nothing is written and
// nothing starts.
TEST_F(RecentServersDialogTest, OkFillsTheJoinFieldsAndFocusesByThePassword) {
    const struct {
        int row;
        bool doubleClick;
        const char* address;
        const char* port;
        MainField focus;
    } cases[] = {
        {0, false, "198.18.0.2", "27015", MainField::passwordjoin},  // a password wanted
        {1, true, "198.18.0.9", "27015", MainField::Command6},       // no answer
        {2, false, "server.example", "27015", MainField::Command6},  // not an address
        {3, true, "198.18.0.3", "27016", MainField::Command6},       // no password wanted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        program.focus.focused.clear();
        program.passwordjoin.SetText("typed");
        Open([&] {
            PassTheSearch();
            program.lanView.SelectRow(c.row);
            if (c.doubleClick) {
                events().ServerList_DblClick();
            } else {
                events().OkButton_Click();
            }
        });
        EXPECT_FALSE(program.lanView.open);
        EXPECT_EQ(program.iptoconnect.Text(), c.address);
        EXPECT_EQ(program.ipport.Text(), c.port);
        EXPECT_EQ(program.passwordjoin.Text(), "typed");
        EXPECT_EQ(program.frame3.Text(), "Join Server") << "no preset loaded";
        EXPECT_EQ(program.focus.focused, std::vector<MainField>{c.focus});
        EXPECT_EQ(program.files.Content(File()), kHistory) << "nothing written";
        EXPECT_TRUE(program.processes.Started().empty());
    }
}

TEST_F(RecentServersDialogTest, CancelEscAndTheCloseBoxChangeNothing) {
    const std::function<void(ServersDialogEvents&)> closes[] = {
        [](ServersDialogEvents& e) { e.CancelButton_Click(); },
        [](ServersDialogEvents& e) { e.ServersDialog_Unload(); },
    };
    for (const auto& close : closes) {
        Open([&] {
            PassTheSearch();
            program.lanView.SelectRow(0);
            close(events());
        });
        EXPECT_EQ(program.iptoconnect.Text(), "127.0.0.9");
        EXPECT_EQ(program.ipport.Text(), "27099");
        EXPECT_TRUE(program.focus.focused.empty());
        EXPECT_EQ(program.files.Content(File()), kHistory);
    }
}

// Delete takes the chosen entry from the list and the file at once; the
// selection moves to the next row, to the one before when the last went,
// and to none when the list is empty.
TEST_F(RecentServersDialogTest, DeleteRemovesTheEntryFromListAndFileAndMovesTheSelection) {
    Open([&] {
        PassTheSearch();
        program.lanView.SelectRow(1);
        events().ServerList_Delete();
        EXPECT_EQ(Cells(Column::Address), (Texts{"198.18.0.2:27015", "server.example:27015", "198.18.0.3:27016"}));
        EXPECT_EQ(program.lanView.selected, 1) << "the next row";
        EXPECT_EQ(program.files.Content(File()),
                  "[1]\r\naddress=198.18.0.2\r\nport=27015\r\nname=Home (recorded)\r\nplayed=2027-01-04 21:05:30\r\n"
                  "[2]\r\naddress=server.example\r\nport=27015\r\nname=Named\r\nplayed=yesterday\r\n"
                  "[3]\r\naddress=198.18.0.3\r\nport=27016\r\nname=\r\nplayed=2026-12-31 23:59:00\r\n");

        program.lanView.SelectRow(2);
        events().ServerList_Delete();
        EXPECT_EQ(program.lanView.selected, 1) << "the row before, when the last went";
        EXPECT_EQ(program.lanView.playersStatus, "The server did not list its players.") << "Named, chosen now";
        events().ServerList_Delete();
        EXPECT_EQ(program.lanView.selected, 0);
        events().ServerList_Delete();
        EXPECT_EQ(program.lanView.selected, -1);
        EXPECT_TRUE(program.lanView.rows.empty());
        EXPECT_EQ(program.lanView.playersStatus, "Choose a server to see who is playing.");
        EXPECT_EQ(program.files.Content(File()), "");
        events().ServerList_Delete();  // nothing chosen: nothing happens
        events().CancelButton_Click();
    });
}

TEST_F(RecentServersDialogTest, DeleteInASortedListKeepsTheFilesOrderAndALateAnswerBringsNoRowBack) {
    Open([&] {
        events().ServerList_ColumnClick(Column::LastPlayed);
        program.lanView.SelectRow(1);  // Home, the second newest, before it has answered
        events().ServerList_Delete();
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Address), (Texts{"198.18.0.9:27015", "198.18.0.3:27016", "server.example:27015"}));
        EXPECT_EQ(program.files.Content(File()),
                  "[1]\r\naddress=198.18.0.9\r\nport=27015\r\nname=Gone\r\nplayed=2027-01-05 10:00:00\r\n"
                  "[2]\r\naddress=server.example\r\nport=27015\r\nname=Named\r\nplayed=yesterday\r\n"
                  "[3]\r\naddress=198.18.0.3\r\nport=27016\r\nname=\r\nplayed=2026-12-31 23:59:00\r\n");
        events().CancelButton_Click();
    });
}

TEST_F(RecentServersDialogTest, DeleteKeepsTheRowWhenTheFileCannotBeWritten) {
    program.files.AddFile(File(), kHistory, platform::fake::attr::kReadOnly);
    Open([&] {
        PassTheSearch();
        program.lanView.SelectRow(1);
        events().ServerList_Delete();
        EXPECT_EQ(program.lanView.rows.size(), 4u);
        EXPECT_EQ(program.lanView.selected, 1);
        events().CancelButton_Click();
    });
    EXPECT_EQ(program.files.Content(File()), kHistory);
}

// The Delete key and the row's "Remove from List" do what Delete does; the
// menu holds that item in "Recent Servers" alone, after the two of every list.
TEST_F(RecentServersDialogTest, TheDeleteKeyAndRemoveFromListRemoveTheEntry) {
    Open([&] {
        PassTheSearch();
        program.lanView.SelectRow(1);
        program.lanView.PressKey(platform::key::kDelete, platform::key::kShiftMask);
        EXPECT_EQ(program.lanView.rows.size(), 4u) << "Shift+Delete is no Delete";
        program.lanView.PressKey(platform::key::kDelete, 0);
        EXPECT_EQ(Cells(Column::Address), (Texts{"198.18.0.2:27015", "server.example:27015", "198.18.0.3:27016"}));

        program.lanView.menuChoices = {2};
        events().ServerList_ContextMenu(0);
        ASSERT_EQ(program.lanView.menus.size(), 1u);
        const std::vector<platform::MenuItem>& items = program.lanView.menus[0];
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].caption, "Copy Address");
        EXPECT_EQ(items[1].caption, "Refresh This Server");
        EXPECT_EQ(items[2].caption, "Remove from List");
        EXPECT_TRUE(items[2].enabled);
        EXPECT_EQ(Cells(Column::Address), (Texts{"server.example:27015", "198.18.0.3:27016"}));
        EXPECT_EQ(program.files.Content(File()),
                  "[1]\r\naddress=server.example\r\nport=27015\r\nname=Named\r\nplayed=yesterday\r\n"
                  "[2]\r\naddress=198.18.0.3\r\nport=27016\r\nname=\r\nplayed=2026-12-31 23:59:00\r\n");
        events().CancelButton_Click();
    });
}

TEST_F(RecentServersDialogTest, DeleteOutsideRecentServersRemovesNothing) {
    const std::string presets = "[1]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=Home\r\n";
    program.files.AddFile(program.ProgramFile("GetServer.ini"), presets);
    program.lanView.whileOpen = [&] {
        PassTheSearch();
        program.lanView.SelectRow(0);
        events().ServerList_Delete();
        EXPECT_EQ(program.lanView.rows.size(), 1u);
        events().CancelButton_Click();
    };
    program.main.savedmenu_Click();
    EXPECT_EQ(program.files.Content(program.ProgramFile("GetServer.ini")), presets);
    EXPECT_EQ(program.files.Content(File()), kHistory);
}

// Nothing is kept between openings: Refresh and the next opening read the
// file again, and see a join or a hand edit made since.
TEST_F(RecentServersDialogTest, RefreshAndEachOpeningReadTheFileAgain) {
    Open([&] {
        EXPECT_EQ(program.lanView.rows.size(), 4u);
        Lay("[1]\r\naddress=127.0.0.1\r\nport=27015\r\nname=Edited\r\nplayed=2027-01-06 12:00:00\r\n");
        events().RefreshButton_Click();
        EXPECT_EQ(Cells(Column::Server), Texts{"Edited"});
        events().CancelButton_Click();
    });
    Lay(kHistory);
    Open([&] {
        EXPECT_EQ(program.lanView.rows.size(), 4u);
        events().CancelButton_Click();
    });
}

}  // namespace
}  // namespace kestrova::servers

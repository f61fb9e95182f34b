// "Saved Servers" through the whole program in memory: the Join presets of
// GetServer.ini as the dialog's rows, their status, sorting, the players of
// the row chosen, and OK loading the preset as its Load item does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "servers/servers_dialog.h"
#include "server_script.h"
#include "support/fake_game_server.h"
#include "unit/fake_main_window.h"

namespace kestrova::servers {
namespace {

using platform::fake::FakeAnswer;
using platform::fake::NetworkOrder;
using testing_support::FakeProgram;
using testing_support::PassTime;
using testing_support::StandIn;
using window::MainField;
using Bytes = std::vector<std::uint8_t>;
using Texts = std::vector<std::string>;

// Four presets: Home (a server with a password, behind a challenge), Quiet
// (where nothing answers), Named (not an address) and Office (an old-style
// server without password); Home's address twice, as Home again.
constexpr const char* kPresets =
    "[1]\r\ndetail1=ConstKSTV\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=Home\r\n"
    "[2]\r\ndetail2=198.18.0.9\r\ndetail3=27015\r\ndetail4=pw\r\ndetail5=Quiet\r\n"
    "[3]\r\ndetail2=server.example\r\ndetail3=27015\r\ndetail5=Named\r\n"
    "[4]\r\ndetail2=198.18.0.3\r\ndetail3=27016\r\ndetail5=Office\r\n"
    "[5]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail4=kept\r\ndetail5=Home again\r\n";

// The Join fields start with values that no preset holds, so a test can tell whether a closing
// dialog touched them. No preset file is laid and no server answers until a test asks for it, and
// both must be done before Open to count for the first asking.
struct SavedServersDialogTest : ::testing::Test {
    SavedServersDialogTest() {
        program.iptoconnect.SetText("10.9.9.9");
        program.ipport.SetText("27099");
        program.passwordjoin.SetText("");
    }
    // Laying the file again replaces it, also while the dialog is open, which is how a test plays
    // an edit made by hand.
    void Lay(const std::string& presets) { program.files.AddFile(program.ProgramFile("GetServer.ini"), presets); }
    void ServeTwo() {
        program.reachability.Serve(
            NetworkOrder(198, 18, 0, 2), 27015,
            StandIn(standin::GameAnswer::Challenge,
                    {.name = "Home server", .map = "de_dust", .players = 3, .limit = 16, .password = 1}, 20));
        program.reachability.Serve(
            NetworkOrder(198, 18, 0, 3), 27016,
            StandIn(standin::GameAnswer::Old, {.name = "Office", .map = "cs_office", .players = 0, .limit = 12}, 7));
    }
    void Pass(std::uint32_t ms) { PassTime(program, ms); }
    // Fake time, long enough for the whole search: after it the silent servers read "no answer",
    // the timer is off and the status gives the final count.
    void PassTheSearch() { Pass(1520); }
    // The click runs user while the dialog is open and returns once it is closed, so user must
    // close it itself, by OK, Cancel or the close box. Checks of what the dialog left behind
    // belong after Open.
    void Open(const std::function<void()>& user) {
        program.lanView.whileOpen = user;
        program.main.savedmenu_Click();
    }
    ServersDialogEvents& events() { return program.main.ServersDialog(); }
    Texts Cells(Column column) const { return program.lanView.Column(column); }

    FakeProgram program;
};

TEST_F(SavedServersDialogTest, OneRowPerPresetInTheMenusOrderFilledAsTheServersAnswer) {
    Lay(kPresets);
    ServeTwo();
    std::vector<std::size_t> rowsWhenAsked;  // the rows shown as a request reaches Quiet
    // This handler answers nothing, as if no server were there, but notes how many rows were on
    // show at each request. The test can thus check the order of showing and sending after the
    // dialog has closed.
    program.reachability.Serve(NetworkOrder(198, 18, 0, 9), 27015, [&](const Bytes&) {
        rowsWhenAsked.push_back(program.lanView.rows.size());
        return std::vector<FakeAnswer>{};
    });
    Open([&] {
        EXPECT_EQ(program.lanView.source, ServersSource::Saved);
        // Five rows make three servers: Home's address is shared by two rows and counts once, and
        // server.example is not asked at all.
        EXPECT_EQ(program.lanView.status, "Asking 3 servers...");
        EXPECT_EQ(Cells(Column::Preset), (Texts{"Home", "Quiet", "Named", "Office", "Home again"}));
        EXPECT_EQ(Cells(Column::Ping), (Texts{"", "", "not an address", "", ""}));
        // At 10 ms Office's answer, due at 7, is in, and Home's, due at 20, is not.
        Pass(10);
        EXPECT_EQ(Cells(Column::Server), (Texts{"", "", "", "Office", ""})) << "the nearer one first";
        PassTheSearch();
        EXPECT_EQ(program.lanView.status, "2 of 3 servers answered.");
        // The end of the search must also stop the timer and close the sockets, or the open dialog
        // would go on working for nothing.
        EXPECT_FALSE(program.lanView.timerMs.has_value());
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 0);
        EXPECT_EQ(program.lanView.rows,
                  (std::vector<RowTexts>{
                      {"Home server", "de_dust", "3/16", "yes", "198.18.0.2:27015", "20 ms", "Home"},
                      {"", "", "", "", "198.18.0.9:27015", "no answer", "Quiet"},
                      {"", "", "", "", "server.example:27015", "not an address", "Named"},
                      {"Office", "cs_office", "0/12", "", "198.18.0.3:27016", "7 ms", "Office"},
                      {"Home server", "de_dust", "3/16", "yes", "198.18.0.2:27015", "20 ms", "Home again"},
                  }));
        events().CancelButton_Click();
    });
    // The plain request is answered by a challenge and sent again with it, which makes two. Asking
    // once per row instead of once per server would double that.
    std::size_t toHome = 0;
    for (const auto& sent : program.reachability.Sent()) {
        toHome += sent.address == NetworkOrder(198, 18, 0, 2) ? 1 : 0;
    }
    EXPECT_EQ(toHome, 2u) << "one query and its challenged request for both rows";
    EXPECT_EQ(rowsWhenAsked, (std::vector<std::size_t>{5, 5})) << "every row shows before the first request goes";
}

// A preset's name and stored address are ANSI text, which the Load menu
// shows with the ANSI functions: the rows show the same characters, on
// every code page; a key the preset lacks shows as an empty text.
TEST_F(SavedServersDialogTest, ThePresetsNameAndAddressShowAsTheLoadMenuShowsThemOnEveryCodePage) {
    using platform::fake::CodePage;
    // The third preset has no address and no port, and its cell must be empty rather than a lone
    // colon. On the UTF-8 page the byte F4 in the address starts no valid character, so it shows
    // as U+FFFD, the bytes EF BF BD, and the rest of the text survives.
    const struct {
        CodePage page;
        std::string name;
        std::string address;
        Texts shownNames;
        Texts shownAddresses;
    } cases[] = {
        {CodePage::kWestern1252,
         "Caf\xE9",
         "h\xF4te",
         {"Caf\xC3\xA9", "Named", "Hand-edited"},
         {"198.18.0.2:27015", "h\xC3\xB4te:27015", ""}},
        {CodePage::kJapanese932,
         "\x83\x5C\x83\x74\x83\x67 \x93\xFA\x96\x7B",  // the first trail byte is a backslash
         "\x93\xFA\x96\x7B",
         {"\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88 \xE6\x97\xA5\xE6\x9C\xAC", "Named", "Hand-edited"},
         {"198.18.0.2:27015", "\xE6\x97\xA5\xE6\x9C\xAC:27015", ""}},
        {CodePage::kUtf8,
         "Caf\xC3\xA9",
         "h\xF4te",
         {"Caf\xC3\xA9", "Named", "Hand-edited"},
         {"198.18.0.2:27015", "h\xEF\xBF\xBDte:27015", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        FakeProgram fresh;
        // The code page is set before the menu or the dialog reads a preset, so that both convert
        // the same bytes by the same page.
        fresh.encoding = platform::fake::FakeTextEncoding(c.page);
        fresh.files.AddFile(fresh.ProgramFile("GetServer.ini"),
                            "[1]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=" + c.name +
                                "\r\n[2]\r\ndetail2=" + c.address +
                                "\r\ndetail3=27015\r\ndetail5=Named\r\n"
                                "[3]\r\ndetail5=Hand-edited\r\n");
        fresh.main.loadgetmenu_Click();
        // Three presets give four captions, because the item at index 0 is not a preset. Row 0 of
        // the dialog therefore matches caption 1 below.
        ASSERT_EQ(fresh.loadjoin.Captions().size(), 4u);
        fresh.lanView.whileOpen = [&] {
            EXPECT_EQ(fresh.lanView.Column(Column::Preset), c.shownNames);
            EXPECT_EQ(fresh.lanView.Column(Column::Address), c.shownAddresses);
            // The menu's captions are ANSI text and the dialog's cells are UTF-8, so the caption
            // is converted before the two are compared.
            EXPECT_EQ(fresh.lanView.Column(Column::Preset)[0], fresh.encoding.AnsiToUtf8(fresh.loadjoin.Captions()[1]))
                << "as the Load menu's item";
            fresh.main.ServersDialog().CancelButton_Click();
        };
        fresh.main.savedmenu_Click();
    }
}

TEST_F(SavedServersDialogTest, TheStatusWithoutPresetsWithoutAddressesAndWithoutASocket) {
    // A file that starts at section 2 counts as having no presets, since the list ends at the
    // first missing number. An address with an empty port cannot be asked, just like a host name.
    // The last case has one server and nobody serving it, which gives "0 of 1 server" in the
    // singular.
    const struct {
        const char* presets;
        bool failSockets;
        const char* status;
    } cases[] = {
        {"", false, "No server is saved. Join Server, Save... saves the one you join."},
        {"[2]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=After a gap\r\n", false,
         "No server is saved. Join Server, Save... saves the one you join."},
        {"[1]\r\ndetail2=server.example\r\ndetail3=27015\r\ndetail5=Named\r\n"
         "[2]\r\ndetail2=198.18.0.2\r\ndetail3=\r\ndetail5=No port\r\n",
         false, "No saved preset holds a server address."},
        {"[1]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=Home\r\n", true, "The network could not be searched."},
        {"[1]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=Home\r\n", false, "0 of 1 server answered."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.presets);
        FakeProgram fresh;
        fresh.files.AddFile(fresh.ProgramFile("GetServer.ini"), c.presets);
        // The sockets must fail before the dialog opens, because the asking starts with the
        // opening.
        if (c.failSockets) {
            fresh.reachability.FailSockets();
        }
        fresh.lanView.whileOpen = [&] {
            // The status is checked after the search would have ended, so a message that a later
            // count writes over would fail here.
            PassTime(fresh, 1600);
            EXPECT_EQ(fresh.lanView.status, c.status);
            fresh.main.ServersDialog().CancelButton_Click();
        };
        fresh.main.savedmenu_Click();
    }
}

// OK, Enter and a double click load the preset exactly as its item of the
// Load menu does; the focus goes to the password when the server wants one
// and the preset holds none.
TEST_F(SavedServersDialogTest, OkLoadsThePresetAsTheLoadMenusItemDoesAndFocusesByThePassword) {
    // Rows 0 and 4 are the same server, which wants a password. Preset 1 holds none, so the focus
    // goes to the password field; preset 5 holds "kept", so the focus goes where it does for the
    // other rows.
    const struct {
        int row;
        bool doubleClick;
        MainField focus;
    } cases[] = {
        {0, false, MainField::passwordjoin},  // a password wanted, none stored
        {4, true, MainField::Command6},       // the same server, a password stored
        {1, false, MainField::Command6},      // no answer
        {2, true, MainField::Command6},       // not an address
        {3, false, MainField::Command6},      // no password wanted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // One program loads the preset by the menu and the other by the dialog, and their fields
        // are compared. The test thus follows the menu if its loading changes, and states no field
        // values of its own. The menu's program serves no servers, so equal fields also show that
        // an answer does not alter what is loaded.
        FakeProgram byMenu;
        byMenu.files.AddFile(byMenu.ProgramFile("GetServer.ini"), kPresets);
        byMenu.main.loadgetmenu_Click();
        // Item 0 of the menu is not a preset, so row 0 is item 1.
        byMenu.main.loadjoin_Click(static_cast<std::int16_t>(c.row + 1));

        FakeProgram byDialog;
        byDialog.files.AddFile(byDialog.ProgramFile("GetServer.ini"), kPresets);
        byDialog.reachability.Serve(NetworkOrder(198, 18, 0, 2), 27015,
                                    StandIn(standin::GameAnswer::Info, {.name = "Home server", .password = 1}, 5));
        byDialog.reachability.Serve(NetworkOrder(198, 18, 0, 3), 27016, StandIn(standin::GameAnswer::Old, {}, 5));
        byDialog.lanView.whileOpen = [&] {
            // The wait lets the answers arrive before the row is chosen: whether a password is
            // wanted is known from the server's answer.
            PassTime(byDialog, 1600);
            byDialog.lanView.SelectRow(c.row);
            if (c.doubleClick) {
                byDialog.main.ServersDialog().ServerList_DblClick();
            } else {
                byDialog.main.ServersDialog().OkButton_Click();
            }
        };
        const std::string before = byDialog.files.Content(byDialog.ProgramFile("GetServer.ini"));
        byDialog.main.savedmenu_Click();

        EXPECT_FALSE(byDialog.lanView.open);
        EXPECT_EQ(byDialog.iptoconnect.Text(), byMenu.iptoconnect.Text());
        EXPECT_EQ(byDialog.ipport.Text(), byMenu.ipport.Text());
        EXPECT_EQ(byDialog.passwordjoin.Text(), byMenu.passwordjoin.Text());
        EXPECT_EQ(byDialog.frame3.Text(), byMenu.frame3.Text());
        EXPECT_EQ(byDialog.main.State().servernamejoin, byMenu.main.State().servernamejoin);
        // Without this check the comparisons above would also hold if neither way had loaded
        // anything.
        EXPECT_NE(byDialog.frame3.Text(), "Join Server") << "a preset was loaded";
        EXPECT_EQ(byDialog.focus.focused, std::vector<MainField>{c.focus});
        EXPECT_EQ(byDialog.files.Content(byDialog.ProgramFile("GetServer.ini")), before) << "nothing written";
        // The text of GetServer.ini alone would not show a write to the other file, so that one is
        // checked to be missing still.
        EXPECT_FALSE(byDialog.files.Exists(byDialog.ProgramFile("SetServer.ini")));
        EXPECT_TRUE(byDialog.processes.Started().empty());
    }
}

TEST_F(SavedServersDialogTest, OkWithoutARowDoesNothingAndCancelEscAndTheCloseBoxChangeNothing) {
    Lay(kPresets);
    ServeTwo();
    const std::function<void(ServersDialogEvents&)> closes[] = {
        [](ServersDialogEvents& e) { e.CancelButton_Click(); },
        [](ServersDialogEvents& e) { e.ServersDialog_Unload(); },
    };
    for (const auto& close : closes) {
        Open([&] {
            PassTheSearch();
            events().OkButton_Click();
            EXPECT_TRUE(program.lanView.open) << "OK without a row";
            // A row is chosen before closing so that there is something to load: a close that
            // wrongly acted like OK would change the fields to Home's.
            program.lanView.SelectRow(0);
            close(events());
        });
        EXPECT_EQ(program.iptoconnect.Text(), "10.9.9.9");
        EXPECT_EQ(program.ipport.Text(), "27099");
        EXPECT_EQ(program.frame3.Text(), "Join Server");
        EXPECT_TRUE(program.main.State().servernamejoin.empty());
        EXPECT_TRUE(program.focus.focused.empty());
    }
}

// Rows without an answer come after those with one, in either direction;
// each opening starts in the menu's order; Refresh asks again, keeping the
// order chosen.
TEST_F(SavedServersDialogTest, SortingPutsRowsWithoutAnAnswerLastAndRefreshKeepsTheOrder) {
    Lay(kPresets);
    ServeTwo();
    const Texts menuOrder{"Home", "Quiet", "Named", "Office", "Home again"};
    // The clicks follow one another on the same list, and a second click on a column turns its
    // direction. Home and Home again share their ping, 20 ms, and keep the menu's order both ways,
    // as do Quiet and Named at the end. Office's 0 players count as an answer, so it sorts before
    // Home's 3 instead of going last. Preset names are known without an answer, so in that column
    // no row is held back.
    const struct {
        Column column;
        Texts presets;
    } clicks[] = {
        {Column::Ping, {"Office", "Home", "Home again", "Quiet", "Named"}},
        {Column::Ping, {"Home", "Home again", "Office", "Quiet", "Named"}},  // falling
        {Column::Players, {"Office", "Home", "Home again", "Quiet", "Named"}},
        {Column::Players, {"Home", "Home again", "Office", "Quiet", "Named"}},
        {Column::Server, {"Home", "Home again", "Office", "Quiet", "Named"}},
        {Column::Server, {"Office", "Home", "Home again", "Quiet", "Named"}},
        {Column::Preset, {"Home", "Home again", "Named", "Office", "Quiet"}},
        {Column::Preset, {"Quiet", "Office", "Named", "Home again", "Home"}},
    };
    Open([&] {
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Preset), menuOrder);
        for (const auto& click : clicks) {
            SCOPED_TRACE(static_cast<int>(click.column));
            events().ServerList_ColumnClick(click.column);
            EXPECT_EQ(Cells(Column::Preset), click.presets);
        }
        // The last click was on another column, so this one starts with rising pings again,
        // although Ping was left falling earlier.
        events().ServerList_ColumnClick(Column::Ping);
        const Texts byPing{"Office", "Home", "Home again", "Quiet", "Named"};
        ASSERT_EQ(Cells(Column::Preset), byPing);
        events().RefreshButton_Click();
        EXPECT_EQ(program.lanView.status, "Asking 3 servers...");
        // Named is at index 2 here, not at the end: while nobody has answered, the rows have no
        // pings to sort by and stand in the menu's order. The chosen order shows again as the
        // answers come in.
        EXPECT_EQ(Cells(Column::Ping), (Texts{"", "", "not an address", "", ""})) << "asked again, none answered yet";
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Preset), byPing) << "the order chosen";
        EXPECT_EQ(program.lanView.status, "2 of 3 servers answered.");
        events().CancelButton_Click();
    });
    // The order belongs to one opening: the click on Ping must leave neither its order nor its
    // arrow behind.
    Open([&] {
        EXPECT_EQ(Cells(Column::Preset), menuOrder) << "a new opening";
        EXPECT_FALSE(program.lanView.arrow.has_value());
        events().CancelButton_Click();
    });
}

// Refresh forgets the servers that answered before.
TEST_F(SavedServersDialogTest, RefreshCountsOnlyTheServersThatAnswerItsOwnAsking) {
    Lay("[1]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=Home\r\n"
        "[2]\r\ndetail2=198.18.0.3\r\ndetail3=27016\r\ndetail5=Office\r\n");
    ServeTwo();
    Open([&] {
        PassTheSearch();
        ASSERT_EQ(program.lanView.status, "2 of 2 servers answered.");
        program.reachability.Serve(NetworkOrder(198, 18, 0, 3), 27016,
                                   [](const Bytes&) { return std::vector<FakeAnswer>{}; });  // now down
        events().RefreshButton_Click();
        PassTheSearch();
        EXPECT_EQ(program.lanView.status, "1 of 2 servers answered.");
        EXPECT_EQ(Cells(Column::Ping)[1], "no answer");
        events().CancelButton_Click();
    });
}

TEST_F(SavedServersDialogTest, RefreshReadsThePresetsAgain) {
    Lay("[1]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=Home\r\n");
    ServeTwo();
    Open([&] {
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Preset), Texts{"Home"});
        // The file grows from one preset to five while the dialog is open. The rows are checked
        // right after the click, with no time passed, so they come from the file and not from
        // answers.
        Lay(kPresets);
        events().RefreshButton_Click();
        EXPECT_EQ(Cells(Column::Preset), (Texts{"Home", "Quiet", "Named", "Office", "Home again"}));
        events().CancelButton_Click();
    });
}

// The players of a row whose server answered, asked with a give-up of
// 1,000 ms or three times the row's ping, whichever is later; a row without
// an answer lists none, at once.
TEST_F(SavedServersDialogTest, ThePlayersOfTheRowChosenGiveUpAtASecondOrThreeTimesItsPing) {
    // For a ping of 20 ms three times is 60, so the 1,000 ms hold; for 400 ms it is 1,200. Each
    // limit is tried 5 ms before and 5 ms after. The 1,195 ms case would already have given up if
    // the second alone counted.
    const struct {
        std::uint32_t pingMs;
        std::uint32_t afterMs;
        const char* state;
    } cases[] = {
        {20, 995, "Asking for the players..."},
        {20, 1005, "The server did not list its players."},
        {400, 1195, "Asking for the players..."},  // three times the ping: 1,200
        {400, 1205, "The server did not list its players."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pingMs) + " " + std::to_string(c.afterMs));
        FakeProgram fresh;
        fresh.files.AddFile(fresh.ProgramFile("GetServer.ini"),
                            "[1]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=Far\r\n"
                            "[2]\r\ndetail2=198.18.0.9\r\ndetail3=27015\r\ndetail5=Down\r\n");
        fresh.reachability.Serve(
            NetworkOrder(198, 18, 0, 2), 27015,
            StandIn(standin::GameAnswer::Info,
                    {.name = "Far", .players = 1, .limit = 16, .playersAnswer = standin::PlayersAnswer::Silent},
                    c.pingMs));
        fresh.lanView.whileOpen = [&] {
            // Down is chosen first, before any time has passed: its players are not asked for, so
            // the text must be there at once and stay the same when the search ends.
            fresh.lanView.SelectRow(1);
            EXPECT_EQ(fresh.lanView.playersStatus, "The server did not list its players.") << "asked, no answer yet";
            PassTime(fresh, 1600);
            EXPECT_EQ(fresh.lanView.playersStatus, "The server did not list its players.") << "no answer";
            // The give-up counts from this choice, not from the opening. The search is over by
            // now, so Far's ping is known when the limit is worked out.
            fresh.lanView.SelectRow(0);
            EXPECT_EQ(fresh.lanView.playersStatus, "Asking for the players...");
            PassTime(fresh, c.afterMs);
            EXPECT_EQ(fresh.lanView.playersStatus, c.state);
            fresh.main.ServersDialog().CancelButton_Click();
        };
        fresh.main.savedmenu_Click();
    }
}

// The players' requests that reached `address`.
int PlayersRequests(const FakeProgram& program, std::uint32_t address) {
    // The length is tested before the fifth byte is read, so a shorter request is passed over
    // instead of being read past its end. Both the address and that byte must match, which leaves
    // out the search's own requests to the same server.
    return static_cast<int>(std::count_if(
        program.reachability.Sent().begin(), program.reachability.Sent().end(),
        [&](const auto& sent) { return sent.address == address && sent.bytes.size() > 4 && sent.bytes[4] == 0x55; }));
}

// A row chosen before its server answers lists no players until the answer
// fills it; then they are asked for.
TEST_F(SavedServersDialogTest, ARowChosenBeforeItsAnswerListsItsPlayersOnceTheAnswerFillsIt) {
    Lay("[1]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=Home\r\n");
    program.reachability.Serve(
        NetworkOrder(198, 18, 0, 2), 27015,
        StandIn(standin::GameAnswer::Info, {.name = "Home server", .players = 1, .playerList = {{"Ann", 4, 10}}}, 100));
    Open([&] {
        program.lanView.SelectRow(0);
        EXPECT_EQ(program.lanView.playersStatus, "The server did not list its players.");
        // At 50 ms the answer, due at 100, is still on its way: the row is empty and no players'
        // request may have gone out.
        Pass(50);
        ASSERT_EQ(Cells(Column::Server)[0], "");
        EXPECT_EQ(program.lanView.playersStatus, "The server did not list its players.");
        EXPECT_EQ(PlayersRequests(program, NetworkOrder(198, 18, 0, 2)), 0);
        // At 110 ms the answer has filled the row, and that alone, with no new click, sends the
        // request. Its own answer takes another 100 ms, so the list is still being asked for here
        // and is there at 210 ms.
        Pass(60);
        EXPECT_EQ(Cells(Column::Server)[0], "Home server");
        EXPECT_EQ(program.lanView.playersStatus, "Asking for the players...");
        EXPECT_EQ(PlayersRequests(program, NetworkOrder(198, 18, 0, 2)), 1);
        Pass(100);
        EXPECT_EQ(program.lanView.playersStatus, "1 player.");
        EXPECT_EQ(program.lanView.playerRows, (std::vector<PlayerTexts>{{"Ann", "4", "0:10"}}));
        events().CancelButton_Click();
    });
}

// Once the chosen row's players are asked, nothing but another server asks
// again: neither other rows' answers, nor the search's end, nor another
// row of the same address and port.
TEST_F(SavedServersDialogTest, TheChosenServerIsAskedOnceWhateverElseTheSearchFills) {
    Lay("[1]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=Home\r\n"
        "[2]\r\ndetail2=198.18.0.3\r\ndetail3=27016\r\ndetail5=Slow\r\n"
        "[3]\r\ndetail2=198.18.0.9\r\ndetail3=27015\r\ndetail5=Quiet\r\n"
        "[4]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=Home again\r\n");
    // Home answers in 5 ms and Slow in 200, so Home's players are listed well before Slow's row is
    // filled. The steps below then bring the three events that might ask again, one at a time.
    const std::uint32_t home = NetworkOrder(198, 18, 0, 2);
    program.reachability.Serve(
        home, 27015,
        StandIn(standin::GameAnswer::Info, {.name = "Home server", .players = 1, .playerList = {{"Ann", 4, 10}}}, 5));
    program.reachability.Serve(NetworkOrder(198, 18, 0, 3), 27016,
                               StandIn(standin::GameAnswer::Info, {.name = "Slow server"}, 200));
    Open([&] {
        Pass(10);
        program.lanView.SelectRow(0);
        Pass(10);
        ASSERT_EQ(program.lanView.playersStatus, "1 player.");
        ASSERT_EQ(PlayersRequests(program, home), 1);
        // This takes the time to 220 ms, past Slow's answer but not yet at the end of the search,
        // so the two events are seen apart.
        Pass(200);
        ASSERT_EQ(Cells(Column::Server)[1], "Slow server") << "another row's answer";
        EXPECT_EQ(program.lanView.playersStatus, "1 player.");
        PassTheSearch();
        ASSERT_EQ(Cells(Column::Ping)[2], "no answer") << "the search's end";
        EXPECT_EQ(program.lanView.playersStatus, "1 player.");
        EXPECT_EQ(PlayersRequests(program, home), 1);
        // Home again has the same address and port as the row chosen before, so the list stays as
        // it is instead of being cleared and asked for again.
        program.lanView.SelectRow(3);
        EXPECT_EQ(program.lanView.playersStatus, "1 player.") << "the same server";
        EXPECT_EQ(program.lanView.playerRows, (std::vector<PlayerTexts>{{"Ann", "4", "0:10"}}));
        EXPECT_EQ(PlayersRequests(program, home), 1);
        events().CancelButton_Click();
    });
}

}  // namespace
}  // namespace kestrova::servers

namespace kestrova::servers {
namespace {

using platform::MenuItem;
using testing_support::InfoRequestsSince;
using Requests = std::vector<std::pair<std::string, bool>>;

// Refresh This Server asks the row's server alone, as the search asks each:
// every row of that address and port goes back to asking, the others stay,
// and the status counts the answers of every server again at the end.
TEST_F(SavedServersDialogTest, RefreshThisServerAsksItAloneAndTheStatusCountsEveryServerAgain) {
    Lay(kPresets);
    // The handler reads this flag at each request, so the test can take Office down and bring it
    // back between askings without serving it anew.
    bool officeUp = true;
    program.reachability.Serve(
        NetworkOrder(198, 18, 0, 2), 27015,
        StandIn(standin::GameAnswer::Challenge, {.name = "Home server", .players = 0, .password = 1}, 20));
    const auto office = StandIn(standin::GameAnswer::Old, {.name = "Office", .map = "cs_office", .limit = 12}, 7);
    program.reachability.Serve(NetworkOrder(198, 18, 0, 3), 27016, [&](const Bytes& request) {
        return officeUp ? office(request) : std::vector<FakeAnswer>{};
    });
    Open([&] {
        PassTheSearch();
        ASSERT_EQ(program.lanView.status, "2 of 3 servers answered.");
        // This copy of the table is the expected one from here on: the test changes just the cells
        // of Office's row, so a change in any other row fails the comparison.
        std::vector<RowTexts> rows = program.lanView.rows;

        officeUp = false;
        // The count of requests so far marks where the refresh begins; what the first search sent
        // is left out of the check.
        std::size_t sent = program.reachability.Sent().size();
        // The choice is an index into the menu, 1 for "Refresh This Server". It must be set before
        // the menu opens, because the fake menu answers at once.
        program.lanView.menuChoices = {1};
        events().ServerList_ContextMenu(3);
        EXPECT_EQ(program.lanView.menus.back(),
                  (std::vector<MenuItem>{{"Copy Address", true}, {"Refresh This Server", true}}));
        EXPECT_EQ(program.lanView.status, "Asking 1 server...");
        // The refresh clears what the server told but keeps the address and the preset's name,
        // which come from the file.
        rows[3] = {"", "", "", "", "198.18.0.3:27016", "", "Office"};
        EXPECT_EQ(program.lanView.rows, rows) << "its row asked again, the others as they were";
        PassTheSearch();
        // With no answer the plain request is sent a second time. In each pair true marks a plain
        // request and false the one that carries the challenge, as Home's requests further down
        // show.
        EXPECT_EQ(InfoRequestsSince(program.reachability, sent),
                  (Requests{{"198.18.0.3:27016", true}, {"198.18.0.3:27016", true}}))
            << "at 0 and 300 ms, to it alone";
        rows[3][static_cast<std::size_t>(Column::Ping)] = "no answer";
        EXPECT_EQ(program.lanView.rows, rows);
        // Home was not asked this time but still counts by its earlier answer, and the total is
        // again all three servers, not the one just asked.
        EXPECT_EQ(program.lanView.status, "1 of 3 servers answered.");
        EXPECT_FALSE(program.lanView.timerMs.has_value());
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 0);

        sent = program.reachability.Sent().size();
        program.lanView.menuChoices = {1};
        events().ServerList_ContextMenu(4);  // Home again: Home's server too
        // The menu was opened on row 4, yet row 0 goes back to asking too, because both rows stand
        // for the same server. Office keeps its "no answer" from the refresh before.
        EXPECT_EQ(Cells(Column::Ping), (Texts{"", "no answer", "not an address", "no answer", ""}));
        PassTheSearch();
        EXPECT_EQ(InfoRequestsSince(program.reachability, sent),
                  (Requests{{"198.18.0.2:27015", true}, {"198.18.0.2:27015", false}}))
            << "the request and the challenged one";
        EXPECT_EQ(Cells(Column::Ping), (Texts{"20 ms", "no answer", "not an address", "no answer", "20 ms"}));
        EXPECT_EQ(program.lanView.status, "1 of 3 servers answered.");

        officeUp = true;
        program.lanView.menuChoices = {1};
        events().ServerList_ContextMenu(3);
        PassTheSearch();
        EXPECT_EQ(program.lanView.status, "2 of 3 servers answered.");
        EXPECT_EQ(Cells(Column::Server), (Texts{"Home server", "", "", "Office", "Home server"}));
        events().CancelButton_Click();
    });
}

TEST_F(SavedServersDialogTest, ForARowThatIsNotAnAddressRefreshThisServerIsGreyedAndCopyAddressCopiesItsText) {
    Lay(kPresets);
    ServeTwo();
    Open([&] {
        PassTheSearch();
        const std::size_t sent = program.reachability.Sent().size();
        // Each opening of the menu uses up one choice: the first picks the greyed refresh, the
        // second "Copy Address".
        program.lanView.menuChoices = {1, 0};
        events().ServerList_ContextMenu(2);
        EXPECT_EQ(program.lanView.menus.back(),
                  (std::vector<MenuItem>{{"Copy Address", true}, {"Refresh This Server", false}}));
        EXPECT_EQ(program.reachability.Sent().size(), sent) << "a greyed item's choice does nothing";
        EXPECT_EQ(program.lanView.status, "2 of 3 servers answered.");
        events().ServerList_ContextMenu(2);
        // The menu copies the row it was opened on, row 2, while Ctrl+C copies the chosen row, now
        // row 1. The clipboard list keeps both texts in the order they were copied.
        program.lanView.SelectRow(1);
        std::int16_t keyCode = platform::key::kC;
        events().ServerList_KeyDown(keyCode, platform::key::kCtrlMask);
        EXPECT_EQ(program.clipboard.copied, (Texts{"server.example:27015", "198.18.0.9:27015"}));
        events().CancelButton_Click();
    });
}

// A row past the servers asked ("not asked") is asked by its refresh, and
// counts among the servers asked from then on.
TEST_F(SavedServersDialogTest, RefreshThisServerAsksARowNotAskedBefore) {
    std::string presets;
    for (int i = 1; i <= 257; ++i) {
        presets += "[" + std::to_string(i) + "]\r\ndetail2=198.18." + std::to_string(1 + i / 200) + "." +
                   std::to_string(1 + i % 200) + "\r\ndetail3=27015\r\ndetail5=S" + std::to_string(i) + "\r\n";
    }
    Lay(presets);
    program.reachability.Serve(NetworkOrder(198, 18, 2, 58), 27015,
                               StandIn(standin::GameAnswer::Info, {.name = "Last", .players = 0}, 3));
    Open([&] {
        PassTheSearch();
        ASSERT_EQ(program.lanView.rows.size(), 257u);
        EXPECT_EQ(program.lanView.rows[256][static_cast<std::size_t>(Column::Ping)], "not asked");
        // The last row's server would have answered, so the 0 shows that it was left out of the
        // search. The total is 256 as well: a row not asked does not count as one without an
        // answer.
        EXPECT_EQ(program.lanView.status, "0 of 256 servers answered.");
        program.lanView.menuChoices = {1};
        events().ServerList_ContextMenu(256);
        PassTheSearch();
        EXPECT_EQ(program.lanView.rows[256][static_cast<std::size_t>(Column::Server)], "Last");
        // The total grows to 257 with the refreshed row, or the status could count more answers
        // than servers asked.
        EXPECT_EQ(program.lanView.status, "1 of 257 servers answered.");
        events().CancelButton_Click();
    });
}

}  // namespace
}  // namespace kestrova::servers

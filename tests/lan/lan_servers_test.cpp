// "Find LAN Servers...", "Saved Servers..." and "Recent Servers..." on a local network of the test's own:
// scripts/lan-servers.sh runs this whole Wine session in a network namespace
// whose only link is a bridge to the namespaces of the stand-in game servers
// of tests/lan/servers.txt, on 198.18.0.0/23. The test stops servers as it
// goes (each takes a datagram that says "quit"), so the test that does comes
// last.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <winsock.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "control_ids.h"
#include "e2e/harness.h"
#include "servers/lan_search.h"
#include "support/answers_ping.h"
#include "support/notified_window.h"
#include "support/test_network.h"
#include "udp_responder.h"
#include "win32_network.h"

namespace kestrova::e2e {
namespace {

namespace ids = win32::ids;
using Rows = std::vector<std::vector<std::string>>;

// The result is in network byte order, the form that sin_addr takes. Ports in the expected values
// below are in host order.
std::uint32_t Address(const char* text) { return inet_addr(text); }

// Nothing here may broadcast on any other network: outside the namespaces of
// scripts/lan-servers.sh the whole run stops before its first test.
class OnTheTestsOwnNetwork : public ::testing::Environment {
public:
    void SetUp() override {
        if (!testing_support::InsideTheTestNetwork()) {
            std::cerr << "run inside the network of scripts/lan-servers.sh\n";
            std::exit(1);
        }
    }
};
// The initialiser registers the environment before main runs, and GoogleTest then owns the object.
// The variable exists only to make that call happen.
const auto* const kOnTheTestsOwnNetwork = ::testing::AddGlobalTestEnvironment(new OnTheTestsOwnNetwork);

// The stand-in servers of tests/lan/servers.txt, as the dialog lists them,
// without the ping.
const std::vector<std::string> kAlpha{"Alpha", "de_dust2", "3/16", "yes", "198.18.0.2:27015"};
// The cells are name, map, players of maximum, "yes" for a password, and address with port. The
// escapes are UTF-8 because ListViewColumn returns UTF-8. This server shares its address with
// Alpha and differs by port, so servers must be told apart by both.
const std::vector<std::string> kGamma{"G\xC3\xA4mma-\xE2\x98\x86", "cs_office", "2/12", "", "198.18.0.2:27017"};
const std::vector<std::string> kBeta{"Beta", "de_aztec", "7/20", "", "198.18.0.3:27015"};
// Bound to its one address on port 27016: only the second round of the
// sweep of the hosts reaches it.
const std::vector<std::string> kBound{"Bound", "de_nuke", "0/10", "", "198.18.0.4:27016"};

// Sends the stand-in server at `address`:`port` the datagram that ends it.
void StopServer(const char* address, std::uint16_t port) {
    // Winsock is started and ended within this call, so it needs no set-up by the test that calls
    // it.
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = Address(address);
    to.sin_port = htons(port);
    const char quit[] = "\xFF\xFF\xFF\xFFquit";
    // The size less one leaves out the string's terminating null: 8 bytes go out, four of 0xFF and
    // the word. No answer is awaited, so a test sees the effect only in its next search.
    EXPECT_EQ(sendto(s, quit, sizeof quit - 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
              static_cast<int>(sizeof quit - 1));
    closesocket(s);
    WSACleanup();
}

// The rows without their ping, which is checked for its form and dropped.
Rows WithoutPing(Rows rows) {
    for (auto& row : rows) {
        EXPECT_EQ(row.size(), 6u);
        // A row of another length is left as it is, so the caller's comparison fails too instead
        // of reading past its end.
        if (row.size() == 6) {
            EXPECT_TRUE(std::regex_match(row[5], std::regex("[0-9]+ ms"))) << row[5];
            row.pop_back();
        }
    }
    return rows;
}

Rows Sorted(Rows rows) {
    // Servers are listed as their answers arrive, which differs from run to run. Ordering by the
    // address text makes the comparison stable: Alpha, Gamma, Beta, Bound. Each row must have at
    // least five cells.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a[4] < b[4]; });
    return rows;
}

TEST(LanNetwork, TheAdapterListHoldsTheTestsOwnAddressOnlyWithItsPrefix) {
    const std::vector<platform::AdapterAddress> expected{{Address("198.18.0.1"), 23}};
    EXPECT_EQ(win32::UpAdapterAddresses(), expected);
}

TEST(LanNetwork, TheBroadcastSocketReachesEveryServerAndPostsItsArrivals) {
    testing_support::NotifiedWindow window;
    ASSERT_TRUE(window.Exists());
    win32::Win32LanNetwork network(window, testing_support::NotifiedWindow::kMessage);
    servers::LanSearch search(network);
    std::set<servers::Sender> found;
    std::uint32_t slowest = 0;

    ASSERT_TRUE(search.Start());
    // The test plays the part of the program's message loop: Pump takes in the posted arrivals and
    // Poll hands over the servers found since. The short sleep keeps the loop from using a whole
    // core.
    while (search.Running()) {
        window.Pump();
        search.Poll([&](const servers::FoundServer& server) {
            // The set swallows a server reported twice. That each is listed once is checked on the
            // dialog's rows.
            found.insert(server.sender);
            slowest = std::max(slowest, server.pingMs);
        });
        Sleep(2);
    }

    // Bound is not expected, as it does not hear the broadcast.
    const std::set<servers::Sender> expected{
        {Address("198.18.0.2"), 27015}, {Address("198.18.0.2"), 27017}, {Address("198.18.0.3"), 27015}};
    EXPECT_EQ(found, expected);
    EXPECT_GT(window.arrivals, 0);
    EXPECT_LT(slowest, 300u);
}

// Drives the real program through one of its server lists. The helpers work on dialog_ and list_,
// which Open sets, or the test itself for the other dialogs. Both handles are stale once the
// dialog is closed and must be set again at the next opening.
class LanServersDialog : public ::testing::Test {
protected:
    LanServersDialog() : app_(sandbox_) {
        EXPECT_NE(app_.WaitForMainWindow(), nullptr);
        app_.SetText(ids::kIptoconnect, "198.18.5.9");
        app_.SetText(ids::kIpport, "1234");
        app_.SetText(ids::kPasswordjoin, "secret");
    }

    // Opens the dialog from the menu and waits until its search has ended.
    HWND Open() {
        app_.Command(ids::kFindlanmenu);
        dialog_ = app_.WaitForWindow("LAN Servers");
        EXPECT_NE(dialog_, nullptr);
        list_ = GetDlgItem(dialog_, ids::kLanServerList);
        // Waits for any status but the searching one, so it also returns when no server answered.
        WaitForStatus([](const std::string& status) { return status != "Searching..."; });
        return dialog_;
    }
    std::string Status() const { return WindowText(GetDlgItem(dialog_, ids::kLanStatus)); }
    std::string PlayersState() const { return WindowText(GetDlgItem(dialog_, ids::kLanPlayersStatus)); }
    Rows Players() const { return app_.ListViewRows(GetDlgItem(dialog_, ids::kLanPlayerList)); }
    // Selects the server at `address` and waits for its players' answer or the give-up.
    void ShowPlayersOf(const std::string& address) {
        SelectRow(address);
        // The limit of 5 seconds is well beyond the program's own give-up, which comes after about
        // one.
        EXPECT_TRUE(WaitUntil([&] { return PlayersState() != "Asking for the players..."; }, 5000)) << PlayersState();
    }
    template <typename Condition>
    void WaitForStatus(Condition condition) {
        EXPECT_TRUE(WaitUntil([&] { return condition(Status()); }, 5000)) << Status();
    }
    void WaitUntilClosed() {
        // The dialog is modal: its end must also enable the main window again, or the program
        // would take no more input.
        EXPECT_TRUE(WaitUntil([&] { return IsWindow(dialog_) == FALSE; }));
        EXPECT_TRUE(IsWindowEnabled(app_.MainWindow()));
    }
    int SelectedRow() const {
        // The search starts before the first row, given as -1. The result is -1 when no row is
        // selected.
        return static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    // The row of the server at `address` ("198.18.0.2:27015").
    int RowOf(const std::string& address) const {
        const Rows rows = app_.ListViewRows(list_);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Cell 4 is the address in "LAN Servers" and "Recent Servers". "Saved Servers" has the
            // preset's name in front, which moves the address to cell 5, so RowOf, SelectRow and
            // ShowPlayersOf do not fit there and those tests click rows by their index.
            if (rows[i].size() > 4 && rows[i][4] == address) {
                return static_cast<int>(i);
            }
        }
        ADD_FAILURE() << address << " is not listed";
        return -1;
    }
    void SelectRow(const std::string& address) {
        const int row = RowOf(address);
        app_.ClickListViewRow(list_, row);
        // The click is posted, so the selection is awaited before the caller presses a button that
        // depends on it.
        EXPECT_TRUE(WaitUntil([&] { return SelectedRow() == row; }));
    }
    HWND MainFocus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        // GetFocus knows only the windows of the calling thread's own input queue. The focus in
        // the program is asked for by the thread of its main window.
        GetGUIThreadInfo(GetWindowThreadProcessId(app_.MainWindow(), nullptr), &info);
        return info.hwndFocus;
    }
    // The password must still be the one from the fixture and the frame must name no preset: a
    // server chosen in the LAN list changes the address and the port alone.
    void ExpectJoinFields(const std::string& address, const std::string& port) {
        EXPECT_EQ(app_.Text(ids::kIptoconnect), address);
        EXPECT_EQ(app_.Text(ids::kIpport), port);
        EXPECT_EQ(app_.Text(ids::kPasswordjoin), "secret");
        EXPECT_EQ(app_.Text(ids::kFrame3), "Join Server");
    }

    // The order matters: app_ is built from sandbox_, so the sandbox must come first and outlive
    // it.
    Sandbox sandbox_;
    App app_;
    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
};

TEST_F(LanServersDialog, ListsExactlyTheStandInServersWithTheirFieldsAndSortsByAColumn) {
    // Opened step by step and not with Open, which would wait until the search is over and miss
    // its first status.
    app_.Command(ids::kFindlanmenu);
    dialog_ = app_.WaitForWindow("LAN Servers");
    ASSERT_NE(dialog_, nullptr);
    list_ = GetDlgItem(dialog_, ids::kLanServerList);
    EXPECT_EQ(Status(), "Searching...");
    EXPECT_EQ(GetWindow(dialog_, GW_OWNER), app_.MainWindow());
    // A disabled owner is what makes the dialog modal.
    EXPECT_FALSE(IsWindowEnabled(app_.MainWindow()));
    RECT main{};
    RECT own{};
    GetWindowRect(app_.MainWindow(), &main);
    GetWindowRect(dialog_, &own);
    // The sums of opposite edges are twice the centres, so a difference of 2 allows the dialog to
    // be one pixel off the middle, as rounding may cause.
    EXPECT_LE(std::abs((main.left + main.right) - (own.left + own.right)), 2);
    EXPECT_LE(std::abs((main.top + main.bottom) - (own.top + own.bottom)), 2);
    EXPECT_EQ(SendMessageA(list_, WM_GETFONT, 0, 0), SendMessageA(app_.Control(ids::kIptoconnect), WM_GETFONT, 0, 0));
    // Without this style the user cannot drag the borders to resize the dialog.
    EXPECT_EQ(GetWindowLongA(dialog_, GWL_STYLE) & WS_THICKFRAME, 0);

    WaitForStatus([](const std::string& status) { return status != "Searching..."; });
    EXPECT_EQ(Status(), "3 servers found.");
    EXPECT_EQ(Sorted(WithoutPing(app_.ListViewRows(list_))), (Rows{kAlpha, kGamma, kBeta}));
    EXPECT_EQ(SelectedRow(), -1);

    // The steps build on each other: the second falls only because the first has already sorted by
    // the same column. New entries must take this state into account.
    const struct {
        int column;
        Rows rows;
    } sorts[] = {
        {0, {kAlpha, kBeta, kGamma}},  // server name, rising
        {0, {kGamma, kBeta, kAlpha}},  // the same column again: falling
        {2, {kGamma, kAlpha, kBeta}},  // players by number
        {4, {kAlpha, kGamma, kBeta}},  // address
    };
    for (const auto& sort : sorts) {
        SCOPED_TRACE(sort.column);
        app_.ClickListViewHeader(list_, sort.column);
        // The click on the header is posted, so the rows are read after the program has worked
        // through it.
        app_.Sync();
        // Compared without Sorted, because here the order itself is under test.
        EXPECT_EQ(WithoutPing(app_.ListViewRows(list_)), sort.rows);
    }

    // Closed with Cancel after sorting, which must leave the join fields alone.
    app_.ClickIn(dialog_, ids::kLanCancel);
    WaitUntilClosed();
    ExpectJoinFields("198.18.5.9", "1234");
}

TEST_F(LanServersDialog, OkFillsServerIpAndPortAndSendsTheFocusByThePassword) {
    Open();
    app_.ClickIn(dialog_, ids::kLanOk);  // no row selected: nothing happens
    app_.Sync();
    EXPECT_TRUE(IsWindow(dialog_));
    SelectRow("198.18.0.2:27015");
    app_.ClickIn(dialog_, ids::kLanOk);
    WaitUntilClosed();
    ExpectJoinFields("198.18.0.2", "27015");
    // Alpha wants a password, so the focus goes to the password field, although that already holds
    // a text.
    const HWND passwordjoin = app_.Control(ids::kPasswordjoin);
    EXPECT_TRUE(WaitUntil([&] { return MainFocus() == passwordjoin; })) << ClassName(MainFocus());

    Open();  // a double click on a row is OK
    app_.ClickListViewRow(list_, RowOf("198.18.0.3:27015"), true);
    WaitUntilClosed();
    ExpectJoinFields("198.18.0.3", "27015");
    // Beta and Gamma want no password, so after either of them the focus is on the join button and
    // the game can be started at once.
    const HWND command6 = app_.Control(ids::kCommand6);
    EXPECT_TRUE(WaitUntil([&] { return MainFocus() == command6; })) << ClassName(MainFocus());

    Open();  // so is Enter
    SelectRow("198.18.0.2:27017");
    PostMessageA(list_, WM_KEYDOWN, VK_RETURN, 1);
    WaitUntilClosed();
    ExpectJoinFields("198.18.0.2", "27017");
    EXPECT_TRUE(WaitUntil([&] { return MainFocus() == command6; })) << ClassName(MainFocus());
}

TEST_F(LanServersDialog, EscAndTheCloseBoxChangeNothing) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Esc");
        Open();
        // A row is selected first, so that closing has something it could wrongly take over.
        SelectRow("198.18.0.3:27015");
        if (closeBox) {
            // Sends the system command that the close box gives, without depending on where the
            // box is drawn.
            PostMessageA(dialog_, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else {
            PostMessageA(list_, WM_KEYDOWN, VK_ESCAPE, 1);
        }
        WaitUntilClosed();
        ExpectJoinFields("198.18.5.9", "1234");
    }
}

TEST_F(LanServersDialog, TheCheckBoxAlsoFindsTheServerBoundToItsAddressPastHostsThatAreNotThere) {
    Open();
    const HWND box = GetDlgItem(dialog_, ids::kLanEveryAddress);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Status(), "3 servers found.") << "no broadcast reaches the bound one";
    EXPECT_EQ(Sorted(WithoutPing(app_.ListViewRows(list_))), (Rows{kAlpha, kGamma, kBeta}));

    // Most addresses of 198.18.0.0/24 are hosts that are not there.
    app_.ClickIn(dialog_, ids::kLanEveryAddress);
    // The click is posted, so the old "3 servers found." may still be showing. Waiting for the
    // search to begin keeps the later wait for its end from passing on the old status.
    WaitForStatus([](const std::string& status) { return status == "Searching..."; });
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    const DWORD start = GetTickCount();
    WaitForStatus([](const std::string& status) { return status != "Searching..."; });
    // Holds although most addresses asked do not answer: the search must not wait for each of them
    // in turn.
    EXPECT_LT(GetTickCount() - start, 2500u) << "the search ends by its clock";
    EXPECT_EQ(Status(), "4 servers found.");
    const Rows rows = WithoutPing(app_.ListViewRows(list_));
    // Alpha, Gamma and Beta can answer the broadcast as well as the request to their own address.
    // Exact rows show that the two answers are merged.
    EXPECT_EQ(Sorted(rows), (Rows{kAlpha, kGamma, kBeta, kBound})) << "each server once";

    app_.ClickIn(dialog_, ids::kLanRefresh);  // every search while it is ticked
    WaitForStatus([](const std::string& status) { return status == "Searching..."; });
    WaitForStatus([](const std::string& status) { return status != "Searching..."; });
    EXPECT_EQ(Status(), "4 servers found.");

    // Clearing the box starts a search too, and the server found through it is gone from the new
    // list.
    app_.ClickIn(dialog_, ids::kLanEveryAddress);
    WaitForStatus([](const std::string& status) { return status == "Searching..."; });
    WaitForStatus([](const std::string& status) { return status != "Searching..."; });
    EXPECT_EQ(Status(), "3 servers found.");
    app_.ClickIn(dialog_, ids::kLanEveryAddress);
    // Closes the dialog right after ticking, without waiting for the search this begins. The next
    // opening must work and start with the box clear.
    app_.ClickIn(dialog_, ids::kLanCancel);
    WaitUntilClosed();

    Open();  // clear again
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog_, ids::kLanEveryAddress), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Status(), "3 servers found.");
    app_.ClickIn(dialog_, ids::kLanEveryAddress);  // the hosts that answered before are forgotten
    WaitForStatus([](const std::string& status) { return status == "Searching..."; });
    WaitForStatus([](const std::string& status) { return status != "Searching..."; });
    EXPECT_EQ(Status(), "4 servers found.") << "at a later opening too";
    app_.ClickIn(dialog_, ids::kLanCancel);
    WaitUntilClosed();
}

TEST_F(LanServersDialog, TheChosenServersPlayersAreListedInOrderWithOrWithoutAChallenge) {
    // The cells are name, score and time played. Scores fall and may be negative, and the time
    // gains an hours part from one hour on: 1:02:03 is 3,723 seconds. Cy stands before Ann with
    // the same score because 12:34 is the longer time.
    const Rows betas{{"Zo\xC3\xAB", "10", "0:05"}, {"Al", "3", "1:40"}, {"Eve", "-3", "1:02:03"}};
    const Rows alphas{{"Bob", "12", "1:02:03"}, {"Cy", "5", "12:34"}, {"Ann", "5", "1:00"}};
    Open();
    EXPECT_EQ(PlayersState(), "Choose a server to see who is playing.");
    EXPECT_TRUE(Players().empty());

    ShowPlayersOf("198.18.0.3:27015");  // at once
    EXPECT_EQ(PlayersState(), "3 players.");
    EXPECT_EQ(Players(), betas);
    ShowPlayersOf("198.18.0.2:27015");  // after a challenge
    EXPECT_EQ(PlayersState(), "3 players.");
    EXPECT_EQ(Players(), alphas);

    // Taken before the click, so the measured time covers the whole wait for a server that sends
    // no list. At least 900 ms means that the program did not give up early.
    const DWORD asked = GetTickCount();
    ShowPlayersOf("198.18.0.2:27017");  // silent
    EXPECT_EQ(PlayersState(), "The server did not list its players.");
    EXPECT_GE(GetTickCount() - asked, 900u);
    // The players of the server chosen before must be gone and not left under the new choice.
    EXPECT_TRUE(Players().empty());

    // Moving on before the answer: only the latest row's players.
    app_.ClickListViewRow(list_, RowOf("198.18.0.3:27015"));
    ShowPlayersOf("198.18.0.2:27015");
    EXPECT_EQ(Players(), alphas);
    app_.ClickIn(dialog_, ids::kLanCancel);
    WaitUntilClosed();
}

// "Saved Servers...": Join presets of the two stand-in servers (one behind a
// challenge, one old-style), of a host that is not there, of the network's
// broadcast address (refused to a socket without broadcast permission) and
// of a name that is not an address.
constexpr const char* kSavedPresets =
    "[1]\r\ndetail1=ConstKSTV\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\n"
    "detail4=\r\ndetail5=Alpha's\r\n"
    "[2]\r\ndetail2=198.18.0.3\r\ndetail3=27015\r\ndetail4=pw\r\ndetail5=Beta's\r\n"
    "[3]\r\ndetail2=198.18.0.60\r\ndetail3=27015\r\ndetail5=Nobody's\r\n"
    "[4]\r\ndetail2=198.18.1.255\r\ndetail3=27015\r\ndetail5=Everyone's\r\n"
    "[5]\r\ndetail2=server.example\r\ndetail3=27015\r\ndetail5=Named\r\n"
    // a name and an address in the ANSI code page, 1252 here, as the Load
    // menu shows them; no address nor port
    "[6]\r\ndetail2=caf\xE9.example\r\ndetail3=27015\r\ndetail5=Caf\xE9 \x80\r\n"
    "[7]\r\ndetail5=Hand-edited\r\n";

// The rows with each answered ping checked for its form and written "N ms".
Rows WithPingForm(Rows rows) {
    for (auto& row : rows) {
        EXPECT_EQ(row.size(), 7u);
        // Texts such as "no answer" and "not an address" do not match and stay as they are, so the
        // caller compares them exactly.
        if (row.size() == 7 && std::regex_match(row[6], std::regex("[0-9]+ ms"))) {
            row[6] = "N ms";
        }
    }
    return rows;
}

TEST_F(LanServersDialog, SavedServersAsksEachPresetAndOkLoadsIt) {
    // The program is already running, so these presets are seen only because the dialog reads the
    // file when it opens.
    WriteFileBytes(sandbox_.ProgramFile("GetServer.ini"), kSavedPresets);
    const auto open = [&] {
        app_.Command(ids::kSavedmenu);
        dialog_ = app_.WaitForWindow("Saved Servers");
        EXPECT_NE(dialog_, nullptr);
        list_ = GetDlgItem(dialog_, ids::kLanServerList);
    };
    open();
    // Four of the seven presets hold a numeric address. The other three are listed but not asked.
    EXPECT_EQ(Status(), "Asking 4 servers...");
    EXPECT_EQ(GetWindow(dialog_, GW_OWNER), app_.MainWindow());
    // The box for asking every address belongs to the LAN search and does not exist in this
    // dialog.
    EXPECT_EQ(GetDlgItem(dialog_, ids::kLanEveryAddress), nullptr);
    const DWORD start = GetTickCount();
    // The status changes its number with the presets, so its beginning is tested: rfind with
    // position 0 gives 0 as long as the text starts with "Asking".
    WaitForStatus([](const std::string& status) { return status.rfind("Asking", 0) != 0; });
    EXPECT_LT(GetTickCount() - start, 2500u) << "the asking ends by its clock";
    EXPECT_EQ(Status(), "2 of 4 servers answered.");
    // Rows come in the order of the presets, answered or not. A port is shown only with an
    // address, so the preset that has neither gets an empty cell.
    const Rows rows{
        {"Alpha's", "Alpha", "de_dust2", "3/16", "yes", "198.18.0.2:27015", "N ms"},
        {"Beta's", "Beta", "de_aztec", "7/20", "", "198.18.0.3:27015", "N ms"},
        {"Nobody's", "", "", "", "", "198.18.0.60:27015", "no answer"},
        {"Everyone's", "", "", "", "", "198.18.1.255:27015", "no answer"},
        {"Named", "", "", "", "", "server.example:27015", "not an address"},
        {"Caf\xC3\xA9 \xE2\x82\xAC", "", "", "", "", "caf\xC3\xA9.example:27015", "not an address"},
        {"Hand-edited", "", "", "", "", "", "not an address"},
    };
    // In code page 1252 the byte E9 is an accented e and 80 is the euro sign, which the rows above
    // expect as UTF-8. Under another code page the comparison below would fail for a reason
    // unrelated to the dialog.
    ASSERT_EQ(GetACP(), 1252u) << "the code page the presets are written in";
    EXPECT_EQ(WithPingForm(app_.ListViewRows(list_)), rows);

    app_.ClickListViewRow(list_, 1);  // the players of the old-style server
    EXPECT_TRUE(WaitUntil([&] { return PlayersState() == "3 players."; }, 5000)) << PlayersState();

    app_.ClickIn(dialog_, ids::kLanCancel);  // changes nothing
    WaitUntilClosed();
    ExpectJoinFields("198.18.5.9", "1234");

    open();
    // The second opening asks the servers anew. The row is clicked after that has ended.
    WaitForStatus([](const std::string& status) { return status.rfind("Asking", 0) != 0; });
    app_.ClickListViewRow(list_, 0);
    EXPECT_TRUE(WaitUntil([&] { return SelectedRow() == 0; }));
    app_.ClickIn(dialog_, ids::kLanOk);
    WaitUntilClosed();
    EXPECT_EQ(app_.Text(ids::kIptoconnect), "198.18.0.2");
    EXPECT_EQ(app_.Text(ids::kIpport), "27015");
    // Unlike a server from the LAN list, a preset brings its own password: the empty one replaces
    // the text from the fixture.
    EXPECT_EQ(app_.Text(ids::kPasswordjoin), "");
    EXPECT_EQ(app_.Text(ids::kFrame3), "Join Server - Alpha's");
    const HWND passwordjoin = app_.Control(ids::kPasswordjoin);
    EXPECT_TRUE(WaitUntil([&] { return MainFocus() == passwordjoin; })) << "a password wanted, none loaded";
    // Compared byte for byte, since asking the servers and loading a preset must not rewrite the
    // user's file.
    EXPECT_EQ(ReadFileBytes(sandbox_.ProgramFile("GetServer.ini")), std::optional<std::string>(kSavedPresets))
        << "nothing written";
    EXPECT_TRUE(sandbox_.GameStarts().empty());
}

// The README's pictures of the three uses, each with a server chosen and its
// players listed: scripts/screenshots.sh runs this test alone, among the
// stand-in servers of tests/lan/pictured.txt, whose names are a player's.
TEST_F(LanServersDialog, ScreenshotsOfEachUseWithTheChosenServersPlayers) {
    // The fatal check leaves only this lambda: the test goes on to the next picture after a failed
    // save.
    const auto picture = [&](const char* name) {
        app_.Repaint(dialog_);
        const std::string path = TestFolder() + "\\screenshots\\" + name;
        ASSERT_TRUE(SaveWindowPicture(dialog_, path)) << path;
        // The row of the buttons: the lists' empty parts are of one colour.
        EXPECT_TRUE(PictureHasContent(ReadFileBytes(path).value_or(""), 0.95));
    };
    Open();
    ShowPlayersOf("198.18.0.2:27015");
    EXPECT_EQ(PlayersState(), "3 players.");
    picture("lan.bmp");
    app_.ClickIn(dialog_, ids::kLanCancel);
    WaitUntilClosed();

    // Written after the first dialog has closed. The presets mix servers that answer with a host
    // that is not there and a name that is not an address, so the picture shows each kind of row.
    WriteFileBytes(sandbox_.ProgramFile("GetServer.ini"),
                   "[1]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=Fridays\r\n"
                   "[2]\r\ndetail2=198.18.0.3\r\ndetail3=27015\r\ndetail5=Old crew\r\n"
                   "[3]\r\ndetail2=198.18.0.2\r\ndetail3=27017\r\ndetail5=Caf\xE9\r\n"
                   "[4]\r\ndetail2=198.18.0.60\r\ndetail3=27015\r\ndetail5=Last LAN\r\n"
                   "[5]\r\ndetail2=club.example\r\ndetail3=27015\r\ndetail5=Club site\r\n");
    app_.Command(ids::kSavedmenu);
    dialog_ = app_.WaitForWindow("Saved Servers");
    ASSERT_NE(dialog_, nullptr);
    list_ = GetDlgItem(dialog_, ids::kLanServerList);
    WaitForStatus([](const std::string& status) { return status.rfind("Asking", 0) != 0; });
    app_.ClickListViewRow(list_, 1);
    EXPECT_TRUE(WaitUntil([&] { return PlayersState() == "3 players."; }, 5000)) << PlayersState();
    picture("saved.bmp");
    app_.ClickIn(dialog_, ids::kLanCancel);
    WaitUntilClosed();

    // The newest join stands first, as the program writes the file. Row 0, clicked below, is again
    // the server at 198.18.0.3.
    WriteFileBytes(sandbox_.ProgramFile("RecentServers.ini"),
                   "[1]\r\naddress=198.18.0.3\r\nport=27015\r\nname=\r\nplayed=2027-01-02 21:40:12\r\n"
                   "[2]\r\naddress=club.example\r\nport=27015\r\nname=Club site\r\nplayed=2026-12-30 19:05:47\r\n"
                   "[3]\r\naddress=198.18.0.2\r\nport=27015\r\nname=\r\nplayed=2026-12-28 20:31:09\r\n");
    app_.Command(ids::kRecentmenu);
    dialog_ = app_.WaitForWindow("Recent Servers");
    ASSERT_NE(dialog_, nullptr);
    list_ = GetDlgItem(dialog_, ids::kLanServerList);
    WaitForStatus([](const std::string& status) { return status.rfind("Asking", 0) != 0; });
    app_.ClickListViewRow(list_, 0);
    EXPECT_TRUE(WaitUntil([&] { return PlayersState() == "3 players."; }, 5000)) << PlayersState();
    picture("recent.bmp");
    app_.ClickIn(dialog_, ids::kLanCancel);
    WaitUntilClosed();
}

// A server of this namespace's own address, in this process: its players'
// answer comes after the give-up, 1,100 ms after the request, behind a flood
// of 300 datagrams from another of its ports, which the query reads and drops
// over many slices, its socket's messages off. The flood is a count, not a
// time: a flood of so many milliseconds grows with the sender's speed, and
// on a busy machine of two cores its reading outlasted the test's wait.
TEST_F(LanServersDialog, ALatePlayersAnswerBehindAFloodAfterTheGiveUpIsShown) {
    // The one player has score 4 and 70 seconds of play, which the dialog must show as 1:10.
    const standin::Script game =
        standin::GameServer(standin::GameAnswer::Info, {.name = "Late", .players = 1, .playerList = {{"Lu", 4, 70}}});
    standin::UdpResponder server(
        0,
        [game](const standin::Bytes& request) {
            std::vector<standin::Reply> replies = game(request);
            // The fifth byte, behind the four of 0xFF, is the kind of the request. Only the
            // request for players gets the flood and the delay. The one for the server's details
            // is answered at once, so the preset's row counts as answered.
            if (request.size() > 4 && request[4] == 0x55 && !replies.empty()) {
                // Another port makes these datagrams come from a sender that was not asked, so the
                // query has to read each one and drop it.
                const standin::Reply flood{.bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4}, .fromOtherPort = true};
                replies.insert(replies.begin(), 300, flood);
                // The delay is on the first datagram of the flood, and the real answer stays last
                // in the list, behind all 300.
                replies.front().delayMs = 1100;
            }
            return replies;
        },
        "198.18.0.1");
    ASSERT_TRUE(server.Listening());
    // The server was given port 0 and gets a free one from the system, so the preset is written
    // after it has started.
    const std::string presets =
        "[1]\r\ndetail2=198.18.0.1\r\ndetail3=" + std::to_string(server.Port()) + "\r\ndetail5=Late's\r\n";
    WriteFileBytes(sandbox_.ProgramFile("GetServer.ini"), presets);
    app_.Command(ids::kSavedmenu);
    dialog_ = app_.WaitForWindow("Saved Servers");
    ASSERT_NE(dialog_, nullptr);
    list_ = GetDlgItem(dialog_, ids::kLanServerList);
    WaitForStatus([](const std::string& status) { return status == "1 of 1 server answered."; });

    app_.ClickListViewRow(list_, 0);
    // The give-up must be seen first. Otherwise the list below could come from an answer in time,
    // and the late case would not be tested.
    EXPECT_TRUE(WaitUntil([&] { return PlayersState() == "The server did not list its players."; }, 3000))
        << PlayersState();
    // The late answer replaces the give-up text without another click.
    EXPECT_TRUE(WaitUntil([&] { return PlayersState() == "1 player."; }, 5000)) << PlayersState();
    EXPECT_EQ(Players(), (Rows{{"Lu", "4", "1:10"}}));
    app_.ClickIn(dialog_, ids::kLanCancel);
    WaitUntilClosed();
}

// "Recent Servers...": two joins of stand-in servers, one chosen in "LAN
// Servers" and one typed, and one of a host that is not there, which the
// probe stops; the dialog lists the two, newest first, with their answers.
TEST_F(LanServersDialog, RecentServersListsEachServerJoinedNewestFirstAndDeleteRemovesOne) {
    // Clicks the join button and waits for one more game start than before. The window is
    // minimised by the start and is restored for the next step.
    const auto join = [&] {
        const std::size_t before = sandbox_.GameStarts().size();
        app_.Click(ids::kCommand6);
        EXPECT_TRUE(WaitUntil([&] { return sandbox_.GameStarts().size() > before; }, 5000));
        ShowWindow(app_.MainWindow(), SW_RESTORE);
    };
    // Alpha is joined first and Beta second, so newest first means Beta before Alpha in the file
    // and in the dialog.
    Open();
    SelectRow("198.18.0.2:27015");
    app_.ClickIn(dialog_, ids::kLanOk);
    WaitUntilClosed();
    join();
    app_.SetText(ids::kIptoconnect, "198.18.0.3");
    app_.SetText(ids::kIpport, "27015");
    join();
    app_.SetText(ids::kIptoconnect, "198.18.0.60");
    // Not done through join(), which would wait for a game start that must not come. The attempt
    // leaves no entry, as the exact match of the file shows.
    app_.Click(ids::kCommand6);
    app_.Acknowledge("Server Not Available!");
    ShowWindow(app_.MainWindow(), SW_RESTORE);

    const std::string file = ReadFileBytes(sandbox_.ProgramFile("RecentServers.ini")).value_or("");
    // Groups 2 and 4 are the times of the two joins, 19 characters each, such as "2027-01-02
    // 21:40:12". The names are optional in the pattern, so an entry without one passes as well.
    const std::regex recorded(
        "\\[1\\]\r\naddress=198\\.18\\.0\\.3\r\nport=27015\r\nname=(Beta)?\r\nplayed=([0-9: -]{19})\r\n"
        "\\[2\\]\r\naddress=198\\.18\\.0\\.2\r\nport=27015\r\nname=(Alpha)?\r\nplayed=([0-9: -]{19})\r\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(file, match, recorded)) << file;
    // "Last played" as the platform writes the recorded time for the user.
    const auto shown = [](const std::string& played) {
        SYSTEMTIME time{};
        // The fields are cut out by position: year at 0, month at 5, day at 8, hour at 11, minute
        // at 14. Seconds are left out because the time is shown without them.
        time.wYear = static_cast<WORD>(std::stoi(played.substr(0, 4)));
        time.wMonth = static_cast<WORD>(std::stoi(played.substr(5, 2)));
        time.wDay = static_cast<WORD>(std::stoi(played.substr(8, 2)));
        time.wHour = static_cast<WORD>(std::stoi(played.substr(11, 2)));
        time.wMinute = static_cast<WORD>(std::stoi(played.substr(14, 2)));
        char date[64] = {};
        char clock[64] = {};
        // The user's own formats are used and not fixed ones, so the expected text follows the
        // settings of the machine that runs the test.
        GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, sizeof date);
        GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, clock, sizeof clock);
        return std::string(date) + " " + clock;
    };

    app_.Command(ids::kRecentmenu);
    dialog_ = app_.WaitForWindow("Recent Servers");
    ASSERT_NE(dialog_, nullptr);
    list_ = GetDlgItem(dialog_, ids::kLanServerList);
    EXPECT_EQ(GetWindow(dialog_, GW_OWNER), app_.MainWindow());
    EXPECT_EQ(GetDlgItem(dialog_, ids::kLanEveryAddress), nullptr);
    WaitForStatus([](const std::string& status) { return status.rfind("Asking", 0) != 0; });
    EXPECT_EQ(Status(), "2 of 2 servers answered.");
    Rows rows = app_.ListViewRows(list_);
    for (auto& row : rows) {
        // The ping is cell 5 here, with the time of the last join behind it, so WithPingForm does
        // not fit. The size is checked first because the next lines index into the row.
        ASSERT_EQ(row.size(), 7u);
        EXPECT_TRUE(std::regex_match(row[5], std::regex("[0-9]+ ms"))) << row[5];
        row[5] = "N ms";
    }
    // The names come from the servers' answers, so they are expected even if the file holds none.
    EXPECT_EQ(rows, (Rows{{"Beta", "de_aztec", "7/20", "", "198.18.0.3:27015", "N ms", shown(match[2])},
                          {"Alpha", "de_dust2", "3/16", "yes", "198.18.0.2:27015", "N ms", shown(match[4])}}));

    ShowPlayersOf("198.18.0.3:27015");
    EXPECT_EQ(PlayersState(), "3 players.");

    SelectRow("198.18.0.2:27015");
    PostMessageA(list_, WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_TRUE(WaitUntil([&] { return app_.ListViewRows(list_).size() == 1; }));
    // The file must be exactly its old beginning, up to the second section: the entry that stays
    // is not renumbered or given a new time.
    EXPECT_EQ(ReadFileBytes(sandbox_.ProgramFile("RecentServers.ini")).value_or(""), file.substr(0, file.find("[2]")))
        << "removed from the file at once";
    EXPECT_TRUE(WaitUntil([&] { return SelectedRow() == 0; })) << "the row before, when the last went";

    app_.ClickIn(dialog_, ids::kLanOk);
    WaitUntilClosed();
    EXPECT_EQ(app_.Text(ids::kIptoconnect), "198.18.0.3");
    EXPECT_EQ(app_.Text(ids::kIpport), "27015");
    // Beta wants no password, so the focus goes straight to the join button.
    const HWND command6 = app_.Control(ids::kCommand6);
    EXPECT_TRUE(WaitUntil([&] { return MainFocus() == command6; })) << ClassName(MainFocus());
    // The two starts are those of the joins above: choosing a server in the dialog fills the
    // fields and leaves the start to the user.
    EXPECT_EQ(sandbox_.GameStarts().size(), 2u) << "OK starts nothing";
}

// "Join and Play" on the full stand-in servers of hosts 4 and 5, which no
// search asks: the window "Server Full" until a slot frees.
class FullServerJoin : public ::testing::Test {
protected:
    FullServerJoin() : app_(sandbox_) { EXPECT_NE(app_.WaitForMainWindow(), nullptr); }

    // Clicks "Join and Play" for `address`:`port` and gives the window "Server Full".
    HWND Join(const std::string& address, const std::string& port) {
        app_.SetText(ids::kIptoconnect, address);
        app_.SetText(ids::kIpport, port);
        // Taken before the click. The server counts its 5 seconds from the first request, which
        // cannot come earlier, so a start less than 5 seconds after this moment is too soon.
        clickedAt_ = GetTickCount();
        app_.Click(ids::kCommand6);
        const HWND window = app_.WaitForWindow("Server Full");
        EXPECT_NE(window, nullptr);
        return window;
    }
    // The line an ordinary join would give with both switches off and no password: waiting for a
    // slot must not change it.
    std::string Line(const std::string& address, const std::string& port) const {
        return sandbox_.GameFolder() + "\\hl.exe -console -game cstrike  -noipx  -nojoy  +password  +connect " +
               address + ":" + port;
    }
    void ExpectWaiting(HWND window, const std::string& name) {
        EXPECT_EQ(GetWindow(window, GW_OWNER), app_.MainWindow());
        EXPECT_FALSE(IsIconic(app_.MainWindow())) << "restored behind the window";
        EXPECT_FALSE(IsWindowEnabled(app_.MainWindow()));
        // The name and the numbers come from the server's own answer, as the test has typed no
        // more than an address and a port.
        EXPECT_EQ(WindowText(GetDlgItem(window, ids::kFullText)), name + " is full: 16 of 16 players.");
        EXPECT_EQ(WindowText(GetDlgItem(window, ids::kFullExplanation)),
                  "Kestrova asks it again every 2 seconds and starts the game as soon as a player slot is free.");
        const std::string status = WindowText(GetDlgItem(window, ids::kFullStatus));
        // The pattern takes a clock of 24 hours or one with AM and PM, since the time follows the
        // user's settings.
        EXPECT_TRUE(std::regex_match(status, std::regex(R"(Last answer at \d{1,2}:\d\d:\d\d( [AP]M)?\.)"))) << status;
        EXPECT_TRUE(sandbox_.GameStarts().empty());
    }
    // Waits for the game's start after the server's slot freed, 5 seconds
    // after its first request (the probe's, at the click), and prints how
    // long after that the game started.
    void ExpectStartAfterTheSlotFrees(HWND window, const std::string& line, const char* what) {
        // The slot frees after 5 seconds and the program asks every 2, so 15 seconds leave ample
        // room for a slow machine.
        EXPECT_TRUE(WaitUntil([&] { return !sandbox_.GameStarts().empty(); }, 15000));
        const DWORD startedAt = GetTickCount();
        EXPECT_GE(startedAt - clickedAt_, 5000u) << "not before the slot is free";
        // One start and no more: further rounds of asking must not start the game again.
        ASSERT_EQ(sandbox_.GameStarts(), std::vector<std::string>{line});
        std::cout << "[ figure ] " << what << ": from the slot's freeing to the game's start "
                  << static_cast<long>(startedAt - clickedAt_) - 5000 << " ms (goal under 2100)\n";
        EXPECT_TRUE(WaitUntil([&] { return IsWindow(window) == FALSE; }));
        EXPECT_TRUE(WaitUntil([&] { return IsIconic(app_.MainWindow()) != FALSE; })) << "minimised as the game starts";
    }
    HWND MainFocus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(app_.MainWindow(), nullptr), &info);
        return info.hwndFocus;
    }

    Sandbox sandbox_;
    App app_;
    DWORD clickedAt_ = 0;
};

TEST_F(FullServerJoin, TheWindowWaitsAndTheGameStartsOnceASlotIsFree) {
    // The server's time runs from its first request, so no earlier test may ask this port. The
    // tests of this fixture therefore use different servers.
    const HWND window = Join("198.18.0.5", "27030");
    ASSERT_NE(window, nullptr);
    ExpectWaiting(window, "Full-House");
    ExpectStartAfterTheSlotFrees(window, Line("198.18.0.5", "27030"), "ping answered");
}

TEST_F(FullServerJoin, AFullServerWhosePingIsDroppedWaitsAsWell) {
    // Checks the network before the program: if this host answered pings, the test would repeat
    // the one above and prove nothing new.
    ASSERT_FALSE(testing_support::AnswersPing("198.18.0.6")) << "host 5 drops ping";
    ASSERT_TRUE(testing_support::AnswersPing("198.18.0.5"));
    const HWND window = Join("198.18.0.6", "27030");
    ASSERT_NE(window, nullptr);
    ExpectWaiting(window, "Quiet-Full");
    ExpectStartAfterTheSlotFrees(window, Line("198.18.0.6", "27030"), "ping dropped, challenged");
}

TEST_F(FullServerJoin, CancelDuringTheWaitStartsNothingAndLeavesTheFocusOnJoinAndPlay) {
    // This server's slots stay taken, so the window can close here only through the button.
    const HWND window = Join("198.18.0.5", "27031");
    ASSERT_NE(window, nullptr);
    ExpectWaiting(window, "Always-Full");
    const std::string path = TestFolder() + "\\screenshots\\full.bmp";
    EXPECT_TRUE(SaveWindowPicture(window, path)) << path;
    EXPECT_TRUE(PictureHasContent(ReadFileBytes(path).value_or(""), 0.8)) << "the buttons' row";
    // Longer than the 2 seconds between two requests, so the window is shown to survive a further
    // answer that the server is full.
    Sleep(2500);  // one round asked
    EXPECT_TRUE(IsWindow(window));
    app_.ClickIn(window, ids::kFullCancel);
    EXPECT_TRUE(WaitUntil([&] { return IsWindow(window) == FALSE; }));
    EXPECT_TRUE(IsWindowEnabled(app_.MainWindow()));
    EXPECT_FALSE(IsIconic(app_.MainWindow()));
    const HWND joinAndPlay = app_.Control(ids::kCommand6);
    EXPECT_TRUE(WaitUntil([&] { return MainFocus() == joinAndPlay; }));
    // Again longer than one round: if the asking went on behind the closed window, its result
    // would show up by now.
    Sleep(2500);
    EXPECT_TRUE(sandbox_.GameStarts().empty());
    // With a limit of 0 the call looks once and does not wait. Cancelling must not be reported as
    // a failure.
    EXPECT_FALSE(app_.WaitForMessageBox(0).has_value());
}

// One running Kestrova.exe with a sandbox of its own: the build under test's,
// or the one at `exe`.
struct Joiner {
    // sandbox is declared before app and so exists when Prepared gets it. The other executable has
    // to be in place before App starts the program, which is why the copy is made inside the
    // initialiser.
    explicit Joiner(const std::string& exe = "") : app(Prepared(sandbox, exe)) {
        EXPECT_NE(app.WaitForMainWindow(), nullptr);
    }
    static const Sandbox& Prepared(const Sandbox& box, const std::string& exe) {
        if (!exe.empty()) {
            // FALSE lets the copy replace the Kestrova.exe that the sandbox already holds. With an
            // empty path that one is kept.
            EXPECT_TRUE(CopyFileA(exe.c_str(), box.ProgramFile("Kestrova.exe").c_str(), FALSE)) << exe;
        }
        return box;
    }
    // The time from the click on "Join and Play" to the game's start.
    DWORD Join(const std::string& address, const std::string& port) {
        // The game start of the turn before left the window minimised. Restoring it and filling
        // the fields happen before the clock starts, so they are not part of the figure.
        ShowWindowAsync(app.MainWindow(), SW_RESTORE);
        EXPECT_TRUE(WaitUntil([&] { return IsIconic(app.MainWindow()) == FALSE; }));
        app.SetText(ids::kIptoconnect, address);
        app.SetText(ids::kIpport, port);
        const std::size_t before = sandbox.GameStarts().size();
        const DWORD start = GetTickCount();
        app.Click(ids::kCommand6);
        EXPECT_TRUE(WaitUntil([&] { return sandbox.GameStarts().size() > before; }));
        return GetTickCount() - start;
    }
    Sandbox sandbox;
    App app;
};

// Click to game start where the ping answers (host 4): of a server that is
// not full, which answers the query too, and where no server listens; for
// another build (KESTROVA_OTHER_BUILD, a Windows path) in the same turns,
// with the differences. Printed, not judged.
TEST(NotFullJoin, ClickToGameStartIsPrintedAgainstAnotherBuild) {
    // An odd number gives a true middle value: after sorting, index 7 / 2 = 3 has three times on
    // either side.
    constexpr int kTurns = 7;
    struct Build {
        std::string name;
        // Held by pointer because a Build is moved when the vector grows, while the Joiner with
        // its running program must stay in place.
        std::unique_ptr<Joiner> joiner;
        std::vector<long> open, pingOnly;
    };
    std::vector<Build> builds;
    builds.push_back({"this build", std::make_unique<Joiner>(), {}, {}});
    if (const char* exe = std::getenv("KESTROVA_OTHER_BUILD")) {
        builds.push_back({exe, std::make_unique<Joiner>(exe), {}, {}});
    }
    for (int turn = 0; turn < kTurns; ++turn) {
        // Both builds take their turn one after the other, so a change in the machine's load falls
        // on both and largely cancels out in the differences.
        for (Build& build : builds) {
            // Port 27032 has a server with free slots, which answers the query. On port 27033
            // nothing listens, so only the ping speaks for the host.
            build.open.push_back(static_cast<long>(build.joiner->Join("198.18.0.5", "27032")));
            build.pingOnly.push_back(static_cast<long>(build.joiner->Join("198.18.0.5", "27033")));
        }
    }
    // The times are taken by value. Sorting the originals would lose the order of the turns, which
    // the differences below rely on.
    const auto figures = [](std::vector<long> times) {
        std::sort(times.begin(), times.end());
        return "median " + std::to_string(times[times.size() / 2]) + " ms, slowest " + std::to_string(times.back()) +
               " ms";
    };
    for (const Build& build : builds) {
        // Each turn joins twice, so 7 turns must have left 14 starts. This is a real check, unlike
        // the figures.
        EXPECT_EQ(build.joiner->sandbox.GameStarts().size(), 2u * kTurns) << build.name;
        std::cout << "[ figure ] " << build.name << ", click to game start: not full " << figures(build.open)
                  << "; ping only " << figures(build.pingOnly) << "\n";
    }
    if (builds.size() == 2) {
        // Subtracts turn by turn, with the pointer to member choosing the series. 180 ms here
        // against 200 ms in the other build gives -20, so a negative figure means that this build
        // was faster.
        const auto less = [&](std::vector<long> Build::*times) {
            std::vector<long> d;
            for (int turn = 0; turn < kTurns; ++turn) {
                d.push_back((builds[0].*times)[turn] - (builds[1].*times)[turn]);
            }
            return d;
        };
        std::cout << "[ figure ] this build less the other: not full " << figures(less(&Build::open)) << "; ping only "
                  << figures(less(&Build::pingOnly)) << "\n";
    }
}

// Stops the servers: the last test.
// A row's shortcut menu by a right click: "Copy Address" puts the row's
// address on the clipboard, "Refresh This Server" asks it again; Ctrl+C
// copies the chosen row's address and F5 searches again.
TEST_F(LanServersDialog, TheShortcutMenuCopiesAndRefreshesARowCtrlCCopiesAndF5SearchesAgain) {
    Open();
    ASSERT_EQ(Status(), "3 servers found.");
    const Rows before = Sorted(WithoutPing(app_.ListViewRows(list_)));
    // The index is taken once and used for both menus, so the rows must not be sorted or searched
    // anew between them.
    const int beta = RowOf("198.18.0.3:27015");
    // `downs` is how often the Down key is pressed before Enter. The menu opens with no item
    // marked, so one press reaches the first item.
    const struct {
        int downs;
        const char* item;
    } items[] = {{1, "Copy Address"}, {2, "Refresh This Server"}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.item);
        app_.RightClickListViewRow(list_, beta);
        const HWND menu = app_.WaitForShortcutMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(SelectedRow(), beta) << "the right click selects its row";
        for (int i = 0; i < item.downs; ++i) {
            // The keys go to the dialog, whose thread runs the menu's own message loop and passes
            // them to the open menu.
            PostMessageA(dialog_, WM_KEYDOWN, VK_DOWN, 1);
        }
        PostMessageA(dialog_, WM_KEYDOWN, VK_RETURN, 1);
        // The menu must be gone before the next turn, or the next wait could find the old one.
        EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(menu) == FALSE; }));
    }
    // Read after both items have been used, so it also shows that refreshing the row left the
    // clipboard alone.
    EXPECT_EQ(ClipboardText(), "198.18.0.3:27015");
    // Only the one row is asked again. Its status shows for a short time before the count of the
    // whole list returns.
    WaitForStatus([](const std::string& status) { return status == "Asking 1 server..."; });
    WaitForStatus([](const std::string& status) { return status != "Asking 1 server..."; });
    EXPECT_EQ(Status(), "3 servers found.");
    EXPECT_EQ(Sorted(WithoutPing(app_.ListViewRows(list_))), before) << "the others kept";

    SelectRow("198.18.0.2:27017");
    // PressWithCtrl uses SendInput, which goes to the window in the foreground and not to a given
    // handle, so the dialog has to be there first.
    SetForegroundWindow(dialog_);
    PressWithCtrl('C');
    // A different server from the one the menu copied, so the old content of the clipboard cannot
    // satisfy the wait.
    EXPECT_TRUE(WaitUntil([] { return ClipboardText() == "198.18.0.2:27017"; })) << ClipboardText();

    // Posted to the Cancel button and not to the list: F5 has to work from other controls of the
    // dialog too.
    PostMessageA(GetDlgItem(dialog_, ids::kLanCancel), WM_KEYDOWN, VK_F5, 1);
    WaitForStatus([](const std::string& status) { return status == "Searching..."; });
    WaitForStatus([](const std::string& status) { return status != "Searching..."; });
    EXPECT_EQ(Status(), "3 servers found.");
    app_.ClickIn(dialog_, ids::kLanCancel);
    WaitUntilClosed();
    ExpectJoinFields("198.18.5.9", "1234");
}

// The stopped servers do not come back, so tests that need them must be defined above this one.
// GoogleTest runs the tests of a suite in the order of their definition.
TEST_F(LanServersDialog, ZRefreshListsOnlyTheServersStillThereThenNone) {
    Open();
    ASSERT_EQ(Status(), "3 servers found.");
    // Players are shown before the refresh, so that there is something for it to clear.
    ShowPlayersOf("198.18.0.3:27015");
    ASSERT_EQ(PlayersState(), "3 players.");
    StopServer("198.18.0.2", 27017);
    app_.ClickIn(dialog_, ids::kLanRefresh);
    // As with the other searches, the beginning is awaited before the end, or the old count would
    // be taken for the new one.
    WaitForStatus([](const std::string& status) { return status == "Searching..."; });
    WaitForStatus([](const std::string& status) { return status != "Searching..."; });
    EXPECT_EQ(Status(), "2 servers found.");
    // Gamma has gone while Alpha, on the same address with another port, stays.
    EXPECT_EQ(Sorted(WithoutPing(app_.ListViewRows(list_))), (Rows{kAlpha, kBeta}));
    // Beta still answers, but the refresh drops the selection and the players with it.
    EXPECT_EQ(PlayersState(), "Choose a server to see who is playing.");
    EXPECT_TRUE(Players().empty());

    StopServer("198.18.0.2", 27015);
    StopServer("198.18.0.3", 27015);
    app_.ClickIn(dialog_, ids::kLanRefresh);
    WaitForStatus([](const std::string& status) { return status == "Searching..."; });
    WaitForStatus([](const std::string& status) { return status != "Searching..."; });
    // An empty result has a text of its own and does not read "0 servers found."
    EXPECT_EQ(Status(), "No server answered. A server on another network is joined by its address.");
    EXPECT_TRUE(app_.ListViewRows(list_).empty());
    app_.ClickIn(dialog_, ids::kLanCancel);
    WaitUntilClosed();
}

}  // namespace
}  // namespace kestrova::e2e

/*
 * Drives the server dialog inside a program held in memory and checks its search, its table, the
 * players of the chosen server and the menus and keys. A test scripts the servers first, then
 * opens the dialog with a function that plays the user; that function moves the clock, hands the
 * socket and timer events to the dialog and closes it. What the user would see is read from the
 * view, the datagrams from the reachability fake, and open sockets and waiting messages from the
 * network fake. Several tests let each read cost a millisecond, so that a flood of datagrams fills
 * the time slice the dialog may spend on reading.
 */
#include "servers/servers_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "server_script.h"
#include "support/fake_game_server.h"
#include "unit/fake_main_window.h"

namespace kestrova::servers {
namespace {

using platform::fake::FakeAnswer;
using platform::fake::NetworkOrder;
using testing_support::FakeProgram;
using window::MainField;
using Bytes = std::vector<std::uint8_t>;
using Texts = std::vector<std::string>;

// One alone takes the singular. 256 is the most servers the dialog lists, so it is the largest
// count the text has to show.
TEST(FoundText, CountsTheServers) {
    EXPECT_EQ(FoundText(1), "1 server found.");
    EXPECT_EQ(FoundText(2), "2 servers found.");
    EXPECT_EQ(FoundText(256), "256 servers found.");
}

// Addresses are held in network order, so the first number is the first byte whatever the
// machine's byte order. A 0 in the middle and a 255 in front must come out as plain numbers.
TEST(AddressText, IsTheDottedAddressAndThePort) {
    EXPECT_EQ(AddressText({NetworkOrder(198, 18, 0, 2), 27015}), "198.18.0.2:27015");
    EXPECT_EQ(AddressText({NetworkOrder(255, 0, 10, 1), 1}), "255.0.10.1:1");
}

// The whole program in memory, with stand-in servers on its local network
// 10.1.2.0/24; the dialog's script plays the user and the passing time.
struct ServersDialogTest : ::testing::Test {
    ServersDialogTest() {
        program.lanNetwork.adapters = {{NetworkOrder(10, 1, 2, 3), 24}};
        program.iptoconnect.SetText("10.9.9.9");
        program.passwordjoin.SetText("secret");
    }

    void Serve(std::uint8_t host, std::uint16_t port, standin::GameAnswer answer, const standin::ServerDetails& details,
               std::uint32_t delayMs) {
        // The script is made once and copied into the function the network keeps, as that function
        // runs long after this call has returned. Only the bytes of its replies are used; the
        // delay given here takes the place of theirs.
        const standin::Script script = standin::GameServer(answer, details);
        program.reachability.Serve(NetworkOrder(10, 1, 2, host), port, [script, delayMs](const Bytes& request) {
            std::vector<FakeAnswer> answers;
            for (auto& reply : script(request)) {
                answers.push_back({.bytes = reply.bytes, .delayMs = delayMs});
            }
            return answers;
        });
    }
    // Alpha (password, challenge), Gamma and the old-style Beta.
    void ServeThree() {
        // Alpha's info needs two exchanges of 20 ms, so its row appears after about 40 ms although
        // its ping is 20 ms. gamma and Beta have the same delay on purpose: their order by ping is
        // a tie that the name has to settle.
        Serve(4, 27015, standin::GameAnswer::Challenge, {.name = "Alpha", .players = 3, .limit = 16, .password = 1},
              20);
        Serve(4, 27017, standin::GameAnswer::Info, {.name = "gamma", .map = "cs_office", .players = 0, .limit = 12}, 3);
        Serve(5, 27015, standin::GameAnswer::Old, {.name = "Beta", .map = "de_aztec", .players = 7, .limit = 20}, 3);
    }
    // Lets `ms` pass, a millisecond at a time: the socket tells of each
    // arrival at once, and the search's timer ticks.
    void Pass(std::uint32_t ms) {
        // The count starts anew at each call, and with it the timer's phase: the first tick comes
        // one full interval into the call. Pass(8) therefore brings no tick, which some tests use
        // to show that an answer was read at its socket message.
        for (std::uint32_t passed = 1; passed <= ms; ++passed) {
            // Adds to the present time instead of counting from a fixed start, because the
            // handlers can move the clock too when reads are set to take time.
            program.reachability.SetClock(program.reachability.Milliseconds() + 1);
            events().SearchSocket_DataArrival();
            // The interval is looked up again at each step, after the socket event, so a timer
            // that this event switched off or on is respected at once.
            if (program.lanView.timerMs && passed % *program.lanView.timerMs == 0) {
                events().SearchTimer_Timer();
            }
        }
    }
    // The extra 20 ms let a timer tick fall after the search's length is over, so its end has been
    // handled when this returns.
    void PassTheSearch() { Pass(LanSearch::kLengthMs + 20); }
    // Opens the dialog with the menu item; `user` acts while it is open.
    void Open(const std::function<void()>& user) {
        // The function must be in place before the menu click, since it is run from within that
        // click. The tests' functions close the dialog themselves, and what follows Open() sees it
        // closed.
        program.lanView.whileOpen = user;
        program.main.findlanmenu_Click();
    }
    ServersDialogEvents& events() { return program.main.ServersDialog(); }
    Texts Cells(servers::Column column) const { return program.lanView.Column(column); }
    // A name that is not listed gives the number of rows, one past the last row, and not -1. Of
    // several equal names the first counts.
    int RowOf(const std::string& name) const {
        const Texts names = Cells(Column::Server);
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    FakeProgram program;
};

TEST_F(ServersDialogTest, ListsTheServersAsTheyAnswerAndCountsThemAtTheEnd) {
    ServeThree();
    Open([&] {
        EXPECT_EQ(program.lanView.status, kSearching);
        EXPECT_EQ(Cells(Column::Server), (Texts{"Beta", "gamma"})) << "the answers of the first few milliseconds";
        // The challenge comes at 20 ms and the info at 40 ms. Alpha is added at the end here,
        // which is also its place by ping.
        Pass(40);
        EXPECT_EQ(Cells(Column::Server), (Texts{"Beta", "gamma", "Alpha"})) << "rows as answers arrive";
        PassTheSearch();
        EXPECT_EQ(program.lanView.status, "3 servers found.");
        EXPECT_FALSE(program.lanView.timerMs.has_value());
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 0) << "the search has ended";
        // By ping rising, then by name.
        EXPECT_EQ(program.lanView.rows, (std::vector<RowTexts>{
                                            {"Beta", "de_aztec", "7/20", "", "10.1.2.5:27015", "3 ms"},
                                            {"gamma", "cs_office", "0/12", "", "10.1.2.4:27017", "3 ms"},
                                            {"Alpha", "de_dust", "3/16", "yes", "10.1.2.4:27015", "20 ms"},
                                        }));
        // The search chooses no row by itself, so OK has nothing to take until the user selects
        // one.
        EXPECT_EQ(program.lanView.selected, -1);
        events().CancelButton_Click();
    });
    EXPECT_TRUE(program.dialogs.Shown().empty());
}

TEST_F(ServersDialogTest, ANamesBytesAreShownCleanedAndASecondAnswerReplacesTheRow) {
    // Counts the requests, so the first round gets the odd name and the later ones a plain name.
    // The row must be found again by the sender, as the name has changed.
    int asked = 0;
    program.reachability.Serve(NetworkOrder(10, 1, 2, 4), 27015, [&](const Bytes& request) {
        const std::string name = ++asked == 1 ? std::string("Caf\xC3\xA9\x01\xFF") + std::string(70, 'x') : "Later";
        return std::vector<FakeAnswer>{
            {.bytes = standin::GameServer(standin::GameAnswer::Info, {.name = name})(request).front().bytes}};
    });
    Open([&] {
        Pass(100);
        ASSERT_EQ(program.lanView.rows.size(), 1u);
        // The bytes 0x01 and 0xFF leave one replacement character between them, while the valid
        // two-byte letter is kept. The cut counts characters and not bytes: 4 + 1 + 56 + 3 dots =
        // 64.
        EXPECT_EQ(program.lanView.rows[0][0], "Caf\xC3\xA9\xEF\xBF\xBD" + std::string(56, 'x') + "...");
        program.lanView.SelectRow(0);
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Server), Texts{"Later"});
        EXPECT_EQ(program.lanView.selected, 0) << "the selection stays on the server";
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, ASocketMessageWhileAFloodHasTurnedThemOffReadsNothingAndTheTimerReadsOn) {
    // One server answers each request with 100 datagrams, each read in a millisecond.
    program.reachability.Serve(NetworkOrder(10, 1, 2, 4), 27015, [](const Bytes& request) {
        const standin::Script script = standin::GameServer(standin::GameAnswer::Info, {.name = "Flood"});
        return std::vector<FakeAnswer>(100, FakeAnswer{.bytes = script(request).front().bytes});
    });
    // Makes each read cost a millisecond. If reads took no time, the slice would never be used up
    // and all 100 datagrams would be read in one go.
    program.lanNetwork.ReceiveTakes(1);
    Open([&] {
        // Moves the clock by hand, because Pass() would also deliver the socket's event and this
        // test has to place the two events itself.
        program.reachability.SetClock(program.reachability.Milliseconds() + 2);
        events().SearchTimer_Timer();
        ASSERT_FALSE(program.lanNetwork.Notifying()) << "a slice left datagrams waiting";
        ASSERT_TRUE(program.lanNetwork.DatagramWaiting());
        // The messages its reads posted before wait in the queue.
        const std::uint32_t before = program.reachability.Milliseconds();
        // A message posted before the notices were turned off can still arrive. If it started
        // another slice of reads, the queued messages would follow one another and keep the user's
        // input waiting.
        events().SearchSocket_DataArrival();
        EXPECT_EQ(program.reachability.Milliseconds(), before) << "nothing read";
        events().SearchTimer_Timer();
        EXPECT_GT(program.reachability.Milliseconds(), before) << "the timer reads on";
        EXPECT_EQ(Cells(Column::Server), (Texts{"Flood"}));
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, UnderAFloodAKeyWaitsOneSliceOfReadsAtMostOnWinesTimerAndOnWindows) {
    // Two servers answer each request with 1,000 datagrams, each read in a
    // millisecond: the flood outlasts the search. A key is pressed every
    // 23 ms. The window takes its messages in Windows' order: the sockets'
    // (posted) first, then input, then the timer's.
    for (const std::uint8_t host : {std::uint8_t{4}, std::uint8_t{5}}) {
        program.reachability.Serve(NetworkOrder(10, 1, 2, host), 27015, [](const Bytes& request) {
            const standin::Script script = standin::GameServer(standin::GameAnswer::Info, {.name = "Flood"});
            return std::vector<FakeAnswer>(1000, FakeAnswer{.bytes = script(request).front().bytes});
        });
    }
    program.lanNetwork.ReceiveTakes(1);
    const struct {
        const char* name;
        bool windows;  // Windows' timer ticks and socket waits of a tick, or Wine's 10 ms timer
        bool sweep;
    } cases[] = {{"Wine", false, false}, {"Windows", true, false}, {"Windows, the box ticked", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // On Windows a wait lasts at least a timer tick, which the fake imitates; for Wine the
        // minimum is 0. The setting stays on the network, so each case sets it anew.
        program.reachability.WaitsAtLeast(c.windows ? platform::fake::kWindowsTickMs : 0);
        std::vector<std::uint32_t> delays;
        Open([&] {
            if (c.sweep) {
                program.lanView.ClickEveryAddress();
            }
            // Made when the dialog is already open, so its ticks are counted from the present
            // time. The other choice is simply 10 ms after the last tick was handled.
            platform::fake::WindowsTimer windowsTimer(program.reachability.Milliseconds());
            const auto next = [&](std::uint32_t now) { return c.windows ? windowsTimer.Next(now) : now + 10; };
            std::uint32_t timerAt = next(program.reachability.Milliseconds());
            std::uint32_t keyAt = program.reachability.Milliseconds() + 1;
            bool pressed = false;
            std::uint32_t pressedAt = 0;
            // A small message loop. Each turn does one thing, in the order of precedence: a socket
            // message, a waiting key, a due timer; if there is none, a millisecond goes by. The
            // handlers move the clock through their reads, so the time is read anew at each turn.
            while (program.lanView.status == kSearching) {
                const std::uint32_t now = program.reachability.Milliseconds();
                if (!pressed && now >= keyAt) {
                    pressed = true;
                    // Records the moment the key was due, not the moment the loop noticed it. A
                    // handler may have been reading in between, and that time is part of the
                    // user's wait.
                    pressedAt = keyAt;
                    keyAt += 23;
                }
                // While a socket message is waiting, the key gets no turn. This is why the dialog
                // has to turn the notices off after a slice: otherwise a flood would shut the
                // input out.
                if (program.lanNetwork.MessageWaiting()) {
                    events().SearchSocket_DataArrival();
                } else if (pressed) {
                    delays.push_back(now - pressedAt);
                    pressed = false;
                } else if (program.lanView.timerMs && now >= timerAt) {
                    events().SearchTimer_Timer();
                    timerAt = next(program.reachability.Milliseconds());
                } else {
                    program.reachability.SetClock(now + 1);
                }
            }
            events().CancelButton_Click();
        });
        // Stops here if hardly any keys were measured, since the slowest of a few would prove
        // nothing and back() needs at least one. After sorting, the last is the slowest and the
        // middle one the median.
        ASSERT_GT(delays.size(), 50u);
        std::sort(delays.begin(), delays.end());
        EXPECT_LE(delays.back(), LanSearch::kSliceMs + 1) << "a slice, and the read under way as it ends";
        std::cout << "[ figures  ] input under a flood, " << c.name << ": median " << delays[delays.size() / 2]
                  << " ms, slowest " << delays.back() << " ms of " << delays.size() << " keys\n";
    }
}

TEST_F(ServersDialogTest, AfterASearchOrAPlayersQueryEndedInAFloodTheNextOnesAnswersAreReadAtTheirMessages) {
    // Flood answers the first search with 2,000 datagrams, and the players'
    // query with its players among 40 datagrams of another sender; each is
    // read in a millisecond. Beta answers everything in 8 ms.
    int asked = 0;
    program.reachability.Serve(NetworkOrder(10, 1, 2, 4), 27015, [&](const Bytes& request) {
        const standin::Script flood = standin::GameServer(
            standin::GameAnswer::Info, {.name = "Flood", .players = 1, .playerList = {{"Fay", 1, 1}}});
        // The fifth byte, 0x55, marks a request for the players. The size is tested first because
        // reading that byte of a shorter datagram would go out of bounds.
        if (request.size() > 4 && request[4] == 0x55) {
            std::vector<FakeAnswer> burst(
                40, {.bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4}, .fromAddress = NetworkOrder(10, 1, 2, 9)});
            // The real answer becomes the eleventh datagram: 10 foreign ones are read before it
            // and 30 remain behind it when the query has what it needs.
            burst.insert(burst.begin() + 10, FakeAnswer{.bytes = flood(request).front().bytes});
            return burst;
        }
        // The search's first request alone is flooded. Later ones get a single datagram, so the
        // search after Refresh is not flooded again.
        return std::vector<FakeAnswer>(++asked == 1 ? 2000 : 1, FakeAnswer{.bytes = flood(request).front().bytes});
    });
    Serve(5, 27015, standin::GameAnswer::Info, {.name = "Beta", .players = 2, .playerList = {{"Bo", 1, 1}}}, 8);
    program.lanNetwork.ReceiveTakes(1);
    Open([&] {
        Pass(100);
        ASSERT_FALSE(program.lanNetwork.Notifying()) << "a flood";
        PassTheSearch();
        ASSERT_EQ(program.lanView.status, "1 server found.") << "Beta's answers wait behind the flood";
        ASSERT_GT(asked, 1) << "the search ended amid the flood";
        // Reads cost nothing from here on, so that Beta's ping is exactly its delay of 8 ms.
        program.lanNetwork.ReceiveTakes(0);
        events().RefreshButton_Click();
        // Were the notices still off from the flooded search, Beta's answer would wait for the
        // timer, and 8 ms are too short for a tick.
        Pass(8);  // no tick of the timer
        EXPECT_EQ(Cells(Column::Server), (Texts{"Flood", "Beta"})) << "Beta read at its message";
        EXPECT_EQ(Cells(Column::Ping)[1], "8 ms");
        PassTheSearch();

        program.lanNetwork.ReceiveTakes(1);
        program.lanView.SelectRow(RowOf("Flood"));
        // The query ends at its answer with datagrams of the burst still unread and the notices
        // off. The next query, Beta's, must start with them on.
        Pass(30);
        ASSERT_EQ(program.lanView.playersStatus, "1 player.") << "the answer read amid the burst";
        program.lanView.SelectRow(RowOf("Beta"));
        Pass(8);  // no tick of the timer
        EXPECT_EQ(program.lanView.playersStatus, "1 player.");
        EXPECT_EQ(program.lanView.playerRows, (std::vector<PlayerTexts>{{"Bo", "1", "0:01"}})) << "read at its message";
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, OkFillsTheJoinFieldsAndTheFocusGoesByThePassword) {
    ServeThree();
    const struct {
        const char* name;
        // The table mixes the OK button and a double click on a row, as both have to take the
        // selected server in the same way.
        std::function<void(ServersDialogEvents&)> ok;
        std::string address;
        std::string port;
        MainField focus;
    } cases[] = {
        {"Alpha", [](ServersDialogEvents& e) { e.OkButton_Click(); }, "10.1.2.4", "27015", MainField::passwordjoin},
        {"gamma", [](ServersDialogEvents& e) { e.ServerList_DblClick(); }, "10.1.2.4", "27017", MainField::Command6},
        {"Beta", [](ServersDialogEvents& e) { e.OkButton_Click(); }, "10.1.2.5", "27015", MainField::Command6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record of focus changes grows over the whole test, so it is emptied to leave the one
        // change of this case.
        program.focus.focused.clear();
        Open([&] {
            PassTheSearch();
            program.lanView.SelectRow(RowOf(c.name));
            c.ok(events());
        });
        EXPECT_FALSE(program.lanView.open);
        EXPECT_EQ(program.iptoconnect.Text(), c.address);
        EXPECT_EQ(program.ipport.Text(), c.port);
        EXPECT_EQ(program.focus.focused, std::vector<MainField>{c.focus});
        // The dialog moves the focus to the password field for a server that wants one, but must
        // not touch what the user typed there.
        EXPECT_EQ(program.passwordjoin.Text(), "secret");
        EXPECT_EQ(program.frame3.Text(), "Join Server");
    }
    // Choosing a server fills fields and does no more: no settings file is written and no program
    // is started.
    for (const char* file : {"GetServer.ini", "SetServer.ini"}) {
        EXPECT_FALSE(program.files.Exists(program.ProgramFile(file))) << file;
    }
    EXPECT_TRUE(program.processes.Started().empty());
}

TEST_F(ServersDialogTest, OkWithoutARowDoesNothingAndCancelOrTheCloseBoxChangeNothing) {
    ServeThree();
    const std::function<void(ServersDialogEvents&)> closes[] = {
        [](ServersDialogEvents& e) { e.CancelButton_Click(); },
        [](ServersDialogEvents& e) { e.ServersDialog_Unload(); },
    };
    for (const auto& close : closes) {
        Open([&] {
            PassTheSearch();
            // OK and a double click with no row selected must leave the dialog open. Then a row is
            // selected before closing, to show that a selection alone changes nothing without OK.
            events().OkButton_Click();
            events().ServerList_DblClick();
            EXPECT_TRUE(program.lanView.open);
            program.lanView.SelectRow(0);
            close(events());
        });
        EXPECT_EQ(program.iptoconnect.Text(), "10.9.9.9");
        EXPECT_EQ(program.ipport.Text(), "27015");
        EXPECT_TRUE(program.focus.focused.empty());
    }
}

TEST_F(ServersDialogTest, TheSocketEndsWithTheDialogOnEveryPath) {
    ServeThree();
    const std::function<void(ServersDialogEvents&)> closes[] = {
        [](ServersDialogEvents& e) { e.CancelButton_Click(); },
        [](ServersDialogEvents& e) { e.ServersDialog_Unload(); },
        [&](ServersDialogEvents& e) {
            program.lanView.SelectRow(0);
            e.OkButton_Click();
        },
    };
    for (const auto& close : closes) {
        Open([&] {
            Pass(50);  // while the search runs
            EXPECT_EQ(program.lanNetwork.OpenSockets(), 1);
            close(events());
        });
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 0);
        // Events can still reach the dialog after it has closed. They must not send anything, so
        // the count of datagrams is compared before and after them.
        const std::size_t sent = program.reachability.Sent().size();
        events().SearchSocket_DataArrival();  // a message still in the queue
        events().SearchTimer_Timer();
        EXPECT_EQ(program.reachability.Sent().size(), sent);
    }
}

TEST_F(ServersDialogTest, RefreshEmptiesTheListAndSearchesAgainInTheOrderChosen) {
    ServeThree();
    Open([&] {
        PassTheSearch();
        events().ServerList_ColumnClick(Column::Server);
        EXPECT_EQ(Cells(Column::Server), (Texts{"Alpha", "Beta", "gamma"}));
        // A new script for the same address and port takes the place of the old one, so gamma
        // stays silent from the next search on.
        program.reachability.Serve(NetworkOrder(10, 1, 2, 4), 27017, [](const Bytes&) {
            return std::vector<FakeAnswer>{};  // gamma has stopped
        });
        // Counts how often the view was emptied. The rows alone could not show it, as Beta's
        // answer has filled the list again by the time they can be read.
        const int clears = program.lanView.clears;
        events().RefreshButton_Click();
        EXPECT_EQ(program.lanView.clears, clears + 1);
        EXPECT_EQ(program.lanView.arrow, std::make_pair(Column::Server, false)) << "the arrow stays";
        EXPECT_EQ(Cells(Column::Server), Texts{"Beta"}) << "emptied, then the first answer";
        EXPECT_EQ(program.lanView.status, kSearching);
        EXPECT_TRUE(program.lanView.timerMs.has_value());
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 1);
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Server), (Texts{"Alpha", "Beta"}));
        EXPECT_EQ(program.lanView.status, "2 servers found.");

        // Silences both of host 4's servers, then Beta on host 5, so that the next search ends
        // with nobody and shows the text for an empty result instead of a count.
        for (const int port : {27015, 27017}) {
            program.reachability.Serve(NetworkOrder(10, 1, 2, 4), static_cast<std::uint16_t>(port),
                                       [](const Bytes&) { return std::vector<FakeAnswer>{}; });
        }
        program.reachability.Serve(NetworkOrder(10, 1, 2, 5), 27015,
                                   [](const Bytes&) { return std::vector<FakeAnswer>{}; });
        events().RefreshButton_Click();
        PassTheSearch();
        EXPECT_TRUE(program.lanView.rows.empty());
        EXPECT_EQ(program.lanView.status, kNoServer);
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, AColumnSortsRisingThenFallingAndKeepsTheSelection) {
    ServeThree();
    // A fourth server whose values separate number order from text order: as text, "12/12" would
    // come before "3/16" and "7/20".
    Serve(6, 27020, standin::GameAnswer::Info, {.name = "delta", .map = "AIM_map", .players = 12, .limit = 12}, 9);
    Open([&] {
        PassTheSearch();
        program.lanView.SelectRow(RowOf("Beta"));
        EXPECT_FALSE(program.lanView.arrow.has_value()) << "no arrow in the first order";
        const struct {
            Column column;
            // The column that is compared, which differs from the clicked one for the password.
            // Its cells are empty for three servers, so only the names can show how the ties were
            // settled.
            Column shown;
            Texts texts;
            bool falling;
        } clicks[] = {
            {Column::Server, Column::Server, {"Alpha", "Beta", "delta", "gamma"}, false},
            {Column::Server, Column::Server, {"gamma", "delta", "Beta", "Alpha"}, true},
            {Column::Server, Column::Server, {"Alpha", "Beta", "delta", "gamma"}, false},  // rising again
            {Column::Map, Column::Map, {"AIM_map", "cs_office", "de_aztec", "de_dust"}, false},
            {Column::Players, Column::Players, {"0/12", "3/16", "7/20", "12/12"}, false},
            {Column::Players, Column::Players, {"12/12", "7/20", "3/16", "0/12"}, true},
            {Column::Password, Column::Server, {"Beta", "gamma", "delta", "Alpha"}, false},  // ties by ping, then name
            {Column::Address,
             Column::Address,
             {"10.1.2.4:27015", "10.1.2.4:27017", "10.1.2.5:27015", "10.1.2.6:27020"},
             false},
            {Column::Ping, Column::Ping, {"3 ms", "3 ms", "9 ms", "20 ms"}, false},
            {Column::Ping, Column::Ping, {"20 ms", "9 ms", "3 ms", "3 ms"}, true},
        };
        for (const auto& click : clicks) {
            SCOPED_TRACE(static_cast<int>(click.column));
            events().ServerList_ColumnClick(click.column);
            EXPECT_EQ(Cells(click.shown), click.texts);
            EXPECT_EQ(program.lanView.arrow, std::make_pair(click.column, click.falling));
            // Must stop the test here: a selection of -1, converted to an unsigned index on the
            // next line, would read far outside the rows.
            ASSERT_GE(program.lanView.selected, 0);
            EXPECT_EQ(program.lanView.rows[static_cast<std::size_t>(program.lanView.selected)][0], "Beta");
        }
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, EachOpeningStartsInTheOrderByPingThenName) {
    ServeThree();
    const Texts byPing{"Beta", "gamma", "Alpha"};
    Open([&] {
        PassTheSearch();
        // Two clicks leave the list falling by name, an order that differs from the first one in
        // every place, so a leftover of it would be seen in the next opening.
        events().ServerList_ColumnClick(Column::Server);
        events().ServerList_ColumnClick(Column::Server);
        EXPECT_EQ(Cells(Column::Server), (Texts{"gamma", "Beta", "Alpha"}));
        events().CancelButton_Click();
    });
    Open([&] {
        EXPECT_FALSE(program.lanView.arrow.has_value());
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Server), byPing);
        EXPECT_FALSE(program.lanView.arrow.has_value());
        // This opening ends with OK after a click on another column. The third opening shows that
        // leaving by OK resets the order just as Cancel does.
        events().ServerList_ColumnClick(Column::Map);
        program.lanView.SelectRow(0);
        events().OkButton_Click();
    });
    Open([&] {
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Server), byPing) << "after OK too";
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, ALaterOpeningClosedWithoutOkLeavesTheFieldsAsTheyAre) {
    ServeThree();
    Open([&] {
        PassTheSearch();
        program.lanView.SelectRow(RowOf("Alpha"));
        events().OkButton_Click();
    });
    ASSERT_EQ(program.iptoconnect.Text(), "10.1.2.4");
    program.iptoconnect.SetText("10.9.9.9");
    program.ipport.SetText("27016");
    program.focus.focused.clear();
    const std::function<void(ServersDialogEvents&)> closes[] = {
        [](ServersDialogEvents& e) { e.CancelButton_Click(); },
        [](ServersDialogEvents& e) { e.ServersDialog_Unload(); },
        [](ServersDialogEvents& e) { e.OkButton_Click(); },  // no row chosen in this opening
    };
    for (const auto& close : closes) {
        Open([&] {
            PassTheSearch();
            close(events());
            // OK without a row leaves the dialog open, so the test closes it here. After the other
            // two ways it is closed already.
            if (program.lanView.open) {
                events().CancelButton_Click();
            }
        });
        EXPECT_EQ(program.iptoconnect.Text(), "10.9.9.9");
        EXPECT_EQ(program.ipport.Text(), "27016");
        EXPECT_TRUE(program.focus.focused.empty());
    }
}

TEST_F(ServersDialogTest, TheSelectionFollowsItsRowWhenANewerAnswerMovesIt) {
    // Near answers the first round at once and the second late; Middle and
    // Far keep their pings.
    int asked = 0;
    const standin::Script near = standin::GameServer(standin::GameAnswer::Info, {.name = "Near"});
    program.reachability.Serve(NetworkOrder(10, 1, 2, 7), 27015, [&, near](const Bytes& request) {
        // The newer ping replaces the older one even when it is worse: Near goes from 2 ms to 30
        // ms, behind Middle at 10 and Far at 20.
        return std::vector<FakeAnswer>{{.bytes = near(request).front().bytes, .delayMs = ++asked == 1 ? 2u : 30u}};
    });
    Serve(8, 27015, standin::GameAnswer::Info, {.name = "Middle"}, 10);
    Serve(9, 27015, standin::GameAnswer::Info, {.name = "Far"}, 20);
    const struct {
        const char* selected;
        Texts after;
    } cases[] = {
        {"Near", {"Middle", "Far", "Near"}},    // the selected row moves down past the others
        {"Middle", {"Middle", "Far", "Near"}},  // a row moves down past the selected one
        {"Far", {"Middle", "Far", "Near"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        // Each opening is a new search, and its first request must be the quick one again.
        asked = 0;
        Open([&] {
            // The 100 ms end before the second round, so the first order can be checked and a row
            // selected while the search still runs.
            Pass(100);
            ASSERT_EQ(Cells(Column::Server), (Texts{"Near", "Middle", "Far"}));
            program.lanView.SelectRow(RowOf(c.selected));
            PassTheSearch();
            EXPECT_EQ(Cells(Column::Server), c.after);
            // The index has to change with the row. For Near it goes from 0 to 2; for Middle from
            // 1 to 0, though Middle itself was not moved.
            EXPECT_EQ(program.lanView.selected, RowOf(c.selected));
            events().CancelButton_Click();
        });
    }
}

TEST_F(ServersDialogTest, ServersAlikeInNameAndPingKeepTheirOrderBySenderInEveryRound) {
    // Both answer the first round; only the first of them the second, and
    // its newer answer must not move it behind its twin.
    Serve(4, 27015, standin::GameAnswer::Info, {.name = "Twin"}, 4);
    int asked = 0;
    const standin::Script twin = standin::GameServer(standin::GameAnswer::Info, {.name = "Twin"});
    program.reachability.Serve(NetworkOrder(10, 1, 2, 5), 27015, [&, twin](const Bytes& request) {
        // In the second round this server says nothing. Its row and its ping of 4 ms from the
        // first round must stay.
        return ++asked == 1 ? std::vector<FakeAnswer>{{.bytes = twin(request).front().bytes, .delayMs = 4}}
                            : std::vector<FakeAnswer>{};
    });
    // With name and ping equal, the address decides, host 4 before host 5. The order in which the
    // answers came, or were renewed, must not matter.
    const Texts bySender{"10.1.2.4:27015", "10.1.2.5:27015"};
    Open([&] {
        Pass(100);
        EXPECT_EQ(Cells(Column::Address), bySender) << "after the first round";
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Address), bySender) << "after the second";
        EXPECT_EQ(Cells(Column::Ping), (Texts{"4 ms", "4 ms"}));
        events().ServerList_ColumnClick(Column::Server);
        EXPECT_EQ(Cells(Column::Address), bySender) << "sorted by name";
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, AtMostTheMostServersAreListed) {
    // A wider network than in the other tests, because 300 servers do not fit into the 254 host
    // addresses of a /24.
    program.lanNetwork.adapters = {{NetworkOrder(10, 1, 2, 3), 16}};
    for (int i = 0; i < 300; ++i) {
        program.reachability.Serve(
            NetworkOrder(10, 1, static_cast<std::uint8_t>(3 + i / 200), static_cast<std::uint8_t>(1 + i % 200)), 27015,
            [](const Bytes& request) {
                return std::vector<FakeAnswer>{
                    {.bytes = standin::GameServer(standin::GameAnswer::Info)(request).front().bytes}};
            });
    }
    Open([&] {
        PassTheSearch();
        EXPECT_EQ(program.lanView.rows.size(), 256u);
        EXPECT_EQ(program.lanView.status, "256 servers found.");
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, ASocketThatCannotBeOpenedIsReportedInTheStatusText) {
    program.reachability.FailSockets();
    Open([&] {
        EXPECT_EQ(program.lanView.status, kNoSocket);
        EXPECT_FALSE(program.lanView.timerMs.has_value());
        // Refresh tries again and meets the same failure. It must show the text again and neither
        // leave a timer running nor open a message box.
        events().RefreshButton_Click();
        EXPECT_EQ(program.lanView.status, kNoSocket);
        events().CancelButton_Click();
    });
    EXPECT_TRUE(program.dialogs.Shown().empty());
    EXPECT_TRUE(program.reachability.Sent().empty());
}

// The datagrams sent to 10.1.2.x itself, not to a broadcast address.
std::size_t SentToHosts(const platform::fake::FakeReachability& network) {
    return static_cast<std::size_t>(std::count_if(network.Sent().begin(), network.Sent().end(), [](const auto& sent) {
        return (sent.address & NetworkOrder(255, 255, 255, 0)) == NetworkOrder(10, 1, 2, 0) &&
               sent.address != NetworkOrder(10, 1, 2, 255);
    }));
}

TEST_F(ServersDialogTest, TheCheckBoxStartsASearchThatAlsoAsksEveryHostAndIsClearAtTheNextOpening) {
    const standin::Script script = standin::GameServer(standin::GameAnswer::Info, {.name = "Bound"});
    program.reachability.Serve(NetworkOrder(10, 1, 2, 9), 27015, [script](const Bytes& request) {
        return std::vector<FakeAnswer>{{.bytes = script(request).front().bytes, .delayMs = 2}};
    });
    program.reachability.BindsOne(NetworkOrder(10, 1, 2, 9), 27015);
    Serve(5, 27015, standin::GameAnswer::Info, {.name = "Beta"}, 3);
    Open([&] {
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Server), Texts{"Beta"}) << "no broadcast reaches a server bound to its address";
        // Beta answers with its info at once. A server that challenged would be sent a datagram of
        // its own, and the count would not be 0.
        EXPECT_EQ(SentToHosts(program.reachability), 0u);
        events().ServerList_ColumnClick(Column::Server);
        program.lanView.ClickEveryAddress();
        EXPECT_EQ(program.lanView.status, kSearching) << "a new search at once";
        // With the box ticked the search holds a second socket. The one of the search before has
        // been closed, or there would be three.
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 2);
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Server), (Texts{"Beta", "Bound"})) << "by name, the order chosen";
        EXPECT_EQ(program.lanView.status, "2 servers found.");
        // 253 hosts on port 27015, then the 251 that did not answer on six ports.
        EXPECT_EQ(SentToHosts(program.reachability), 253u + 251 * 6);
        events().RefreshButton_Click();
        PassTheSearch();
        EXPECT_EQ(SentToHosts(program.reachability), 2 * (253u + 251 * 6)) << "every search while it is ticked";
        // The second click clears the box and starts a search at once. Bound disappears again and
        // the count of datagrams to hosts stands still.
        program.lanView.ClickEveryAddress();
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Server), Texts{"Beta"});
        EXPECT_EQ(SentToHosts(program.reachability), 2 * (253u + 251 * 6));
        program.lanView.ClickEveryAddress();  // ticked as the dialog closes
        events().CancelButton_Click();
    });
    const std::size_t before = SentToHosts(program.reachability);
    Open([&] {
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Server), Texts{"Beta"}) << "clear again";
        EXPECT_EQ(SentToHosts(program.reachability), before);
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, WithTheBoxTickedAServerBoundToItsAddressOnPort27016IsListedAtEverySearch) {
    // Round 1 asks port 27015 only: round 2 finds it, at each search, since
    // the hosts that answered the search before are forgotten.
    const standin::Script script = standin::GameServer(standin::GameAnswer::Info, {.name = "Bound"});
    program.reachability.Serve(NetworkOrder(10, 1, 2, 9), 27016, [script](const Bytes& request) {
        return std::vector<FakeAnswer>{{.bytes = script(request).front().bytes, .delayMs = 2}};
    });
    program.reachability.BindsOne(NetworkOrder(10, 1, 2, 9), 27016);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening == 0 ? "the first opening" : "a later opening");
        Open([&] {
            // Ticked anew in each opening, since the dialog opens with the box clear.
            program.lanView.ClickEveryAddress();
            PassTheSearch();
            EXPECT_EQ(Cells(Column::Address), Texts{"10.1.2.9:27016"});
            // Hosts that have answered are left out of the later rounds. If host 9 were still
            // remembered from the search before, port 27016 would not be asked in round 2 and the
            // list would stay empty.
            events().RefreshButton_Click();
            PassTheSearch();
            EXPECT_EQ(Cells(Column::Address), Texts{"10.1.2.9:27016"}) << "after Refresh";
            EXPECT_EQ(program.lanView.status, "1 server found.");
            events().CancelButton_Click();
        });
    }
}

// The players' requests sent to `host`:`port` so far.
int PlayersRequests(const FakeProgram& program, std::uint8_t host, std::uint16_t port) {
    return static_cast<int>(
        std::count_if(program.reachability.Sent().begin(), program.reachability.Sent().end(), [&](const auto& sent) {
            return sent.address == NetworkOrder(10, 1, 2, host) && sent.port == port && sent.bytes.size() > 4 &&
                   sent.bytes[4] == 0x55;
        }));
}

// Six players of whom five are shown: the one without a name is left out, although the server
// counts it. The times test the format: 754.9 seconds become 12:34 with the fraction cut off, and
// 3723 become 1:02:03.
const std::vector<standin::PlayerDetails> kBetasPlayers{{"bob", 3, 100},   {"", 9, 9},           {"Al", 3, 100},
                                                        {"Cy", 3, 754.9f}, {"D\xC3\xA9", 10, 5}, {"Eve", -3, 3723}};
// The first order is by score falling, then by time falling, then by name. Three players have a
// score of 3: Cy comes first with the longest time, and Al and bob, equal in both, go by name.
const std::vector<PlayerTexts> kBetasRows{{"D\xC3\xA9", "10", "0:05"},
                                          {"Cy", "3", "12:34"},
                                          {"Al", "3", "1:40"},
                                          {"bob", "3", "1:40"},
                                          {"Eve", "-3", "1:02:03"}};

struct LanPlayersTest : ServersDialogTest {
    // Beta lists its players at once, Alpha after a challenge, gamma has none and Delta says nothing.
    LanPlayersTest() {
        // The base class has set up the network by now. Between them the four servers cover the
        // ways a query for players can go: an answer at once, a challenge first, no need to ask,
        // and silence.
        Serve(4, 27015, standin::GameAnswer::Challenge,
              {.name = "Alpha",
               .players = 1,
               .playerList = {{"Ann", 1, 60}},
               .playersAnswer = standin::PlayersAnswer::Challenge},
              20);
        Serve(4, 27017, standin::GameAnswer::Info, {.name = "gamma", .players = 0}, 3);
        Serve(5, 27015, standin::GameAnswer::Old, {.name = "Beta", .players = 7, .playerList = kBetasPlayers}, 3);
        Serve(6, 27015, standin::GameAnswer::Info,
              {.name = "Delta", .players = 2, .playersAnswer = standin::PlayersAnswer::Silent}, 3);
    }
    void Select(const std::string& name) { program.lanView.SelectRow(RowOf(name)); }
    // Both this and Players() return references into the view, so each call shows its present
    // state and not a copy from an earlier moment.
    const std::string& State() const { return program.lanView.playersStatus; }
    const std::vector<PlayerTexts>& Players() const { return program.lanView.playerRows; }
};

TEST_F(LanPlayersTest, TheSelectedServersPlayersAreListedInOrderAndAColumnSortsThem) {
    Open([&] {
        EXPECT_EQ(State(), "Choose a server to see who is playing.");
        PassTheSearch();
        EXPECT_EQ(State(), "Choose a server to see who is playing.");
        Select("Beta");
        EXPECT_EQ(State(), "Asking for the players...");
        // back() on an empty list is undefined, so the test must stop here if nothing has been
        // sent.
        ASSERT_FALSE(program.reachability.Sent().empty());
        EXPECT_EQ(program.reachability.Sent().back(),
                  (platform::fake::SentDatagram{
                      NetworkOrder(10, 1, 2, 5), 27015, {0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0xFF}}));
        EXPECT_TRUE(program.lanView.timerMs.has_value()) << "the timer ticks for the players after the search";
        // Beta answers after 3 ms. With the answer the query is over, so its timer stops and its
        // socket is closed at once, not when the dialog closes.
        Pass(3);
        EXPECT_EQ(Players(), kBetasRows);
        // The text counts the rows shown. Beta's info answer claimed 7 players, and that number
        // must not be used here.
        EXPECT_EQ(State(), "5 players.");
        EXPECT_FALSE(program.lanView.timerMs.has_value());
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 0);

        events().PlayerList_ColumnClick(PlayerColumn::Player);
        EXPECT_EQ(Players()[0][0], "Al");
        events().PlayerList_ColumnClick(PlayerColumn::Player);
        // Falling by name puts Eve before bob, so upper and lower case are treated alike; by plain
        // byte values the lower-case bob would be first.
        EXPECT_EQ(Players()[0][0], "Eve");
        events().PlayerList_ColumnClick(PlayerColumn::Time);
        EXPECT_EQ(Players()[0][0], "D\xC3\xA9");

        const int sent = static_cast<int>(program.reachability.Sent().size());
        // The info answer already says that nobody plays, so the count of datagrams must stay the
        // same.
        Select("gamma");  // 0 players: not asked
        EXPECT_EQ(State(), "Nobody is playing.");
        EXPECT_TRUE(Players().empty());
        EXPECT_EQ(static_cast<int>(program.reachability.Sent().size()), sent);

        Select("Beta");
        Pass(3);
        // The order by time, rising, was chosen before gamma was selected. It holds for the next
        // server's players: 0:05 at the top and 1:02:03 at the bottom.
        EXPECT_EQ(Players()[0][0], "D\xC3\xA9") << "the column chosen holds";
        EXPECT_EQ(Players()[4][0], "Eve");
        program.lanView.SelectRow(-1);
        EXPECT_EQ(State(), "Choose a server to see who is playing.");
        EXPECT_TRUE(Players().empty());
        events().CancelButton_Click();
    });
    Open([&] {
        PassTheSearch();
        Select("Beta");
        Pass(3);
        EXPECT_EQ(Players(), kBetasRows) << "the order by default again";
        events().CancelButton_Click();
    });
}

TEST_F(LanPlayersTest, AChallengeIsAnsweredWithItsBytes) {
    Open([&] {
        PassTheSearch();
        Select("Alpha");
        // One millisecond short of Alpha's delay, so the challenge has not arrived and the first
        // request is still alone. The next millisecond brings the challenge and, at once, the
        // second request.
        Pass(19);
        EXPECT_EQ(PlayersRequests(program, 4, 27015), 1);
        Pass(1);
        // The challenge takes the place of the four 0xFF bytes, so the request stays 9 bytes long.
        // In the info request the challenge is appended instead.
        EXPECT_EQ(program.reachability.Sent().back().bytes,
                  (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0x4B, 0x00, 0xFF, 0x13}));
        EXPECT_EQ(State(), "Asking for the players...");
        Pass(20);
        EXPECT_EQ(Players(), (std::vector<PlayerTexts>{{"Ann", "1", "1:00"}}));
        EXPECT_EQ(State(), "1 player.");
        EXPECT_EQ(PlayersRequests(program, 4, 27015), 2);
        events().CancelButton_Click();
    });
}

// Each selection's query starts afresh: without the earlier server's
// challenge, with its own resend at 300 ms and its own two challenges.
TEST_F(LanPlayersTest, EachSelectionAsksAfreshWhateverTheServersBeforeDid) {
    for (const std::uint8_t host : {std::uint8_t{7}, std::uint8_t{8}}) {
        // Two more servers that challenge. With Alpha there are three, one more than the two
        // challenges a single query answers.
        Serve(host, 27015, standin::GameAnswer::Info,
              {.name = "Challenging " + std::to_string(host),
               .players = 1,
               .playerList = {{"Host" + std::to_string(host), 2, 30}},
               .playersAnswer = standin::PlayersAnswer::Challenge},
              3);
    }
    Serve(9, 27015, standin::GameAnswer::Info,
          {.name = "Echo", .players = 2, .playersAnswer = standin::PlayersAnswer::Silent}, 3);
    const Bytes plainRequest{0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0xFF};
    Open([&] {
        PassTheSearch();
        Select("Alpha");  // a challenge, answered
        Pass(50);
        ASSERT_EQ(State(), "1 player.");
        Select("Beta");
        // Alpha's challenge was the last one used. The plain request shows that it was not carried
        // over to another server.
        EXPECT_EQ(program.reachability.Sent().back(),
                  (platform::fake::SentDatagram{NetworkOrder(10, 1, 2, 5), 27015, plainRequest}))
            << "not Alpha's challenge";
        Pass(10);
        EXPECT_EQ(State(), "5 players.");

        Select("Delta");  // silent: asked again at 300 ms
        Pass(400);
        ASSERT_EQ(PlayersRequests(program, 6, 27015), 2);
        Select("Echo");
        // Delta's query had already been running for 400 ms and had sent its repeat. Echo's
        // request must be repeated 300 ms after its own start: not yet at 299, then at 300.
        Pass(299);
        EXPECT_EQ(PlayersRequests(program, 9, 27015), 1);
        Pass(1);
        EXPECT_EQ(PlayersRequests(program, 9, 27015), 2) << "at 300 ms after Delta's wait too";

        Select("Challenging 7");  // with Alpha, the second server that challenges
        Pass(50);
        ASSERT_EQ(State(), "1 player.");
        // Alpha and Challenging 7 have used two challenges between them. A count shared by all
        // queries would leave this server's challenge unanswered and the request count at 1.
        Select("Challenging 8");
        Pass(50);
        EXPECT_EQ(PlayersRequests(program, 8, 27015), 2) << "its challenge answered";
        EXPECT_EQ(State(), "1 player.");
        EXPECT_EQ(Players(), (std::vector<PlayerTexts>{{"Host8", "2", "0:30"}}));
        events().CancelButton_Click();
    });
}

TEST_F(LanPlayersTest, AtMostTwoChallengesAreAnsweredAndTheRequestIsSentOnceMoreAt300Ms) {
    int asked = 0;
    program.reachability.Serve(NetworkOrder(10, 1, 2, 5), 27015, [&](const Bytes& request) {
        if (request.size() > 4 && request[4] == 0x55) {
            // Fills the challenge with its own number, so the bytes of a later request tell which
            // challenge it answers.
            const auto n = static_cast<std::uint8_t>(++asked);
            return std::vector<FakeAnswer>{{.bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x41, n, n, n, n}, .delayMs = 10}};
        }
        return std::vector<FakeAnswer>{
            {.bytes = standin::GameServer(standin::GameAnswer::Info)(request).front().bytes}};
    });
    Open([&] {
        PassTheSearch();
        const int before = PlayersRequests(program, 5, 27015);
        program.lanView.SelectRow(0);
        Pass(100);
        EXPECT_EQ(PlayersRequests(program, 5, 27015) - before, 3) << "the request and two challenges answered";
        // The plain request brings challenge 1, the request with 1 brings challenge 2, and the
        // request with 2 brings challenge 3, which gets no answer. That makes three requests, the
        // last with the bytes of challenge 2.
        EXPECT_EQ(program.reachability.Sent().back().bytes, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x55, 2, 2, 2, 2}));
        // 100 + 199 = 299 ms since the selection. The steps that follow reach 300 for the repeat,
        // 999 for the last moment of waiting and 1000 for the giving up.
        Pass(199);
        EXPECT_EQ(PlayersRequests(program, 5, 27015) - before, 3);
        Pass(1);
        EXPECT_EQ(PlayersRequests(program, 5, 27015) - before, 4) << "at 300 ms, with the latest challenge";
        EXPECT_EQ(program.reachability.Sent().back().bytes, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x55, 2, 2, 2, 2}));
        Pass(699);
        EXPECT_EQ(PlayersRequests(program, 5, 27015) - before, 4) << "once";
        EXPECT_EQ(State(), "Asking for the players...");
        Pass(1);
        EXPECT_EQ(State(), "The server did not list its players.");
        EXPECT_FALSE(program.lanView.timerMs.has_value());
        events().CancelButton_Click();
    });
    EXPECT_EQ(program.lanNetwork.OpenSockets(), 0);
}

TEST_F(LanPlayersTest, ASilentServerIsGivenUpAt1000MsAndALateAnswerIsStillShown) {
    const struct {
        const char* name;
        std::uint32_t delayMs;
        // Left empty, these two keep the server's own address and port, so each of the foreign
        // rows differs from the server in one thing.
        std::optional<std::uint32_t> fromAddress;
        std::optional<std::uint16_t> fromPort;
        const char* state;  // at 1,300 ms
    } cases[] = {
        {"late", 1200, std::nullopt, std::nullopt, "1 player."},
        {"from another port", 5, std::nullopt, std::uint16_t{27016}, "The server did not list its players."},
        {"from another address", 5, NetworkOrder(10, 1, 2, 9), std::nullopt, "The server did not list its players."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        program.reachability.Serve(NetworkOrder(10, 1, 2, 5), 27015, [&](const Bytes& request) {
            if (request.size() > 4 && request[4] == 0x55) {
                return std::vector<FakeAnswer>{
                    {.bytes = standin::GameServer(standin::GameAnswer::Info, {.playerList = {{"Late", 1, 1}}})(request)
                                  .front()
                                  .bytes,
                     .delayMs = c.delayMs,
                     .fromAddress = c.fromAddress,
                     .fromPort = c.fromPort}};
            }
            return std::vector<FakeAnswer>{
                {.bytes = standin::GameServer(standin::GameAnswer::Info)(request).front().bytes}};
        });
        Open([&] {
            PassTheSearch();
            Select("Stand-in Server");
            // The waiting ends at exactly 1000 ms. The late answer comes at 1200, and at 1300 it
            // has replaced the text of the giving up, so the socket must have stayed open and been
            // heard until then.
            Pass(999);
            EXPECT_EQ(State(), "Asking for the players...");
            Pass(1);
            EXPECT_EQ(State(), "The server did not list its players.");
            Pass(300);
            EXPECT_EQ(State(), c.state);
            events().CancelButton_Click();
        });
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 0);
    }
}

// The players' answer of the stand-in server, "Late" playing.
Bytes LatePlayers(const Bytes& request) {
    return standin::GameServer(standin::GameAnswer::Info, {.playerList = {{"Late", 1, 1}}})(request).front().bytes;
}

// The size comes first, as a shorter datagram has no fifth byte to look at.
bool IsPlayersRequest(const Bytes& request) { return request.size() > 4 && request[4] == 0x55; }

TEST_F(LanPlayersTest, ALateAnswerBehindABurstAfterTheGiveUpIsReadAndTheGiveUpReportedOnce) {
    // 1,100 ms after the request, 40 datagrams of another sender reach the
    // players' socket at once, the server's answer behind them; each takes
    // a millisecond to read.
    program.reachability.Serve(NetworkOrder(10, 1, 2, 5), 27015, [](const Bytes& request) {
        if (!IsPlayersRequest(request)) {
            return std::vector<FakeAnswer>{
                {.bytes = standin::GameServer(standin::GameAnswer::Info)(request).front().bytes}};
        }
        std::vector<FakeAnswer> burst(40, {.bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4},
                                           .delayMs = 1100,
                                           .fromAddress = NetworkOrder(10, 1, 2, 9)});
        burst.push_back({.bytes = LatePlayers(request), .delayMs = 1100});
        return burst;
    });
    Open([&] {
        PassTheSearch();
        // Set after the search, so that only the reads of the players' query cost time.
        program.lanNetwork.ReceiveTakes(1);
        // Empties the history of texts, so that the comparison at the end starts with this
        // selection's first one.
        program.lanView.playersStatuses.clear();
        Select("Stand-in Server");
        Pass(1000);
        EXPECT_EQ(State(), "The server did not list its players.");
        // After giving up there is no deadline left. The socket's message alone has to wake the
        // dialog when a late answer comes, so the timer can rest.
        EXPECT_FALSE(program.lanView.timerMs.has_value()) << "nothing waits for the clock";
        Pass(100);  // the burst arrives, and its first slice is read
        ASSERT_FALSE(program.lanNetwork.Notifying()) << "a slice left datagrams waiting";
        EXPECT_TRUE(program.lanView.timerMs.has_value()) << "the timer reads on";
        // The answer lies behind 40 foreign datagrams, more than one slice reads. The timer has to
        // be started again for the rest and to stop when the answer is found.
        Pass(200);
        EXPECT_EQ(Players(), (std::vector<PlayerTexts>{{"Late", "1", "0:01"}}));
        // The ticks that read the rest come after the 1000 ms as well. Each could report the
        // giving up again, so the whole list of texts is compared and not just the last one.
        EXPECT_EQ(program.lanView.playersStatuses,
                  (Texts{"Asking for the players...", "The server did not list its players.", "1 player."}))
            << "the give-up once";
        EXPECT_FALSE(program.lanView.timerMs.has_value());
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 0);
        events().CancelButton_Click();
    });
}

TEST_F(LanPlayersTest, NoSequenceOfEventsLeavesASocketsDatagramsUnreadWithoutTheTimer) {
    // Bursty floods the search with info answers and sends its players
    // behind a burst of another sender's datagrams, each time at another
    // moment: before the give-up, after it, after the resend. It is on the
    // local network and, for "Saved Servers", at a preset's address.
    const std::uint32_t delays[] = {3, 40, 290, 700, 1100, 1400};
    int asked = 0;
    const platform::fake::FakeServer server = [&](const Bytes& request) {
        // Goes through the six delays in turn, over all requests, so searches and players' queries
        // meet different ones each time.
        const std::uint32_t delayMs = delays[static_cast<std::size_t>(asked++) % std::size(delays)];
        const standin::Script bursty = standin::GameServer(standin::GameAnswer::Info, {.name = "Bursty", .players = 2});
        if (!IsPlayersRequest(request)) {
            // The remainder keeps the info answers within the first 50 ms of a request: 290
            // becomes 40, and 700 becomes 0.
            return std::vector<FakeAnswer>(20, {.bytes = bursty(request).front().bytes, .delayMs = delayMs % 50});
        }
        std::vector<FakeAnswer> burst(30, {.bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4},
                                           .delayMs = delayMs,
                                           .fromAddress = NetworkOrder(10, 1, 2, 9)});
        burst.push_back({.bytes = LatePlayers(request), .delayMs = delayMs});
        return burst;
    };
    program.reachability.Serve(NetworkOrder(10, 1, 2, 7), 27015, server);
    program.reachability.Serve(NetworkOrder(198, 18, 0, 7), 27015, server);
    // Two saved servers: the first is Bursty at its other address, the second has no script and
    // stays silent.
    program.files.AddFile(program.ProgramFile("GetServer.ini"),
                          "[1]\r\ndetail2=198.18.0.7\r\ndetail3=27015\r\ndetail5=Bursty's\r\n"
                          "[2]\r\ndetail2=198.18.0.8\r\ndetail3=27015\r\ndetail5=Nobody's\r\n");
    program.lanNetwork.ReceiveTakes(1);
    // A fixed start value, so a failure at some step can be repeated exactly.
    std::mt19937 random(27);  // the same sequence at every run
    int off = 0;              // the steps after which a socket's messages were off
    // The rule under test: when the notices are off, or a datagram waits with no message to
    // announce it, nothing but the timer can bring the dialog to read on, so it must be running.
    const auto check = [&](int step) {
        const bool unread = program.lanNetwork.DatagramWaiting() && !program.lanNetwork.MessageWaiting();
        off += program.lanNetwork.Notifying() ? 0 : 1;
        if (!program.lanNetwork.Notifying() || unread) {
            ASSERT_TRUE(program.lanView.timerMs.has_value())
                << "a socket's messages off or its datagrams untold, at step " << step << ", "
                << program.reachability.Milliseconds() << " ms";
        }
    };
    for (int opening = 0; opening < 6; ++opening) {
        SCOPED_TRACE(opening % 2 == 0 ? "LAN Servers" : "Saved Servers");
        SCOPED_TRACE(opening);
        // Sets the function directly instead of calling Open(), because the openings alternate
        // between two menu items.
        program.lanView.whileOpen = [&] {
            for (int step = 0; step < 150; ++step) {
                // Of ten draws, five let 1 to 1200 ms go by, three move the selection, one
                // refreshes and one clicks the check box.
                switch (random() % 10) {
                case 0:
                case 1:
                case 2:
                case 3:
                case 4:
                    Pass(1 + static_cast<std::uint32_t>(random() % 1200));
                    break;
                case 5:
                case 6:
                case 7:
                    // Gives -1 to the last row, so no selection is among the choices; with an
                    // empty list -1 is the only one.
                    program.lanView.SelectRow(static_cast<int>(random() % (program.lanView.rows.size() + 1)) - 1);
                    break;
                case 8:
                    events().RefreshButton_Click();
                    break;
                default:
                    program.lanView.ClickEveryAddress();
                    break;
                }
                check(step);
                // A fatal check inside the lambda leaves just the lambda. The loop has to look for
                // the failure itself, or each later step would report it again.
                if (::testing::Test::HasFatalFailure()) {
                    break;
                }
            }
            events().CancelButton_Click();
        };
        if (opening % 2 == 0) {
            program.main.findlanmenu_Click();
        } else {
            program.main.savedmenu_Click();
        }
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 0) << "every socket ends with the dialog";
    }
    // These two keep the test from passing for nothing: the servers must have been asked often,
    // and the notices must really have been off after some steps.
    EXPECT_GT(asked, 100) << "the bursts came";
    EXPECT_GT(off, 20) << "and turned the messages off";
}

TEST_F(LanPlayersTest, AfterTheSelectionMovesTheEarlierServersAnswerIsDropped) {
    program.reachability.Serve(NetworkOrder(10, 1, 2, 5), 27015, [](const Bytes& request) {
        std::vector<FakeAnswer> answers;
        for (auto& reply : standin::GameServer(standin::GameAnswer::Old,
                                               {.name = "Beta", .players = 7, .playerList = kBetasPlayers})(request)) {
            // Beta answers the search after 3 ms but the request for players after 50, so the
            // selection can move on while that answer is under way.
            answers.push_back({.bytes = reply.bytes, .delayMs = request[4] == 0x55 ? 50u : 3u});
        }
        return answers;
    });
    Open([&] {
        PassTheSearch();
        Select("Beta");
        Pass(10);
        Select("Delta");
        // Beta's answer falls due within these 100 ms. Delta is silent, so any row that appeared
        // now would be Beta's under the wrong server.
        Pass(100);
        EXPECT_TRUE(Players().empty());
        EXPECT_EQ(State(), "Asking for the players...");
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 1) << "the players' query's one socket";
        events().CancelButton_Click();
    });
}

TEST_F(LanPlayersTest, ASelectionDuringTheSearchIsAnsweredAtOnceAndANewerInfoAnswerDoesNotAskAgain) {
    Open([&] {
        Pass(10);
        ASSERT_EQ(program.lanView.status, kSearching);
        Select("Beta");
        Pass(3);
        EXPECT_EQ(State(), "5 players.");
        EXPECT_EQ(program.lanView.status, kSearching);
        // The answer has ended the players' query and closed its socket, while the search goes on
        // with its own.
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 1) << "the search's alone";
        PassTheSearch();  // Beta's answer to the second round replaces its row
        // Replacing or moving the selected row may look like a new selection to the list. As it is
        // still the same server, it must not be asked a second time.
        EXPECT_EQ(PlayersRequests(program, 5, 27015), 1);
        EXPECT_EQ(Players(), kBetasRows);
        events().ServerList_ColumnClick(Column::Server);  // the selection follows its row
        EXPECT_EQ(PlayersRequests(program, 5, 27015), 1);
        EXPECT_EQ(State(), "5 players.");

        events().RefreshButton_Click();
        // Refresh empties the list and so takes the selection away; the players shown for it have
        // to go with it.
        EXPECT_EQ(State(), "Choose a server to see who is playing.");
        EXPECT_TRUE(Players().empty());
        Select("Delta");
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 2) << "the search's and the players' query's";
        events().CancelButton_Click();
    });
    EXPECT_EQ(program.lanNetwork.OpenSockets(), 0);
}

}  // namespace
}  // namespace kestrova::servers

namespace kestrova::servers {
namespace {

using platform::MenuItem;
using testing_support::InfoRequestsSince;
namespace key = platform::key;

// The flag says whether an item can be chosen. The position counts for the tests below: choice 0
// copies the address and choice 1 refreshes the server.
const std::vector<MenuItem> kRowMenu{{"Copy Address", true}, {"Refresh This Server", true}};

TEST_F(ServersDialogTest, ARightClickSelectsTheRowAndItsMenuCopiesTheAddress) {
    ServeThree();
    Open([&] {
        PassTheSearch();
        const int gamma = RowOf("gamma");
        // Each menu that opens uses up one entry. With none left, a menu is dismissed without a
        // choice, as happens for Beta below.
        program.lanView.menuChoices = {0};
        events().ServerList_ContextMenu(gamma);
        EXPECT_EQ(program.lanView.selected, gamma);
        EXPECT_EQ(program.lanView.playersStatus, "Nobody is playing.") << "chosen as by a click";
        EXPECT_EQ(program.lanView.menus, std::vector<std::vector<MenuItem>>{kRowMenu});
        EXPECT_EQ(program.clipboard.copied, Texts{"10.1.2.4:27017"});

        events().ServerList_ContextMenu(RowOf("Beta"));  // dismissed
        // The right click moves the selection before the menu opens, so it stays moved although
        // nothing was chosen.
        EXPECT_EQ(program.lanView.selected, RowOf("Beta"));
        EXPECT_EQ(program.clipboard.copied.size(), 1u);
        events().ServerList_ContextMenu(-1);  // beside the rows
        EXPECT_EQ(program.lanView.menus.size(), 2u) << "no menu off a row";
        EXPECT_EQ(program.lanView.selected, RowOf("Beta"));
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, CtrlCAloneCopiesTheChosenRowsAddressAndOtherKeysGoOnToTheList) {
    ServeThree();
    const struct {
        const char* name;
        std::int16_t keyCode;
        std::int16_t shift;
        // Shift or Alt along with Ctrl must not copy. AltGr arrives as Ctrl and Alt together, so
        // testing for Ctrl alone would take a typed character for the command.
        bool copies;
    } cases[] = {
        {"Ctrl+C", key::kC, key::kCtrlMask, true},
        {"C", key::kC, 0, false},
        {"Ctrl+Shift+C", key::kC, key::kCtrlMask | key::kShiftMask, false},
        {"Ctrl+Alt+C (AltGr)", key::kC, key::kCtrlMask | key::kAltMask, false},
        {"Ctrl+D", 0x44, key::kCtrlMask, false},
    };
    Open([&] {
        PassTheSearch();
        // The handler gets the key by reference and sets it to 0 when it has used it, which keeps
        // the list from acting on it too. It has to be set again before each call.
        std::int16_t keyCode = key::kC;
        events().ServerList_KeyDown(keyCode, key::kCtrlMask);
        EXPECT_TRUE(program.clipboard.copied.empty()) << "no row chosen";
        program.lanView.SelectRow(RowOf("Alpha"));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            program.clipboard.copied.clear();
            keyCode = c.keyCode;
            events().ServerList_KeyDown(keyCode, c.shift);
            EXPECT_EQ(program.clipboard.copied, c.copies ? Texts{"10.1.2.4:27015"} : Texts{});
            EXPECT_EQ(keyCode, c.copies ? 0 : c.keyCode) << "a key the dialog takes goes no further";
        }
        EXPECT_TRUE(program.lanView.menus.empty());
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, F5InEitherListRefreshesAsTheButtonDoes) {
    ServeThree();
    Open([&] {
        PassTheSearch();
        EXPECT_EQ(program.lanView.status, "3 servers found.");
        const int clears = program.lanView.clears;
        // The third argument of PressKey sends the key to the players' list; without it the key
        // goes to the servers' list. The modified keys are tried in both.
        program.lanView.PressKey(key::kF5, key::kShiftMask);
        program.lanView.PressKey(key::kF5, key::kCtrlMask, true);
        EXPECT_EQ(program.lanView.clears, clears) << "F5 with Shift or Ctrl is not Refresh";
        program.lanView.PressKey(key::kF5, 0);
        EXPECT_EQ(program.lanView.clears, clears + 1);
        EXPECT_EQ(program.lanView.status, kSearching);
        // The search is run to its end first, so that the next F5 starts a new one from rest and
        // the status shows it.
        PassTheSearch();
        program.lanView.PressKey(key::kF5, 0, true);
        EXPECT_EQ(program.lanView.clears, clears + 2);
        EXPECT_EQ(program.lanView.status, kSearching);
        PassTheSearch();
        EXPECT_EQ(program.lanView.status, "3 servers found.");
        std::int16_t keyCode = key::kF5;
        // The dialog's own handler takes F5 wherever the focus is. It must pass Ctrl+C on
        // unchanged, because what that copies depends on the list that has the focus.
        events().ServersDialog_KeyDown(keyCode, 0);
        EXPECT_EQ(keyCode, 0) << "taken from the control with the focus";
        keyCode = key::kC;
        events().ServersDialog_KeyDown(keyCode, key::kCtrlMask);
        EXPECT_EQ(keyCode, key::kC) << "Ctrl+C is the lists'";
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, RefreshThisServerAsksThatServerAloneAndLeavesTheOtherRows) {
    ServeThree();
    Open([&] {
        PassTheSearch();
        const std::vector<RowTexts> before = program.lanView.rows;
        // Marks the place in the record of datagrams from which the refresh's own requests are
        // counted.
        const std::size_t sent = program.reachability.Sent().size();
        program.lanView.menuChoices = {1};
        events().ServerList_ContextMenu(RowOf("Alpha"));
        EXPECT_EQ(program.lanView.status, "Asking 1 server...");
        EXPECT_EQ(program.lanView.rows, before) << "nothing cleared";
        EXPECT_TRUE(program.lanView.timerMs.has_value());

        events().ServerList_ContextMenu(RowOf("Beta"));  // dismissed
        EXPECT_EQ(program.lanView.menus.back(),
                  (std::vector<MenuItem>{{"Copy Address", true}, {"Refresh This Server", false}}))
            << "greyed while a server is asked";
        // Alpha challenges, so the refresh needs the same two exchanges of 20 ms as the search
        // did. The ping is still 20 ms, as it measures one exchange.
        Pass(40);
        // The request, then the challenged one: to Alpha alone, none broadcast.
        EXPECT_EQ(InfoRequestsSince(program.reachability, sent),
                  (std::vector<std::pair<std::string, bool>>{{"10.1.2.4:27015", true}, {"10.1.2.4:27015", false}}));
        EXPECT_EQ(program.lanView.rows[static_cast<std::size_t>(RowOf("Alpha"))][5], "20 ms");
        PassTheSearch();
        EXPECT_EQ(InfoRequestsSince(program.reachability, sent).size(), 2u)
            << "nothing at 300 ms to a server that answered";
        EXPECT_EQ(program.lanView.status, "3 servers found.");
        EXPECT_FALSE(program.lanView.timerMs.has_value());
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 0);
        // All rows are as before, Alpha's included, because it gave the same answer with the same
        // ping. The selection is on Beta from the dismissed menu and stays there.
        EXPECT_EQ(program.lanView.rows, before);
        EXPECT_EQ(program.lanView.selected, RowOf("Beta"));
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, RefreshThisServerIsGreyedWhileTheSearchRunsAndDoesNothingThen) {
    ServeThree();
    Open([&] {
        Pass(10);
        // The user's choice is forced onto the greyed item. A search in progress must not be
        // disturbed by it, and the status shows that no refresh began.
        program.lanView.menuChoices = {1};
        events().ServerList_ContextMenu(RowOf("Beta"));
        EXPECT_EQ(program.lanView.menus.back(),
                  (std::vector<MenuItem>{{"Copy Address", true}, {"Refresh This Server", false}}));
        EXPECT_EQ(program.lanView.status, kSearching) << "a greyed item's choice does nothing";
        PassTheSearch();
        events().ServerList_ContextMenu(RowOf("Beta"));
        EXPECT_EQ(program.lanView.menus.back(), kRowMenu);
        events().CancelButton_Click();
    });
}

// A server of the network that answers the search but not, later, the
// refresh: its row goes, as the search would not list it, and the count
// follows. The refresh still asks as the search does: again at 300 ms, two
// challenges at most, and only answers from the server's address and port.
TEST_F(ServersDialogTest, AServerThatNoLongerAnswersLeavesTheListAtTheRefreshsEnd) {
    Serve(5, 27015, standin::GameAnswer::Info, {.name = "Beta"}, 3);
    // Read by the server's script through a reference, so the test can change the server's
    // behaviour while the dialog is open.
    bool refreshing = false;
    const auto alpha = testing_support::StandIn(standin::GameAnswer::Info, {.name = "Alpha"}, 2);
    const auto other = testing_support::StandIn(standin::GameAnswer::Info, {.name = "Other"}, 2);
    program.reachability.Serve(NetworkOrder(10, 1, 2, 4), 27015, [&](const Bytes& request) {
        if (!refreshing) {
            return alpha(request);
        }
        // A challenge to every request, and an info answer from another port.
        std::vector<FakeAnswer> answers{{.bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4}, .delayMs = 2}};
        // Works on a copy of each answer, so the sender's port can be changed without touching the
        // script's own.
        for (FakeAnswer answer : other(request)) {
            answer.fromPort = 27016;
            answers.push_back(answer);
        }
        return answers;
    });
    Open([&] {
        PassTheSearch();
        program.lanView.SelectRow(RowOf("Alpha"));
        const std::size_t sent = program.reachability.Sent().size();
        refreshing = true;
        program.lanView.menuChoices = {1};
        events().ServerList_ContextMenu(RowOf("Alpha"));
        // Just before the end of the refresh. The four requests are the plain one, two with
        // challenges, and the repeat at 300 ms, which is plain again, unlike the repeat of a
        // players' query. Challenges later than the second get no answer.
        Pass(1400);
        EXPECT_EQ(Cells(Column::Server), (Texts{"Alpha", "Beta"})) << "kept while it is asked; no row from 27016";
        EXPECT_EQ(program.lanView.status, "Asking 1 server...");
        // The request, two challenges answered, the request again at 300 ms.
        EXPECT_EQ(InfoRequestsSince(program.reachability, sent),
                  (std::vector<std::pair<std::string, bool>>{{"10.1.2.4:27015", true},
                                                             {"10.1.2.4:27015", false},
                                                             {"10.1.2.4:27015", false},
                                                             {"10.1.2.4:27015", true}}));
        Pass(120);
        EXPECT_EQ(Cells(Column::Server), Texts{"Beta"});
        EXPECT_EQ(program.lanView.status, "1 server found.");
        // The selected row was the one removed. Neither the selection nor the players' text may
        // pass on to Beta, which has moved up to its place.
        EXPECT_EQ(program.lanView.selected, -1);
        EXPECT_EQ(program.lanView.playersStatus, "Choose a server to see who is playing.");
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 0);

        // Alpha would answer again from here on, but refreshing Beta sends nothing to Alpha. It
        // takes a full search to bring the row back.
        refreshing = false;
        program.lanView.menuChoices = {1};
        events().ServerList_ContextMenu(0);
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Server), Texts{"Beta"}) << "a refresh asks its own server only";
        events().RefreshButton_Click();
        PassTheSearch();
        EXPECT_EQ(Cells(Column::Server), (Texts{"Alpha", "Beta"}));
        events().CancelButton_Click();
    });
}

TEST_F(ServersDialogTest, RefreshStopsARefreshThatRunsAndTheDialogsEndStopsIt) {
    ServeThree();
    Open([&] {
        PassTheSearch();
        program.lanView.menuChoices = {1};
        events().ServerList_ContextMenu(RowOf("Beta"));
        events().RefreshButton_Click();
        // The refresh of Beta had just begun, and its socket would make two. The new search has to
        // close it before anything else can arrive there.
        EXPECT_EQ(program.lanNetwork.OpenSockets(), 1) << "the search's alone";
        PassTheSearch();
        EXPECT_EQ(program.lanView.status, "3 servers found.");
        program.lanView.menuChoices = {1};
        // Leaves a refresh running as the dialog closes, to show after Open() that its socket ends
        // too.
        events().ServerList_ContextMenu(RowOf("Beta"));
        events().CancelButton_Click();
    });
    EXPECT_EQ(program.lanNetwork.OpenSockets(), 0);
}

TEST_F(LanPlayersTest, CopyNameAndCtrlCCopyThePlayersNameAsTheListShowsIt) {
    Open([&] {
        PassTheSearch();
        Select("Beta");
        Pass(3);
        ASSERT_EQ(Players(), kBetasRows);
        program.lanView.menuChoices = {0};
        // Row 1 of Beta's players in their first order is Cy, with the longest time of those who
        // have 3 points.
        events().PlayerList_ContextMenu(1);
        EXPECT_EQ(program.lanView.selectedPlayer, 1);
        EXPECT_EQ(program.lanView.menus, (std::vector<std::vector<MenuItem>>{{{"Copy Name", true}}}));
        EXPECT_EQ(program.clipboard.copied, Texts{"Cy"});
        events().PlayerList_ContextMenu(-1);
        EXPECT_EQ(program.lanView.menus.size(), 1u) << "no menu off a row";

        program.lanView.SelectPlayerRow(0);
        program.lanView.PressKey(key::kC, key::kCtrlMask, true);
        EXPECT_EQ(program.clipboard.copied, (Texts{"Cy", "D\xC3\xA9"})) << "in UTF-8, as the server sent it";
        program.lanView.PressKey(key::kC, key::kCtrlMask | key::kShiftMask, true);
        EXPECT_EQ(program.clipboard.copied.size(), 2u);
        // gamma has no players, so the list is emptied and the row chosen in it is gone. Ctrl+C
        // must then leave the clipboard alone instead of copying the name chosen before.
        Select("gamma");  // nobody plays
        program.lanView.PressKey(key::kC, key::kCtrlMask, true);
        EXPECT_EQ(program.clipboard.copied.size(), 2u) << "no player chosen";
        events().CancelButton_Click();
    });
}

}  // namespace
}  // namespace kestrova::servers

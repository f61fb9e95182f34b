/*
 * Tests the wait for a free slot on a full server, down to the millisecond, on a simulated clock
 * and network. The fixture wires a FullServerWait to a fake window and a scripted server; Wait
 * opens the window and plays the test's script while it is open. The script moves time with
 * RunUntil or RunInWindowsOrder, which raise the socket's and the timer's events, and has to end
 * with the window closed. The tests then compare the logged requests, the texts shown and the way
 * the wait ended. The later ones flood the socket, to hold reading to short slices that leave room
 * for keys and for the rounds.
 */
#include "launch/full_server_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_local_clock.h"
#include "platform/fake/fake_network.h"
#include "server_script.h"
#include "unit/fake_server_full_view.h"

namespace kestrova::launch {
namespace {

using platform::fake::FakeAnswer;
using platform::fake::NetworkOrder;
using Bytes = std::vector<std::uint8_t>;

const Bytes kRequest = query::InfoRequest();
// Its last four bytes are the ones that kChallenged sends back, so the two constants have to
// change together.
const Bytes kChallenge{0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0x4B, 0x00, 0xFF, 0x13};
const Bytes kChallenged = query::InfoRequest(query::ChallengeBytes{0x4B, 0x00, 0xFF, 0x13});

// The info answer of a stand-in server with these counts.
Bytes Info(int players, int limit, int bots = 0, standin::GameAnswer layout = standin::GameAnswer::Info,
           const std::string& name = "Stand-in Server") {
    // The counts are narrowed to a byte, so they must lie between 0 and 255.
    const standin::ServerDetails details{.name = name,
                                         .players = static_cast<std::uint8_t>(players),
                                         .limit = static_cast<std::uint8_t>(limit),
                                         .bots = static_cast<std::uint8_t>(bots)};
    // GameServer gives back a function from a request to its answers; it is called here directly,
    // without a network, and the first answer's bytes are taken.
    return standin::GameServer(layout, details)(kRequest).at(0).bytes;
}

query::ServerInfo InfoOf(const Bytes& bytes) { return query::ReadServerInfo(bytes).value(); }

// A limit of 0 means no limit, so such a server is never full, whatever its count. Bots are
// neither added nor taken off: 12 of 16 with 4 bots still has room, and 16 of 16 with 4 bots is
// full.
TEST(IsFull, APlayerLimitAboveZeroAndAsManyPlayersAsItAllows) {
    const struct {
        const char* name;
        Bytes answer;
        bool full;
    } cases[] = {
        {"16 of 16", Info(16, 16), true},
        {"17 of 16", Info(17, 16), true},
        {"15 of 16", Info(15, 16), false},
        {"0 of 0: no limit", Info(0, 0), false},
        {"3 of 0", Info(3, 0), false},
        {"1 of 1", Info(1, 1), true},
        {"'m': 16 of 16", Info(16, 16, 0, standin::GameAnswer::Old), true},
        {"'m': 15 of 16", Info(15, 16, 0, standin::GameAnswer::Old), false},
        {"16 of 16, 4 of them bots", Info(16, 16, 4), true},
        {"12 of 16 and 4 bots: the count is as given", Info(12, 16, 4), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsFull(InfoOf(c.answer)), c.full) << c.name;
    }
}

TEST(FullText, ShowsTheNameAsTheServersDialogDoesAndTheCounts) {
    EXPECT_EQ(FullText(InfoOf(Info(16, 16))), "Stand-in Server is full: 16 of 16 players.");
    // The control characters 01, tab and 7F drop out of the name, and 17 of 16 is shown as given
    // rather than cut to the limit.
    EXPECT_EQ(FullText(InfoOf(Info(17, 16, 0, standin::GameAnswer::Info, "A\x01\tB\x7F"))),
              "AB is full: 17 of 16 players.");
    // A name of 70 characters is cut to 61 and "...", 64 in all.
    const std::string long_name(70, 'x');
    EXPECT_EQ(FullText(InfoOf(Info(16, 16, 0, standin::GameAnswer::Info, long_name))),
              std::string(61, 'x') + "... is full: 16 of 16 players.");
    // The bytes of UTF-8 letters above 7F are kept; they don't count as control characters.
    EXPECT_EQ(FullText(InfoOf(Info(16, 16, 0, standin::GameAnswer::Info, "\xC3\xA9t\xC3\xA9"))),
              "\xC3\xA9t\xC3\xA9 is full: 16 of 16 players.");
}

// The wait for 10.1.2.3:27015, which the probe found full at 5,000 ms on the
// clock; the server answers with `players` of 16 each request, or not at all
// while `silent`. The test plays the window's timer and socket messages
// millisecond by millisecond.
struct FullServerWaitTest : ::testing::Test {
    static constexpr std::uint16_t kPort = 27015;
    const std::uint32_t server = NetworkOrder(10, 1, 2, 3);

    // Members are constructed before this body runs, so it can point the view at `wait` and let
    // the view's timer run on the network's clock.
    FullServerWaitTest() {
        network.SetClock(kStart);
        view.events = &wait;
        view.clock = [this] { return network.Milliseconds(); };
        network.Serve(server, kPort, [this](const Bytes& request) {
            // Logged before `silent` is looked at, so a request that gets no answer still counts.
            requests.push_back({Now(), request});
            if (silent) {
                return std::vector<FakeAnswer>{};
            }
            // A request without the right challenge bytes is challenged again, so the info comes
            // back 5 ms after the challenged request, 10 ms after the round began.
            if (challenging && request != kChallenged) {
                return std::vector<FakeAnswer>{{.bytes = kChallenge, .delayMs = 5}};
            }
            // `players` is read when the request arrives, not when the answer does, so a change
            // made by a script shows from the next request on.
            return std::vector<FakeAnswer>{{.bytes = Info(players, 16), .delayMs = 5}};
        });
    }
    // Runs after every test of the fixture, so each way of ending a wait is also checked for a
    // socket or timer left behind.
    void TearDown() override {
        EXPECT_EQ(network.OpenSockets(), 0) << "the socket ends with the wait";
        EXPECT_FALSE(view.timerDue.has_value()) << "the timer ends with the wait";
    }

    // Runs the window's messages until `ms` after the start or until it closes.
    void RunUntil(std::uint32_t ms) {
        // Stops with the clock at `ms` and the events of that millisecond already raised:
        // RunUntil(1999) leaves a timer due at 2,000 unraised. The clock can end later when a
        // handler's reads take time themselves.
        while (view.open && Now() < ms) {
            network.SetClock(network.Milliseconds() + 1);
            if (lan.MessageWaiting()) {
                view.events->WaitSocket_DataArrival();
            }
            // The socket's handler may just have closed the window, and a closed window gets no
            // timer event.
            if (view.open) {
                view.TickWhenDue(network.Milliseconds());
            }
        }
    }
    // Takes the window's messages in Windows' order until `ms` after the
    // start or until it closes: the socket's (posted) first, then a key
    // pressed every 23 ms, then the timer's. Notes how long each key waited
    // and each handler read, and each moment at which the socket's messages
    // were off without the timer due within 10 ms.
    void RunInWindowsOrder(std::uint32_t ms) {
        // The first key comes 1 ms after the call.
        std::uint32_t keyAt = network.Milliseconds() + 1;
        std::optional<std::uint32_t> pressedAt;
        while (view.open && Now() < ms) {
            const std::uint32_t now = network.Milliseconds();
            // One key waits at a time. It is dated by its scheduled moment, not by when the loop
            // notices it, so the time a handler kept it waiting is counted in full.
            if (!pressedAt && now >= keyAt) {
                pressedAt = keyAt;
                keyAt += 23;
            }
            // One message is taken each time round, the first that waits in this order, and the
            // clock is moved by hand only when nothing does. Otherwise time passes just through
            // what the handlers read.
            if (lan.MessageWaiting()) {
                view.events->WaitSocket_DataArrival();
                handlerMs.push_back(network.Milliseconds() - now);
            } else if (pressedAt) {
                // Taking a key costs no time; the delay is what earlier handlers made it wait. A
                // key due at 2,006 during a slice from 2,005 to 2,010 waits 4 ms.
                keyDelays.push_back(now - *pressedAt);
                pressedAt.reset();
            } else if (view.TickWhenDue(now)) {
                handlerMs.push_back(network.Milliseconds() - now);
            } else {
                network.SetClock(now + 1);
            }
            // Checked after each message: with the socket's messages off, the timer alone can
            // resume the reading, so it has to be running and due soon.
            if (view.open && !lan.Notifying()) {
                wentOff = true;
                // The difference is signed, so a timer already overdue gives a negative number and
                // passes the check below.
                const auto due = [&] { return static_cast<std::int32_t>(*view.timerDue - network.Milliseconds()); };
                if (!view.timerDue || due() > 10) {
                    ++offWithoutTimer;
                }
            }
        }
    }
    static std::uint32_t Slowest(const std::vector<std::uint32_t>& ms) {
        // An empty list gives 0, so tests that bound the result also check first that enough keys
        // were recorded.
        return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    }

    // The wait, with `script` played while the window is open; it must close it.
    WaitEnd Wait(std::function<void()> script) {
        // Set before the wait starts, because the window runs its script inside wait.Wait, which
        // returns after the window has closed.
        view.whileOpen = std::move(script);
        // The clock isn't set back between waits; moving the start lets a second wait in one test
        // count from 0 again.
        waitStart = network.Milliseconds();
        return wait.Wait(server, kPort, InfoOf(Info(16, 16)));
    }
    // Milliseconds since the latest wait started.
    std::uint32_t Now() { return network.Milliseconds() - waitStart; }

    struct Request {
        std::uint32_t at;  // after the start
        Bytes bytes;
        bool operator==(const Request&) const = default;
    };

    static constexpr std::uint32_t kStart = 5000;
    std::uint32_t waitStart = kStart;
    platform::fake::FakeReachability network;
    platform::fake::FakeLanNetwork lan{network};
    // Doesn't follow the network's milliseconds: the time of day in the status stays at 9:04:37 PM
    // until a test sets another.
    platform::fake::FakeLocalClock clock = [] {
        platform::fake::FakeLocalClock at;
        at.Set({2027, 1, 4, 21, 4, 37});
        return at;
    }();
    testing_support::FakeServerFullView view;
    // Declared after the view, network and clock that it is given, which must be constructed
    // first.
    FullServerWait wait{view, lan, clock};
    std::vector<Request> requests;
    std::vector<std::uint32_t> keyDelays;  // by RunInWindowsOrder
    std::vector<std::uint32_t> handlerMs;
    bool wentOff = false;
    int offWithoutTimer = 0;
    int players = 16;
    bool silent = false;
    bool challenging = false;
};

TEST_F(FullServerWaitTest, ShowsItsTextsAndAsksEveryTwoSecondsByTheClock) {
    const WaitEnd end = Wait([&] {
        EXPECT_EQ(view.fullText, "Stand-in Server is full: 16 of 16 players.");
        EXPECT_EQ(view.explanation,
                  "Kestrova asks it again every 2 seconds and starts the game as soon as a player slot is free.");
        EXPECT_EQ(view.status, "Last answer at 9:04:37 PM.");
        RunUntil(1999);
        EXPECT_TRUE(requests.empty()) << "the first request goes 2,000 ms after the full answer";
        // Past the fourth round and its answer at 8,005, but short of a fifth.
        RunUntil(8100);
        view.events->CancelButton_Click();
    });
    EXPECT_EQ(end, WaitEnd::Cancelled);
    EXPECT_EQ(requests, (std::vector<Request>{{2000, kRequest}, {4000, kRequest}, {6000, kRequest}, {8000, kRequest}}));
    EXPECT_EQ(view.shows, 1);
}

// Rounds keep to fixed multiples of 2,000 ms from the start. After a request sent late, at 2,300,
// the next goes at 4,000 and not at 4,300.
TEST_F(FullServerWaitTest, ALateTimerDoesNotPushTheRoundsBack) {
    Wait([&] {
        RunUntil(1999);
        // The timer message comes 300 ms late, as on a busy machine.
        view.timerDue = *view.timerDue + 300;
        RunUntil(4100);
        view.events->CancelButton_Click();
    });
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].at, 2300u);
    EXPECT_EQ(requests[1].at, 4000u);
}

TEST_F(FullServerWaitTest, AFreeSlotEndsTheWaitAtItsAnswer) {
    const WaitEnd end = Wait([&] {
        RunUntil(4100);
        EXPECT_TRUE(view.open) << "16 of 16 twice";
        // Set after the second answer, at 4,005, so the request at 6,000 is the first to find a
        // free slot.
        players = 15;
        RunUntil(6100);
    });
    EXPECT_EQ(end, WaitEnd::SlotFree);
    EXPECT_EQ(Now(), 6005u) << "the answer to the third request, 5 ms after it";
    EXPECT_EQ(requests.size(), 3u);
}

TEST_F(FullServerWaitTest, TheLatestCountsShowWithEachAnswer) {
    Wait([&] {
        players = 17;
        RunUntil(2100);
        EXPECT_EQ(view.fullText, "Stand-in Server is full: 17 of 16 players.");
        // The time shown is taken when the answer comes, so the clock has to be set before the
        // round at 4,000.
        clock.Set({2027, 1, 4, 21, 4, 39});
        players = 16;
        RunUntil(4100);
        EXPECT_EQ(view.fullText, "Stand-in Server is full: 16 of 16 players.");
        EXPECT_EQ(view.status, "Last answer at 9:04:39 PM.");
        view.events->ServerFull_Unload();
    });
}

// The challenge isn't kept for the next round: 4,000 starts again with the plain request and is
// challenged anew. The free slot then shows in the answer to the second request.
TEST_F(FullServerWaitTest, AChallengeIsAnsweredAtOnceAndOnceARound) {
    challenging = true;
    const WaitEnd end = Wait([&] {
        RunUntil(2100);
        EXPECT_EQ(view.fullText, "Stand-in Server is full: 16 of 16 players.");
        players = 15;
        RunUntil(4100);
    });
    EXPECT_EQ(end, WaitEnd::SlotFree);
    EXPECT_EQ(requests,
              (std::vector<Request>{{2000, kRequest}, {2005, kChallenged}, {4000, kRequest}, {4005, kChallenged}}));
}

TEST_F(FullServerWaitTest, AtMostTwoDatagramsARoundWhateverTheServerSends) {
    // A server that answers every request with two challenges.
    network.Serve(server, kPort, [this](const Bytes& request) {
        requests.push_back({Now(), request});
        // The first challenge, at 5 ms, is answered; the second, at 6 ms, must not bring a third
        // datagram in the same round.
        return std::vector<FakeAnswer>{{.bytes = kChallenge, .delayMs = 5}, {.bytes = kChallenge, .delayMs = 6}};
    });
    Wait([&] {
        RunUntil(6500);
        view.events->CancelButton_Click();
    });
    EXPECT_EQ(requests, (std::vector<Request>{{2000, kRequest},
                                              {2005, kChallenged},
                                              {4000, kRequest},
                                              {4005, kChallenged},
                                              {6000, kRequest},
                                              {6005, kChallenged}}));
}

// The strangers' answers, one from another port and one from another address, show 3 of 16 and
// come first, so taking either would end the wait at about 2,005. The server's own comes 7 ms
// after the request, hence 4,007.
TEST_F(FullServerWaitTest, AnswersFromAnotherSenderArePassedOver) {
    network.Serve(server, kPort, [this](const Bytes&) {
        return std::vector<FakeAnswer>{{.bytes = Info(3, 16), .delayMs = 5, .fromPort = 27016},
                                       {.bytes = Info(3, 16), .delayMs = 6, .fromAddress = NetworkOrder(10, 1, 2, 4)},
                                       {.bytes = Info(players, 16), .delayMs = 7}};
    });
    const WaitEnd end = Wait([&] {
        RunUntil(2100);
        EXPECT_TRUE(view.open) << "only the server's own answer counts";
        players = 15;
        RunUntil(4100);
    });
    EXPECT_EQ(end, WaitEnd::SlotFree);
    EXPECT_EQ(Now(), 4007u);
}

TEST_F(FullServerWaitTest, JoinNowCancelEscAndTheCloseBoxEndTheWait) {
    using Event = std::function<void(ServerFullEvents&)>;
    const struct {
        const char* name;
        Event event;
        WaitEnd end;
    } cases[] = {
        {"Join Now", [](ServerFullEvents& e) { e.JoinNowButton_Click(); }, WaitEnd::JoinNow},
        {"Cancel", [](ServerFullEvents& e) { e.CancelButton_Click(); }, WaitEnd::Cancelled},
        {"Esc and the close box", [](ServerFullEvents& e) { e.ServerFull_Unload(); }, WaitEnd::Cancelled},
    };
    // The same `wait` object serves the three cases one after another, so this also checks that an
    // ended wait leaves it ready for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log gathers over the whole test; emptied here, it holds just the round at 2,000 when
        // the window closes at 3,000.
        requests.clear();
        const WaitEnd end = Wait([&] {
            RunUntil(3000);
            c.event(*view.events);
        });
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(requests.size(), 1u);
        EXPECT_EQ(network.OpenSockets(), 0);
        EXPECT_FALSE(view.timerDue.has_value());
    }
}

// The silence is measured at the rounds. Exactly 10,000 ms after the start counts as no answer,
// while 9,995 ms, at the round at 24,000 after the answer at 14,005, doesn't yet; the text changes
// at 26,000.
TEST_F(FullServerWaitTest, NoAnswerForTenSecondsSaysSoUntilAnswersComeBack) {
    silent = true;
    Wait([&] {
        RunUntil(9999);
        EXPECT_EQ(view.status, "Last answer at 9:04:37 PM.");
        // Ten seconds on, yet the status must go on naming the last answer's time, not the present
        // one.
        clock.Set({2027, 1, 4, 21, 4, 47});
        RunUntil(10001);
        EXPECT_EQ(view.status, "No answer since 9:04:37 PM.") << "the round at 10 s without an answer";
        RunUntil(12001);
        EXPECT_EQ(view.status, "No answer since 9:04:37 PM.");
        // The request at 12,000 has already gone unanswered, so the first answer comes after the
        // one at 14,000.
        silent = false;
        clock.Set({2027, 1, 4, 21, 4, 51});
        RunUntil(14100);
        EXPECT_EQ(view.status, "Last answer at 9:04:51 PM.");
        silent = true;
        RunUntil(22001);
        EXPECT_EQ(view.status, "Last answer at 9:04:51 PM.") << "8 s since the answer at 14,005 ms";
        RunUntil(24001);
        EXPECT_EQ(view.status, "Last answer at 9:04:51 PM.") << "9,995 ms since the answer";
        RunUntil(26001);
        EXPECT_EQ(view.status, "No answer since 9:04:51 PM.");
        view.events->CancelButton_Click();
    });
    // One request every 2,000 ms from 2,000 to 26,000 makes 13.
    EXPECT_EQ(requests.size(), 13u) << "the wait never ends by itself";
}

TEST_F(FullServerWaitTest, UnderAFloodFromAnotherSenderAKeyWaitsOneSliceAtMostAndTheRoundsKeepToTheClock) {
    // Another sender answers each request with 1,200 datagrams ahead of the
    // server's answer, each read in a millisecond: the timer's slices read on
    // past the next round.
    network.Serve(server, kPort, [this](const Bytes& request) {
        requests.push_back({Now(), request});
        std::vector<FakeAnswer> answers(
            1200, FakeAnswer{.bytes = Info(3, 16), .delayMs = 5, .fromAddress = NetworkOrder(10, 1, 2, 9)});
        answers.push_back({.bytes = Info(players, 16), .delayMs = 5});
        return answers;
    });
    // Each read now moves the clock on by 1 ms, so a handler that reads too long shows up in the
    // key delays and handler times.
    lan.ReceiveTakes(1);
    const WaitEnd end = Wait([&] {
        // At 5 datagrams every 15 ms, 1,200 take about 3,600 ms, so the backlog still stands when
        // the next round is due and a request must go out between slices.
        RunInWindowsOrder(6100);
        EXPECT_FALSE(lan.Notifying()) << "the floods outlast the rounds";
        view.events->CancelButton_Click();
    });
    EXPECT_EQ(end, WaitEnd::Cancelled) << "the other sender's free slots are passed over";
    EXPECT_TRUE(wentOff);
    EXPECT_EQ(offWithoutTimer, 0);
    EXPECT_EQ(requests, (std::vector<Request>{{2000, kRequest}, {4000, kRequest}, {6000, kRequest}}));
    // A key every 23 ms over 6,100 ms gives about 265; the check keeps the bounds below from
    // passing on an empty or short list.
    ASSERT_GT(keyDelays.size(), 200u);
    EXPECT_LE(Slowest(keyDelays), 5u) << "a slice of reads";
    EXPECT_LE(Slowest(handlerMs), 5u);
    std::cout << "[ figures  ] input under a flood in the wait: slowest key " << Slowest(keyDelays) << " ms of "
              << keyDelays.size() << " keys\n";
}

TEST_F(FullServerWaitTest, UnderAFloodFromTheServerItselfAFreeSlotStillEndsTheWaitAtItsAnswer) {
    // The server answers each request with 300 copies of its full answer and
    // then its latest counts, each read in a millisecond.
    network.Serve(server, kPort, [this](const Bytes& request) {
        requests.push_back({Now(), request});
        std::vector<FakeAnswer> answers(300, FakeAnswer{.bytes = Info(16, 16), .delayMs = 5});
        answers.push_back({.bytes = Info(players, 16), .delayMs = 5});
        return answers;
    });
    lan.ReceiveTakes(1);
    const WaitEnd end = Wait([&] {
        // The first flood of 301 is read out by 2,906, so by 3,999 the socket has been found empty
        // and its messages are back on.
        RunInWindowsOrder(3999);
        EXPECT_TRUE(wentOff);
        EXPECT_TRUE(lan.Notifying()) << "on again once a slice found the socket empty";
        ASSERT_TRUE(view.timerDue.has_value());
        EXPECT_EQ(*view.timerDue, waitStart + 4000) << "the timer back on the rounds";
        // Set before the round at 4,000, whose last datagram then tells of the free slot, behind
        // 300 copies that say full.
        players = 15;
        RunInWindowsOrder(6100);
    });
    EXPECT_EQ(end, WaitEnd::SlotFree);
    // The 301 datagrams arrive at 4,005: 5 read at their message, then 5 at
    // each poll, 10 ms after the slice before (4,020 to 4,890); the 60th
    // poll, at 4,905, reads the last.
    EXPECT_EQ(Now(), 4906u) << "the wait ends at the read of the free slot";
    EXPECT_EQ(requests, (std::vector<Request>{{2000, kRequest}, {4000, kRequest}}));
    EXPECT_EQ(offWithoutTimer, 0);
    ASSERT_GT(keyDelays.size(), 50u);
    EXPECT_LE(Slowest(keyDelays), 5u) << "a slice of reads";
    EXPECT_LE(Slowest(handlerMs), 5u);
}

// Walks through one flood by hand: 12 datagrams are read as 5, 5 and 2. A slice that leaves some
// unread turns the socket's messages off and sets the timer 10 ms after its end; the slice that
// empties the socket turns them on again.
TEST_F(FullServerWaitTest, AMessageWhileAFloodHasTurnedThemOffReadsNothingAndTheTimerReadsOnUntilTheSocketIsEmpty) {
    // Another port of the server answers the request with 12 datagrams, each read in a millisecond.
    network.Serve(server, kPort, [this](const Bytes& request) {
        requests.push_back({Now(), request});
        return std::vector<FakeAnswer>(12, FakeAnswer{.bytes = Info(3, 16), .delayMs = 5, .fromPort = 27016});
    });
    lan.ReceiveTakes(1);
    Wait([&] {
        // Stops 1 ms before the datagrams arrive, so that the script can raise each event itself
        // and look at the state in between.
        RunUntil(2004);
        ASSERT_EQ(requests.size(), 1u);
        network.SetClock(waitStart + 2005);
        ASSERT_TRUE(lan.MessageWaiting());
        view.events->WaitSocket_DataArrival();
        EXPECT_EQ(Now(), 2010u) << "a slice of 5 ms";
        EXPECT_FALSE(lan.Notifying()) << "7 datagrams left";
        EXPECT_EQ(view.timerMs, 10u);
        EXPECT_EQ(*view.timerDue, waitStart + 2020);
        // The handler has to check for itself that the messages are off. Reading here would take
        // the clock past 2,010 and add a second slice right after the first.
        view.events->WaitSocket_DataArrival();  // posted before they went off
        EXPECT_EQ(Now(), 2010u) << "nothing read";
        network.SetClock(waitStart + 2020);
        ASSERT_TRUE(view.TickWhenDue(network.Milliseconds()));
        EXPECT_EQ(Now(), 2025u);
        EXPECT_FALSE(lan.Notifying()) << "2 datagrams left";
        EXPECT_EQ(*view.timerDue, waitStart + 2035);
        network.SetClock(waitStart + 2035);
        ASSERT_TRUE(view.TickWhenDue(network.Milliseconds()));
        EXPECT_EQ(Now(), 2037u) << "the last 2, and the socket found empty";
        EXPECT_TRUE(lan.Notifying());
        // 4,000 less the 2,037 now on the clock.
        EXPECT_EQ(view.timerMs, 1963u);
        EXPECT_EQ(*view.timerDue, waitStart + 4000) << "the timer back on the rounds";
        view.events->CancelButton_Click();
    });
}

// The wait is ended halfway through a flood, with messages off and the timer polling. The same
// object then waits again, and must start with its messages on and none of the old datagrams.
TEST_F(FullServerWaitTest, AWaitEndedWhileAFloodHasTurnedTheMessagesOffLeavesNothingBehind) {
    bool flood = true;
    network.Serve(server, kPort, [&](const Bytes& request) {
        requests.push_back({Now(), request});
        if (flood) {
            return std::vector<FakeAnswer>(100, FakeAnswer{.bytes = Info(3, 16), .delayMs = 5, .fromPort = 27016});
        }
        return std::vector<FakeAnswer>{{.bytes = Info(15, 16), .delayMs = 5}};
    });
    lan.ReceiveTakes(1);
    using Event = std::function<void(ServerFullEvents&)>;
    const struct {
        const char* name;
        Event event;
        WaitEnd end;
    } cases[] = {
        {"Join Now", [](ServerFullEvents& e) { e.JoinNowButton_Click(); }, WaitEnd::JoinNow},
        {"Cancel", [](ServerFullEvents& e) { e.CancelButton_Click(); }, WaitEnd::Cancelled},
        {"Esc and the close box", [](ServerFullEvents& e) { e.ServerFull_Unload(); }, WaitEnd::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        flood = true;
        const WaitEnd end = Wait([&] {
            // 100 datagrams at 5 every 15 ms last until about 2,300, so at 2,050 the flood is
            // still being read.
            RunUntil(2050);
            ASSERT_FALSE(lan.Notifying()) << "a flood";
            c.event(*view.events);
        });
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(network.OpenSockets(), 0);
        EXPECT_FALSE(view.timerDue.has_value());
        // The next wait's socket tells of its datagrams.
        flood = false;
        // The request goes at 2,000, the answer comes at 2,005 and its read takes 1 ms. Had the
        // messages stayed off, it would have been left to a later timer event.
        EXPECT_EQ(Wait([&] { RunUntil(2100); }), WaitEnd::SlotFree);
        EXPECT_EQ(Now(), 2006u) << "read at its message, in its millisecond";
    }
}

// Two rounds pass without a socket to send on, so no request is logged, but the window stays open
// and Join Now still ends the wait as usual.
TEST_F(FullServerWaitTest, WithoutASocketTheWindowStillWaitsForThePlayer) {
    network.FailSockets();
    const WaitEnd end = Wait([&] {
        RunUntil(4100);
        view.events->JoinNowButton_Click();
    });
    EXPECT_EQ(end, WaitEnd::JoinNow);
    EXPECT_TRUE(requests.empty());
}

}  // namespace
}  // namespace kestrova::launch

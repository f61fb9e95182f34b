/*
 * Runs the search for game servers on the local network against a fake network with its own clock.
 * A test gives addresses scripted answers, starts the search and polls it until it is no longer
 * running; found servers arrive through the callback given to Poll, and the fake keeps what was
 * sent. The clock moves when the test sets it, when a poll waits, or when a read is told to take
 * time, so the times compared are exact. The tests cover the broadcast rounds, the host-by-host
 * sweep, pings, the limits against floods and forged senders, and the pausing of socket messages,
 * which the players' query shares.
 */
#include "servers/lan_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "servers/players_query.h"
#include "platform/fake/fake_network.h"
#include "server_script.h"
#include "support/fake_game_server.h"

namespace kestrova::servers {
namespace {

using platform::fake::FakeAnswer;
using platform::fake::FakeLanNetwork;
using platform::fake::FakeReachability;
using platform::fake::NetworkOrder;
using Bytes = std::vector<std::uint8_t>;
using testing_support::StandIn;

constexpr std::uint32_t kLimited = 0xFFFFFFFFu;

TEST(BroadcastAddresses, TheLimitedOneThenEachAdaptersNetworkOnce) {
    const std::vector<platform::AdapterAddress> adapters{
        {NetworkOrder(10, 1, 2, 3), 24},   {NetworkOrder(192, 168, 7, 9), 16}, {NetworkOrder(10, 1, 2, 77), 24},
        {NetworkOrder(172, 16, 0, 1), 32}, {NetworkOrder(172, 17, 0, 2), 31},  {NetworkOrder(198, 18, 0, 1), 30},
        {NetworkOrder(1, 2, 3, 4), 0},
    };
    const std::vector<std::uint32_t> expected{kLimited, NetworkOrder(10, 1, 2, 255), NetworkOrder(192, 168, 255, 255),
                                              NetworkOrder(198, 18, 0, 3)};
    EXPECT_EQ(BroadcastAddresses(adapters), expected);
    EXPECT_EQ(BroadcastAddresses({}), std::vector<std::uint32_t>{kLimited});
}

// A search on a fake network, its timer ticking every kTickMs.
struct LanSearchTest : ::testing::Test {
    static constexpr std::uint32_t kTickMs = 10;

    // One /24 adapter gives two broadcast addresses. With six ports that makes 12 datagrams a
    // round and 24 in two rounds, the base of the counts in the tests below.
    LanSearchTest() { lan.adapters = {{NetworkOrder(10, 1, 2, 3), 24}}; }

    // Runs the search to its end; what it found, by sender, as last found.
    std::map<Sender, FoundServer> Run(std::uint32_t tickMs = kTickMs) {
        // Times are taken from the clock at the start, which need not be zero. The bound of ten
        // seconds makes a search that never ends fail its test instead of hanging it.
        const std::uint32_t start = network.Milliseconds();
        EXPECT_TRUE(search.Start(sweep));
        while (search.Running() && network.Milliseconds() - start < 10000) {
            // The clock moves before the poll, so the first poll comes one tick after Start and
            // not at the same moment.
            network.SetClock(network.Milliseconds() + tickMs);
            search.Poll([&](const FoundServer& server) {
                // A later answer replaces the earlier one here, while pings and answers gather all
                // of them. None of the three is emptied by Run, so a test that runs twice must
                // clear what it compares.
                found[server.sender] = server;
                pings[server.sender].push_back(server.pingMs);
                ++answers;
            });
        }
        elapsed = network.Milliseconds() - start;
        return found;
    }
    // The datagrams sent, with the time of the round they belong to.
    std::vector<platform::fake::SentDatagram> SentTo(std::uint32_t address) const {
        std::vector<platform::fake::SentDatagram> sent;
        for (const auto& datagram : network.Sent()) {
            // Matches the address a datagram was sent to, so a broadcast that reached a host is
            // found under the broadcast address and not under the host's.
            if (datagram.address == address) {
                sent.push_back(datagram);
            }
        }
        return sent;
    }

    // Network, lan and search each build on the one before, so their order matters. Tests reset
    // the network by assigning a new one to it, and lan goes on working with the same object.
    FakeReachability network;
    FakeLanNetwork lan{network};
    LanSearch search{lan};
    bool sweep = false;  // Run's search sweeps the hosts
    std::map<Sender, FoundServer> found;
    std::map<Sender, std::vector<std::uint32_t>> pings;
    int answers = 0;
    std::uint32_t elapsed = 0;
};

TEST_F(LanSearchTest, SendsTheQueryToEveryBroadcastAddressAndPortInTwoRounds) {
    lan.adapters.push_back({NetworkOrder(192, 168, 7, 9), 16});
    std::vector<std::uint32_t> roundTimes;
    // Answers nothing; it only notes the clock when the limited broadcast on the first port goes
    // out, once a round.
    network.Serve(kLimited, 27015, [&](const Bytes&) {
        roundTimes.push_back(network.Milliseconds());
        return std::vector<FakeAnswer>{};
    });
    Run(1);

    std::vector<platform::fake::SentDatagram> expected;
    for (int round = 0; round < 2; ++round) {
        // The order is part of the check: all six ports of one address before the next address, 18
        // datagrams a round with the second adapter.
        for (const std::uint32_t address : {kLimited, NetworkOrder(10, 1, 2, 255), NetworkOrder(192, 168, 255, 255)}) {
            for (std::uint16_t port = 27015; port <= 27020; ++port) {
                expected.push_back({address, port, query::InfoRequest()});
            }
        }
    }
    EXPECT_EQ(network.Sent(), expected);
    // Polled every millisecond: not at 299, at 300; running at 1,499, ended at 1,500.
    ASSERT_EQ(roundTimes.size(), 2u);
    EXPECT_EQ(roundTimes[0], 0u);
    EXPECT_EQ(roundTimes[1], 300u);
    EXPECT_EQ(elapsed, 1500u);
    EXPECT_FALSE(search.Running());
    EXPECT_EQ(lan.OpenSockets(), 0);
}

// The count of ten is made up of four answers each from Gamma and Beta and two from Alpha, which
// replies to four plain requests with a challenge but is answered only twice.
TEST_F(LanSearchTest, FindsEachServerByItsSenderAndAnswersAChallengeAtMostTwice) {
    const std::uint32_t a = NetworkOrder(10, 1, 2, 4);
    const std::uint32_t b = NetworkOrder(10, 1, 2, 5);
    // Makes the network's own broadcast address reach the hosts as well as the limited one, so
    // each round's request arrives at a server twice.
    network.Broadcasts(NetworkOrder(10, 1, 2, 255));
    network.Serve(a, 27015, StandIn(standin::GameAnswer::Challenge, {.name = "Alpha", .password = 1}));
    network.Serve(a, 27017, StandIn(standin::GameAnswer::Info, {.name = "Gamma"}));
    network.Serve(b, 27015, StandIn(standin::GameAnswer::Old, {.name = "Beta"}));
    const std::uint32_t c = NetworkOrder(10, 1, 2, 6);  // challenges every request
    // Challenges even the request that carries its challenge. Without the limit of two, the search
    // and this host would keep each other busy until the end.
    network.Serve(c, 27016, [](const Bytes&) {
        return std::vector<FakeAnswer>{{.bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4}}};
    });

    const auto servers = Run();

    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers.at({a, 27015}).info.name, "Alpha");
    EXPECT_TRUE(servers.at({a, 27015}).info.password);
    EXPECT_EQ(servers.at({a, 27017}).info.name, "Gamma");
    EXPECT_EQ(servers.at({b, 27015}).info.name, "Beta");
    EXPECT_TRUE(servers.at({b, 27015}).info.oldStyle);
    // Both rounds reach every server through both broadcast addresses: four
    // requests each. A server is asked with its challenge twice in all.
    EXPECT_EQ(answers, 10) << "Alpha's two challenges go to the first round's two requests";
    std::vector<Bytes> challenged;
    for (const auto& sent : SentTo(c)) {
        challenged.push_back(sent.bytes);
    }
    EXPECT_EQ(challenged, std::vector<Bytes>(2, query::InfoRequest(query::ChallengeBytes{1, 2, 3, 4})));
    EXPECT_EQ(SentTo(a).size(), 2u) << "Alpha's challenge once per search, twice at most";
}

// The challenged server needs 25 ms for the challenge and 25 more for its answer, yet its ping is
// 25: the time is counted from the resend and not from the broadcast.
TEST_F(LanSearchTest, ThePingRunsFromTheLatestRequestTheServerCouldHaveAnswered) {
    const std::uint32_t a = NetworkOrder(10, 1, 2, 4);
    const std::uint32_t b = NetworkOrder(10, 1, 2, 5);
    network.Serve(a, 27015, StandIn(standin::GameAnswer::Info, {}, 42));
    network.Serve(b, 27015, StandIn(standin::GameAnswer::Challenge, {}, 25));
    Run(1);
    // Each round once; b's answers follow the resend with the challenge.
    EXPECT_EQ(pings[Sender(a, 27015)], (std::vector<std::uint32_t>{42, 42}));
    EXPECT_EQ(pings[Sender(b, 27015)], (std::vector<std::uint32_t>{25, 25}));
}

// Start has just sent a round, so the first poll waits out one slice and catches the answer at 2
// ms. The one 2 ms past the slice is missed, and the second poll returns at once without moving
// the clock.
TEST_F(LanSearchTest, RightAfterARoundAPollWaitsForTheAnswersOfItsSlice) {
    network.Serve(NetworkOrder(10, 1, 2, 4), 27015, StandIn(standin::GameAnswer::Info, {.name = "Near"}, 2));
    network.Serve(NetworkOrder(10, 1, 2, 5), 27015,
                  StandIn(standin::GameAnswer::Info, {.name = "Far"}, LanSearch::kSliceMs + 2));
    ASSERT_TRUE(search.Start());
    std::vector<FoundServer> first;
    search.Poll([&](const FoundServer& server) { first.push_back(server); });
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].info.name, "Near");
    EXPECT_EQ(first[0].pingMs, 2u);
    EXPECT_EQ(network.Milliseconds(), LanSearch::kSliceMs) << "the whole slice, no more";

    std::vector<FoundServer> later;
    search.Poll([&](const FoundServer& server) { later.push_back(server); });
    EXPECT_TRUE(later.empty()) << "away from a round, a poll only looks";
    EXPECT_EQ(network.Milliseconds(), LanSearch::kSliceMs);
}

// The search ends at 1,500 ms. An answer at 1,500 is read by the poll that ends it, one at 1,501
// comes too late, and one at 1,495 waits for the poll at 1,500 and still counts. Answers to the
// second round would come after the end in all four cases.
TEST_F(LanSearchTest, AnAnswerThatArrivedBeforeTheEndCounts) {
    // Polled every `tickMs`: an answer that has arrived when the search is
    // due to end is read before it ends.
    const struct {
        std::uint32_t delayMs;
        std::uint32_t tickMs;
        bool listed;
    } cases[] = {{1499, 1, true}, {1500, 1, true}, {1501, 1, false}, {1495, 10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delayMs << " ms, polled every " << c.tickMs);
        // Puts the clock back to zero and drops the server of the case before.
        network = FakeReachability();
        found.clear();
        network.Serve(NetworkOrder(10, 1, 2, 4), 27015, StandIn(standin::GameAnswer::Info, {}, c.delayMs));
        EXPECT_EQ(Run(c.tickMs).size(), c.listed ? 1u : 0u);
    }
}

// The poll at 300 ms must read what is waiting before it times anything from the second round, or
// this ping would come out near zero. After sending, that poll waits its slice to 305, so the
// later ticks fall on 315, 325 and so on up to 595, exactly when the second answer arrives.
TEST_F(LanSearchTest, AnAnswerWaitingAtTheSecondRoundIsTimedFromTheFirst) {
    network.Serve(NetworkOrder(10, 1, 2, 4), 27015, StandIn(standin::GameAnswer::Info, {}, 295));
    Run(10);  // the answer to round 1 waits from 295 ms until the poll at 300
    // Round 2's answer comes 295 ms after it, and is read then.
    EXPECT_EQ(pings[Sender(NetworkOrder(10, 1, 2, 4), 27015)], (std::vector<std::uint32_t>{300, 295}));
}

// The delays grow by one millisecond per server, so the first 256 to answer take the rows and the
// other 44 find the list full. A full list still passes on new answers from servers it already
// holds, hence 512 in all.
TEST_F(LanSearchTest, ListsAtMostTheMostServersAndKeepsTakingTheirAnswers) {
    lan.adapters = {{NetworkOrder(10, 1, 2, 3), 16}};
    for (int i = 0; i < 300; ++i) {
        network.Serve(NetworkOrder(10, 1, static_cast<std::uint8_t>(i / 200), static_cast<std::uint8_t>(i % 200 + 1)),
                      27015, StandIn(standin::GameAnswer::Info, {}, static_cast<std::uint32_t>(1 + i)));
    }
    EXPECT_EQ(Run().size(), 256u);
    EXPECT_EQ(answers, 2 * 256) << "each listed server in both rounds";
}

TEST_F(LanSearchTest, TheRoundsAndTheEndHoldByTheClockUnderAFloodOfAnswers) {
    // 300 servers answer each request with five datagrams at once, and each
    // datagram takes a millisecond to read: more than the search lasts.
    std::vector<std::uint32_t> rounds;
    // Puts the flooding hosts inside one of the adapters' networks; answers from elsewhere are
    // passed over and would make no flood of found servers.
    lan.adapters.push_back({NetworkOrder(10, 2, 0, 9), 16});
    for (int i = 0; i < 300; ++i) {
        network.Serve(NetworkOrder(10, 2, static_cast<std::uint8_t>(i / 200), static_cast<std::uint8_t>(i % 200 + 1)),
                      27015, [&, i](const Bytes& request) {
                          if (i == 0) {
                              // One of the 300 is enough to note the time, as they all get the
                              // same broadcast.
                              rounds.push_back(network.Milliseconds());
                          }
                          const auto one = StandIn(standin::GameAnswer::Info)(request);
                          return std::vector<FakeAnswer>(5, one.front());
                      });
    }
    // Each datagram read moves the clock by a millisecond. One round brings 1,500 datagrams, so
    // reading everything before looking at the clock would hold back the second round and the end.
    lan.ReceiveTakes(1);
    ASSERT_TRUE(search.Start());
    network.SetClock(1);  // the first answers are there
    // Each datagram's arrival calls Poll, as the socket's messages do; the
    // clock moves only while reading.
    std::uint32_t longestPoll = 0;
    while (search.Running()) {
        const std::uint32_t before = network.Milliseconds();
        search.Poll([&](const FoundServer&) { ++answers; });
        longestPoll = std::max(longestPoll, network.Milliseconds() - before);
        // The clock moves only by reading here, so a poll that reads nothing would leave this loop
        // turning forever; the assertion ends it.
        ASSERT_NE(network.Milliseconds(), before) << "a flood leaves something to read";
    }
    // What has arrived by the second round and by the end is read first,
    // for one slice of 5 ms at most.
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_GE(rounds[1], 300u);
    EXPECT_LE(rounds[1], 305u);
    EXPECT_GE(network.Milliseconds(), 1500u);
    EXPECT_LE(network.Milliseconds(), 1505u);
    // One millisecond is allowed on top of the slice, the cost of a single datagram whose reading
    // runs past it.
    EXPECT_LE(longestPoll, LanSearch::kSliceMs + 1);
    EXPECT_GT(answers, 1000);
}

// Messages that stay on while datagrams wait would call Poll again and again and leave the window
// no time. So they go off when a slice ends with something unread, the timer's polls read on, and
// they come back once a poll finds the sockets empty.
TEST(LanSearchFlood, ASliceThatLeavesDatagramsWaitingStopsTheMessagesUntilAPollFindsNone) {
    constexpr std::uint32_t kTickMs = 10;
    for (const bool sweep : {false, true}) {
        SCOPED_TRACE(sweep ? "with the sweep's socket" : "one socket");
        FakeReachability network;
        FakeLanNetwork lan{network};
        lan.adapters = {{NetworkOrder(10, 1, 2, 3), 24}};
        LanSearch search{lan};
        // 40 servers answer each broadcast with five datagrams, each read in
        // a millisecond; a timer's poll reads for 5 of every 10 ms, so that
        // the first round's 200 datagrams still wait when the second's come.
        for (int i = 0; i < 40; ++i) {
            network.Serve(NetworkOrder(10, 1, 2, static_cast<std::uint8_t>(i + 10)), 27015, [](const Bytes& request) {
                return std::vector<FakeAnswer>(5, StandIn(standin::GameAnswer::Info)(request).front());
            });
        }
        lan.ReceiveTakes(1);
        ASSERT_TRUE(search.Start(sweep));
        EXPECT_TRUE(lan.Notifying()) << "as the sockets open";
        int stopped = 0;
        int resumed = 0;
        bool wasNotifying = true;
        // The sockets' messages call Poll while they are on, the timer every 10 ms.
        while (search.Running()) {
            const std::uint32_t now = network.Milliseconds();
            if (!lan.MessageWaiting()) {
                // Stands in for the message loop. With a message waiting, Poll runs at once and
                // the clock stays. Otherwise time passes in single milliseconds while messages are
                // on, or jumps to the next timer tick while they are off: from 13 to 20, for
                // example.
                network.SetClock(lan.Notifying() ? now + 1 : (now / kTickMs + 1) * kTickMs);
            }
            search.Poll([](const FoundServer&) {});
            // The poll that ends the search leaves no state of the messages to compare, so the
            // checks below are for a search still running.
            if (!search.Running()) {
                break;
            }
            // Holds in both states: if a datagram is left after a poll, the slice ran out, and the
            // messages must be off by now.
            if (lan.DatagramWaiting()) {
                EXPECT_FALSE(lan.MessageWaiting()) << "no socket tells of its datagrams at " << network.Milliseconds();
            }
            // Counts the changes, not the polls: one for going off and one for coming back on.
            // Equal counts at the end mean that the last pause was lifted too.
            stopped += wasNotifying && !lan.Notifying() ? 1 : 0;
            resumed += !wasNotifying && lan.Notifying() ? 1 : 0;
            wasNotifying = lan.Notifying();
        }
        EXPECT_GE(stopped, 1);
        EXPECT_EQ(resumed, stopped) << "on again once a poll has read them all";
        // With one socket the first round's backlog runs into the second's, so there is a single
        // pause. The sweep's answers can split it up, so no exact count is asked for there.
        if (!sweep) {
            EXPECT_EQ(stopped, 1) << "one flood from the first round past the end of the second's";
        }
    }
}

// The same rule for the other user of the socket: a slice that leaves datagrams unread turns the
// messages off, and the timer has to read on until the players' answer is reached.
TEST(PlayersQueryFlood, ASliceThatLeavesDatagramsWaitingStopsTheMessagesUntilAPollFindsNone) {
    FakeReachability network;
    FakeLanNetwork lan{network};
    lan.adapters = {{NetworkOrder(10, 1, 2, 3), 24}};
    const Sender server{NetworkOrder(10, 1, 2, 4), 27015};
    // The server answers the players' request with 30 info answers, each
    // read in a millisecond, and then its players.
    network.Serve(server.first, server.second, [](const Bytes& request) {
        // The 30 info answers are no reply to the players' request and lie in front of it, so the
        // query has to read past them all, over several slices, before it can report.
        const Bytes info = StandIn(standin::GameAnswer::Info)(query::InfoRequest()).front().bytes;
        std::vector<FakeAnswer> answers(30, FakeAnswer{.bytes = info});
        answers.push_back(StandIn(standin::GameAnswer::Info, {.players = 1})(request).front());
        return answers;
    });
    lan.ReceiveTakes(1);
    PlayersQuery query{lan};
    ASSERT_TRUE(query.Ask(server, 1000));
    EXPECT_TRUE(query.Notifying()) << "as the socket opens";
    network.SetClock(network.Milliseconds() + 2);
    bool answered = false;
    std::vector<bool> notifying;  // after each poll
    // Twenty polls are far more than the 31 datagrams need, so a query that never gets through
    // fails instead of looping on.
    while (!answered && notifying.size() < 20) {
        query.Poll([&](const std::vector<query::Player>&) { answered = true; }, [] {});
        notifying.push_back(query.Notifying());
        if (!answered) {
            // Left out after the poll that brings the players, since the query may be done with
            // its socket by then.
            EXPECT_EQ(lan.Notifying(), query.Notifying());
            EXPECT_FALSE(lan.MessageWaiting()) << "after poll " << notifying.size();
            EXPECT_TRUE(query.Waiting()) << "the timer reads on";
        }
        network.SetClock(network.Milliseconds() + 5);  // the timer's next tick
    }
    EXPECT_TRUE(answered);
    ASSERT_GE(notifying.size(), 5u) << "30 datagrams of a millisecond each, 5 ms a slice";
    EXPECT_FALSE(notifying.front());
}

// The counterpart of the flood: polled every millisecond, no slice runs out, so the messages must
// never go off. Two servers in two rounds give the four answers, the challenged one included.
TEST_F(LanSearchTest, AFewAnswersLeaveTheMessagesOn) {
    network.Serve(NetworkOrder(10, 1, 2, 4), 27015, StandIn(standin::GameAnswer::Info, {}, 2));
    network.Serve(NetworkOrder(10, 1, 2, 5), 27015, StandIn(standin::GameAnswer::Challenge, {}, 7));
    ASSERT_TRUE(search.Start());
    while (search.Running()) {
        network.SetClock(network.Milliseconds() + 1);
        search.Poll([&](const FoundServer&) { ++answers; });
        EXPECT_TRUE(lan.Notifying()) << "at " << network.Milliseconds();
    }
    EXPECT_EQ(answers, 4);
}

// A send that fails is not recorded by the fake and must not stop the rest of the round: the 12
// datagrams to the network's own broadcast address still go out, and they alone find the server.
TEST_F(LanSearchTest, AFailedSendLeavesTheOthersAndWhatIsNoServerIsPassedOver) {
    network.Broadcasts(NetworkOrder(10, 1, 2, 255));
    network.FailSendsTo(kLimited);
    network.Serve(NetworkOrder(10, 1, 2, 4), 27015, StandIn(standin::GameAnswer::Info, {.name = "There"}));
    Bytes oversized = StandIn(standin::GameAnswer::Info)(query::InfoRequest()).front().bytes;
    // One byte over the longest answer allowed. The front of it is a good info answer, so only its
    // length can rule it out.
    oversized.resize(query::kLongestAnswer + 1, 'x');
    network.Serve(NetworkOrder(10, 1, 2, 5), 27015,
                  [&](const Bytes&) { return std::vector<FakeAnswer>{{.bytes = oversized}}; });
    network.Serve(NetworkOrder(10, 1, 2, 6), 27015, [](const Bytes&) {
        // Has the start of an info answer but breaks off in the middle of a text, so no server may
        // be made of it.
        return std::vector<FakeAnswer>{{.bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x49, 48, 'c', 'u', 't'}}};
    });

    const auto servers = Run();

    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers.begin()->second.info.name, "There");
    EXPECT_TRUE(SentTo(kLimited).empty());
    EXPECT_EQ(SentTo(NetworkOrder(10, 1, 2, 255)).size(), 12u);
}

// Start reports the failure and leaves the search stopped, and a poll of a stopped search must do
// nothing, as a timer may still call it.
TEST_F(LanSearchTest, WithoutASocketNothingIsSent) {
    network.FailSockets();
    EXPECT_FALSE(search.Start());
    EXPECT_FALSE(search.Running());
    search.Poll([&](const FoundServer&) { ++answers; });
    EXPECT_TRUE(network.Sent().empty());
    EXPECT_EQ(answers, 0);
}

// A second Start replaces the running search and must close its socket, or two would be open. The
// sweep has a socket to itself, and Stop closes both.
TEST_F(LanSearchTest, ASearchHasOneSocketOrTwoWithTheSweepWhichStopCloses) {
    ASSERT_TRUE(search.Start());
    ASSERT_TRUE(search.Start());
    EXPECT_EQ(lan.OpenSockets(), 1);
    ASSERT_TRUE(search.Start(true));
    EXPECT_EQ(lan.OpenSockets(), 2);
    search.Stop();
    EXPECT_EQ(lan.OpenSockets(), 0);
    EXPECT_FALSE(search.Running());
}

// The addresses a.b.c.from to a.b.c.to, but those of `except`.
std::vector<std::uint32_t> Hosts(std::uint8_t a, std::uint8_t b, std::uint8_t c, int from, int to,
                                 const std::set<int>& except = {}) {
    // Both ends are included, so 1 to 254 are the hosts of a /24.
    std::vector<std::uint32_t> hosts;
    for (int d = from; d <= to; ++d) {
        if (!except.contains(d)) {
            hosts.push_back(NetworkOrder(a, b, c, static_cast<std::uint8_t>(d)));
        }
    }
    return hosts;
}

std::vector<std::uint32_t> Joined(std::vector<std::vector<std::uint32_t>> parts) {
    std::vector<std::uint32_t> all;
    for (auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(SweptHosts, EveryHostOfTheNetworkOrOfItsSlash24OnceAndAtMost1024) {
    const struct {
        const char* what;
        std::vector<platform::AdapterAddress> adapters;
        std::vector<std::uint32_t> hosts;
    } cases[] = {
        {"/24", {{NetworkOrder(10, 1, 2, 3), 24}}, Hosts(10, 1, 2, 1, 254, {3})},
        {"/25", {{NetworkOrder(10, 1, 2, 200), 25}}, Hosts(10, 1, 2, 129, 254, {200})},
        {"/30", {{NetworkOrder(10, 1, 2, 5), 30}}, Hosts(10, 1, 2, 6, 6)},
        {"/31", {{NetworkOrder(10, 1, 2, 5), 31}}, {}},
        {"/32", {{NetworkOrder(10, 1, 2, 5), 32}}, {}},
        {"/23: the /24 of the address", {{NetworkOrder(10, 1, 3, 3), 23}}, Hosts(10, 1, 3, 1, 254, {3})},
        {"/16: the /24 of the address", {{NetworkOrder(172, 16, 0, 9), 16}}, Hosts(172, 16, 0, 1, 254, {9})},
        {"two adapters on one network",
         {{NetworkOrder(10, 1, 2, 3), 24}, {NetworkOrder(10, 1, 2, 77), 24}},
         Hosts(10, 1, 2, 1, 254, {3, 77})},
        {"another adapter's network and broadcast addresses",
         {{NetworkOrder(10, 1, 2, 3), 16}, {NetworkOrder(10, 1, 2, 130), 26}},
         Hosts(10, 1, 2, 1, 254, {3, 128, 130, 191})},
        {"adapters in their order",
         {{NetworkOrder(10, 9, 9, 1), 30}, {NetworkOrder(10, 1, 1, 1), 30}},
         {NetworkOrder(10, 9, 9, 2), NetworkOrder(10, 1, 1, 2)}},
        {"1024 at most",
         {{NetworkOrder(10, 0, 1, 1), 24},
          {NetworkOrder(10, 0, 2, 1), 24},
          {NetworkOrder(10, 0, 3, 1), 24},
          {NetworkOrder(10, 0, 4, 1), 24},
          {NetworkOrder(10, 0, 5, 1), 24}},
         Joined({Hosts(10, 0, 1, 2, 254), Hosts(10, 0, 2, 2, 254), Hosts(10, 0, 3, 2, 254), Hosts(10, 0, 4, 2, 254),
                 Hosts(10, 0, 5, 2, 13)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SweptHosts(c.adapters), c.hosts);
    }
    // Guards the expected list itself: if it were built with another length, the case would no
    // longer show the limit.
    EXPECT_EQ(cases[std::size(cases) - 1].hosts.size(), 1024u);
}

// The ports of the datagrams sent to `address`, in order.
std::vector<std::uint16_t> PortsSentTo(const FakeReachability& network, std::uint32_t address) {
    std::vector<std::uint16_t> ports;
    for (const auto& sent : network.Sent()) {
        if (sent.address == address) {
            ports.push_back(sent.port);
        }
    }
    return ports;
}

const std::vector<std::uint16_t> kSixPorts{27015, 27016, 27017, 27018, 27019, 27020};

// One server hears only a request sent to itself, one does so on another port, one also hears
// broadcasts, and one stands late in the list. The first pass asks all hosts on port 27015; the
// second asks all six ports of those still silent, so the server on 27017 is found there and an
// answered host is left in peace.
TEST_F(LanSearchTest, TheSweepAsksPort27015ThenEveryPortOfTheHostsThatHaveNotAnswered) {
    const std::uint32_t boundToOne = NetworkOrder(10, 1, 2, 4);
    const std::uint32_t onAnotherPort = NetworkOrder(10, 1, 2, 5);
    const std::uint32_t everywhere = NetworkOrder(10, 1, 2, 6);
    const std::uint32_t late = NetworkOrder(10, 1, 2, 250);  // swept by a later poll
    network.Serve(boundToOne, 27015, StandIn(standin::GameAnswer::Info, {.name = "One"}, 3));
    // From here on broadcasts do not reach this server, only datagrams sent to its own address, so
    // finding it proves that the sweep did it.
    network.BindsOne(boundToOne, 27015);
    network.Serve(onAnotherPort, 27017, StandIn(standin::GameAnswer::Challenge, {.name = "Other"}, 3));
    network.BindsOne(onAnotherPort, 27017);
    network.Serve(everywhere, 27015, StandIn(standin::GameAnswer::Info, {.name = "Broadcast"}, 3));
    network.Serve(late, 27015, StandIn(standin::GameAnswer::Info, {.name = "Late"}, 3));
    network.BindsOne(late, 27015);
    sweep = true;

    const auto servers = Run(1);

    ASSERT_EQ(servers.size(), 4u);
    EXPECT_EQ(servers.at({boundToOne, 27015}).info.name, "One");
    EXPECT_EQ(servers.at({onAnotherPort, 27017}).info.name, "Other");
    EXPECT_EQ(servers.at({late, 27015}).info.name, "Late");
    // One row per sender however it was asked, its ping from its own request.
    EXPECT_EQ(pings[Sender(boundToOne, 27015)], std::vector<std::uint32_t>{3});
    EXPECT_EQ(pings[Sender(late, 27015)], std::vector<std::uint32_t>{3});
    // Heard three times: from the two broadcast rounds and from the sweep's first pass.
    EXPECT_EQ(pings[Sender(everywhere, 27015)], (std::vector<std::uint32_t>{3, 3, 3}));
    EXPECT_EQ(pings[Sender(onAnotherPort, 27017)], std::vector<std::uint32_t>{3});

    EXPECT_EQ(PortsSentTo(network, boundToOne), std::vector<std::uint16_t>{27015});
    EXPECT_EQ(PortsSentTo(network, everywhere), std::vector<std::uint16_t>{27015});
    std::vector<std::uint16_t> asked{27015};
    asked.insert(asked.end(), kSixPorts.begin(), kSixPorts.end());
    EXPECT_EQ(PortsSentTo(network, NetworkOrder(10, 1, 2, 254)), asked);
    asked.push_back(27017);  // the request with the challenge
    EXPECT_EQ(PortsSentTo(network, onAnotherPort), asked);
    EXPECT_TRUE(PortsSentTo(network, NetworkOrder(10, 1, 2, 3)).empty()) << "its own address";
    EXPECT_TRUE(PortsSentTo(network, NetworkOrder(10, 1, 2, 0)).empty());
    // 2 rounds of 12 broadcasts, 253 hosts on port 27015, then the 250 that
    // have not answered on six ports, and one challenge.
    EXPECT_EQ(network.Sent().size(), 24u + 253 + 250 * 6 + 1);
    EXPECT_EQ(lan.OpenSockets(), 0);
}

// The counterpart to the sweep: a server that hears only its own address stays unfound, and
// nothing goes out beyond the broadcasts.
TEST_F(LanSearchTest, WithoutTheSweepNoHostIsAskedByItself) {
    const std::uint32_t boundToOne = NetworkOrder(10, 1, 2, 4);
    network.Serve(boundToOne, 27015, StandIn(standin::GameAnswer::Info));
    network.BindsOne(boundToOne, 27015);
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(network.Sent().size(), 24u) << "the broadcasts of two rounds only";
}

TEST_F(LanSearchTest, ASweepSendThatWouldBlockIsTriedAgainAtTheNextPoll) {
    ASSERT_TRUE(search.Start(true));
    const std::size_t atStart = network.Sent().size();
    EXPECT_EQ(atStart, 12u + 64) << "the broadcasts, then the first 64 of the sweep";
    // Makes the next send report that it would block. The poll must then stop sending and keep its
    // place in the list of hosts.
    network.BlockSends(1);
    network.SetClock(10);
    search.Poll([](const FoundServer&) {});
    EXPECT_EQ(network.Sent().size(), atStart) << "nothing more in this poll";
    // 189 hosts are left, so 64, 64 and 61 go out in three polls; the fourth shows that nothing is
    // sent on top. The clock ends at 50 ms, well before the second round.
    for (std::uint32_t poll = 2; poll <= 5; ++poll) {
        network.SetClock(10 * poll);
        search.Poll([](const FoundServer&) {});
    }
    EXPECT_EQ(network.Sent().size(), atStart + 189) << "the rest of the 253, 64 a poll";
    // Exactly one request for each host: the one whose send was blocked is neither skipped nor
    // asked twice.
    for (const std::uint32_t host : Hosts(10, 1, 2, 1, 254, {3})) {
        EXPECT_EQ(PortsSentTo(network, host), std::vector<std::uint16_t>{27015});
    }
}

// On Windows a UDP socket reports that an earlier datagram could not be delivered as the failure
// of a later receive. Such a failure says nothing about the datagrams behind it, so the search has
// to read on and neither end the poll nor the search.
TEST_F(LanSearchTest, AReceiveThatFailsWithAnEarlierDatagramsErrorIsReadPast) {
    for (const auto failure : {platform::ReceiveFailure::ConnectionReset, platform::ReceiveFailure::NetworkReset}) {
        SCOPED_TRACE(static_cast<int>(failure));
        network = FakeReachability();
        network.Serve(NetworkOrder(10, 1, 2, 4), 27015, StandIn(standin::GameAnswer::Info, {}, 2));
        ASSERT_TRUE(search.Start(true));
        network.FailReceive(failure);
        // Two in a row, so that skipping a single failure is not enough.
        network.FailReceive(failure);
        std::vector<FoundServer> first;
        search.Poll([&](const FoundServer& server) { first.push_back(server); });
        // Asked by broadcast and by its own unicast; both answers lay behind the failures.
        ASSERT_EQ(first.size(), 2u) << "the answers behind the failures, in the same poll";
        EXPECT_EQ(first[0].pingMs, 2u);
        EXPECT_EQ(first[1].pingMs, 2u);
        EXPECT_TRUE(search.Running());
        // Away from a round too, where a poll only looks.
        network.Serve(NetworkOrder(10, 1, 2, 7), 27015, StandIn(standin::GameAnswer::Info, {}, 40));
        ASSERT_TRUE(search.Start(true));
        network.SetClock(network.Milliseconds() + 50);
        network.FailReceive(failure);
        std::size_t later = 0;
        // The first server answers this search as well, so only answers from the new one are
        // counted, one for the broadcast and one for its own request.
        search.Poll([&](const FoundServer& server) { later += server.sender.first == NetworkOrder(10, 1, 2, 7); });
        EXPECT_EQ(later, 2u) << "read past the failure";
        search.Stop();
        found.clear();
        sweep = true;
        // Set before Run, so the failure meets the first read of a whole search, which must still
        // find both servers and last its full time.
        network.FailReceive(failure);
        EXPECT_EQ(Run().size(), 2u);
        EXPECT_GE(elapsed, 1500u) << "the search runs on to its end";
    }
}

// An in-network sender of the test network 10.1.0.0/16: sender `i` of many.
Sender InNetwork(int i, std::uint16_t port = 27015) {
    return {NetworkOrder(10, 1, static_cast<std::uint8_t>(10 + i / 250), static_cast<std::uint8_t>(1 + i % 250)), port};
}

// A host whose answer to each plain request is `answers`; requests that carry a challenge it does not answer.
platform::fake::FakeServer Answering(std::vector<FakeAnswer> answers) {
    // Takes its own copy of the answers, because the network calls it long after the argument is
    // gone. A request that carries a challenge differs from the plain one and gets nothing, so a
    // challenge is not followed by more of them.
    return [answers](const Bytes& request) {
        return request == query::InfoRequest() ? answers : std::vector<FakeAnswer>{};
    };
}

FakeAnswer From(const Sender& sender, Bytes bytes) {
    // Lets a host answer under another address and port than the ones that were asked, as a forged
    // datagram would.
    return {.bytes = std::move(bytes), .delayMs = 1, .fromAddress = sender.first, .fromPort = sender.second};
}

const Bytes kChallenge{0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4};

Bytes InfoBytes() { return StandIn(standin::GameAnswer::Info)(query::InfoRequest()).front().bytes; }

// The challenged requests the search sent, and whether every datagram went
// to a broadcast address or into 10.1.0.0/16.
std::size_t Challenged(const FakeReachability& network, bool& inside) {
    // Whatever differs from the plain request counts as challenged, as the search sends nothing
    // else. With no datagram sent, inside stays true, so it says something only together with a
    // count.
    std::size_t challenged = 0;
    inside = true;
    for (const auto& sent : network.Sent()) {
        challenged += sent.bytes != query::InfoRequest() ? 1 : 0;
        const bool broadcast = sent.address == kLimited || sent.address == NetworkOrder(10, 1, 255, 255);
        // Masks in network order on both sides, so the comparison holds without turning any bytes.
        inside = inside && (broadcast || (sent.address & NetworkOrder(255, 255, 0, 0)) == NetworkOrder(10, 1, 0, 0));
    }
    return challenged;
}

// Half of the 2,000 challenges come from an address in the network but from ports above 30000, the
// other half from the right port but outside the network. Either fault alone is enough to leave a
// challenge unanswered, or the search could be made to send datagrams to strangers.
TEST_F(LanSearchTest, AHostForgingChallengesFromOtherPortsAndAddressesIsNotAnswered) {
    lan.adapters = {{NetworkOrder(10, 1, 2, 3), 16}};
    std::vector<FakeAnswer> challenges;
    for (int i = 0; i < 2000; ++i) {
        const auto port = static_cast<std::uint16_t>(30000 + i);
        challenges.push_back(From(i % 2 == 0
                                      ? Sender{NetworkOrder(10, 1, 2, 66), port}
                                      : Sender{NetworkOrder(203, 0, 113, static_cast<std::uint8_t>(i % 250)), 27015},
                                  kChallenge));
    }
    network.Serve(NetworkOrder(10, 1, 2, 66), 27015, Answering(challenges));
    Run();
    bool inside = false;
    EXPECT_EQ(Challenged(network, inside), 0u);
    EXPECT_TRUE(inside);
    EXPECT_EQ(network.Sent().size(), 24u) << "its own broadcasts only";
}

// 255 senders get two requests each, 510 in all; 256 reach the limit exactly, and with 257 the
// last two that would be due are not sent.
TEST_F(LanSearchTest, AtMost512ChallengedRequestsInOneSearch) {
    lan.adapters = {{NetworkOrder(10, 1, 2, 3), 16}};
    // Each sender challenges each round's request once: twice in all.
    const struct {
        int senders;
        std::size_t challenged;
    } cases[] = {{255, 510}, {256, 512}, {257, 512}, {1000, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.senders);
        network = FakeReachability();
        std::vector<FakeAnswer> challenges;
        for (int i = 0; i < c.senders; ++i) {
            // The remainder by six keeps the ports within 27015 to 27020, since a challenge from
            // any other port is passed over before it is counted.
            challenges.push_back(From(InNetwork(i, static_cast<std::uint16_t>(27015 + i % 6)), kChallenge));
            // and as many forged from outside
            challenges.push_back(
                From({NetworkOrder(203, 0, 113, 7), static_cast<std::uint16_t>(27015 + i % 6)}, kChallenge));
        }
        network.Serve(NetworkOrder(10, 1, 2, 66), 27015, Answering(challenges));
        Run();
        bool inside = false;
        EXPECT_EQ(Challenged(network, inside), c.challenged);
        EXPECT_TRUE(inside) << "nothing to an address outside the network";
    }
}

TEST_F(LanSearchTest, AnswersFromOtherPortsOrFromOutsideTheNetworksTakeNoRow) {
    std::vector<FakeAnswer> sent;
    // More of them than the list has rows, and ahead of the good one. If they took rows, the
    // answer that counts would find the list full.
    for (int i = 0; i < 300; ++i) {
        sent.push_back(From({NetworkOrder(10, 1, 2, 66), static_cast<std::uint16_t>(30000 + i)}, InfoBytes()));
    }
    // The ports just below and just above the six that are asked.
    for (const int port : {27014, 27021}) {
        sent.push_back(From({NetworkOrder(10, 1, 2, 66), static_cast<std::uint16_t>(port)}, InfoBytes()));
    }
    sent.push_back(From({NetworkOrder(10, 1, 3, 66), 27015}, InfoBytes()));  // outside 10.1.2.0/24
    sent.push_back(From({NetworkOrder(10, 1, 2, 67), 27020}, InfoBytes()));  // the one that counts
    network.Serve(NetworkOrder(10, 1, 2, 66), 27015, Answering(sent));
    const auto servers = Run();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers.begin()->first, Sender(NetworkOrder(10, 1, 2, 67), 27020));
}

// The memory of senders is larger than the list of 256 rows, so it also holds those that got no
// row. After 1,023 known senders the new one takes the last place and gets its request; after
// 1,024 it gets none.
TEST_F(LanSearchTest, ASearchRemembersAt1024SendersAndAnswersNoNewOneBeyond) {
    lan.adapters = {{NetworkOrder(10, 1, 2, 3), 16}};
    const struct {
        int known;
        std::size_t challenged;
    } cases[] = {{1023, 1}, {1024, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.known);
        network = FakeReachability();
        std::vector<FakeAnswer> sent;
        for (int i = 0; i < c.known; ++i) {
            sent.push_back(From(InNetwork(i), InfoBytes()));
        }
        sent.push_back(From(InNetwork(2000), kChallenge));  // a sender not yet known
        // Answers the first plain request and then stays silent, so the new sender challenges once
        // and the expected count is 1 rather than 2. The counter lives in the lambda, which
        // therefore has to be mutable.
        network.Serve(NetworkOrder(10, 1, 2, 66), 27015, [sent, n = 0](const Bytes& request) mutable {
            return request == query::InfoRequest() && n++ == 0 ? sent : std::vector<FakeAnswer>{};
        });
        Run();
        bool inside = false;
        EXPECT_EQ(Challenged(network, inside), c.challenged);
    }
}

// The first search runs into both limits, with 1,100 senders against 1,024 remembered and 256
// listed. If either were kept over a Start, the second search would leave the new sender's
// challenge unanswered or have no row for the new server.
TEST_F(LanSearchTest, StartForgetsTheSendersOfTheSearchBefore) {
    lan.adapters = {{NetworkOrder(10, 1, 2, 3), 16}};
    std::vector<FakeAnswer> sent;
    for (int i = 0; i < 1100; ++i) {
        sent.push_back(From(InNetwork(i), InfoBytes()));
    }
    network.Serve(NetworkOrder(10, 1, 2, 66), 27015, Answering(sent));
    EXPECT_EQ(Run().size(), 256u);

    network = FakeReachability();
    // Run adds to this map and does not empty it, so the 256 servers of the first search would
    // still be counted below.
    found.clear();
    network.Serve(NetworkOrder(10, 1, 2, 66), 27015, Answering({From(InNetwork(2000), kChallenge)}));
    network.Serve(NetworkOrder(10, 1, 2, 67), 27015, StandIn(standin::GameAnswer::Info));
    EXPECT_EQ(Run().size(), 1u);
    bool inside = false;
    // Two, because the new sender challenges the request of each round and is answered both times.
    EXPECT_EQ(Challenged(network, inside), 2u);
}

}  // namespace
}  // namespace kestrova::servers

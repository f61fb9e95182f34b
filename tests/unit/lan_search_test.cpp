#include "lan/lan_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fake/fake_network.h"
#include "server_script.h"
#include "support/fake_game_server.h"

namespace kestrova::lan {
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

    LanSearchTest() { lan.adapters = {{NetworkOrder(10, 1, 2, 3), 24}}; }

    // Runs the search to its end; what it found, by sender, as last found.
    std::map<Sender, FoundServer> Run(std::uint32_t tickMs = kTickMs) {
        const std::uint32_t start = network.Milliseconds();
        EXPECT_TRUE(search.Start());
        while (search.Running() && network.Milliseconds() - start < 10000) {
            network.SetClock(network.Milliseconds() + tickMs);
            search.Poll([&](const FoundServer& server) {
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
            if (datagram.address == address) {
                sent.push_back(datagram);
            }
        }
        return sent;
    }

    FakeReachability network;
    FakeLanNetwork lan{network};
    LanSearch search{lan};
    std::map<Sender, FoundServer> found;
    std::map<Sender, std::vector<std::uint32_t>> pings;
    int answers = 0;
    std::uint32_t elapsed = 0;
};

TEST_F(LanSearchTest, SendsTheQueryToEveryBroadcastAddressAndPortInTwoRounds) {
    lan.adapters.push_back({NetworkOrder(192, 168, 7, 9), 16});
    std::vector<std::uint32_t> roundTimes;
    network.Serve(kLimited, 27015, [&](const Bytes&) {
        roundTimes.push_back(network.Milliseconds());
        return std::vector<FakeAnswer>{};
    });
    Run();

    std::vector<platform::fake::SentDatagram> expected;
    for (int round = 0; round < 2; ++round) {
        for (const std::uint32_t address : {kLimited, NetworkOrder(10, 1, 2, 255), NetworkOrder(192, 168, 255, 255)}) {
            for (std::uint16_t port = 27015; port <= 27020; ++port) {
                expected.push_back({address, port, query::InfoRequest()});
            }
        }
    }
    EXPECT_EQ(network.Sent(), expected);
    ASSERT_EQ(roundTimes.size(), 2u);
    EXPECT_EQ(roundTimes[0], 0u);
    EXPECT_GE(roundTimes[1], LanSearch::kSecondRoundMs);
    EXPECT_LT(roundTimes[1], LanSearch::kSecondRoundMs + kTickMs);
    EXPECT_GE(elapsed, LanSearch::kLengthMs);
    EXPECT_LT(elapsed, LanSearch::kLengthMs + kTickMs);
    EXPECT_FALSE(search.Running());
    EXPECT_EQ(lan.OpenSockets(), 0);
}

TEST_F(LanSearchTest, FindsEachServerByItsSenderAndAnswersAChallengeAtMostTwice) {
    const std::uint32_t a = NetworkOrder(10, 1, 2, 4);
    const std::uint32_t b = NetworkOrder(10, 1, 2, 5);
    network.Broadcasts(NetworkOrder(10, 1, 2, 255));
    network.Serve(a, 27015, StandIn(standin::GameAnswer::Challenge, {.name = "Alpha", .password = 1}));
    network.Serve(a, 27017, StandIn(standin::GameAnswer::Info, {.name = "Gamma"}));
    network.Serve(b, 27015, StandIn(standin::GameAnswer::Old, {.name = "Beta"}));
    const std::uint32_t c = NetworkOrder(10, 1, 2, 6);  // challenges every request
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

TEST_F(LanSearchTest, AnAnswerCountsUntilTheSearchEnds) {
    const struct {
        std::uint32_t delayMs;
        bool listed;
    } cases[] = {{1400, true}, {1499, true}, {1600, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delayMs);
        network = FakeReachability();
        found.clear();
        network.Serve(NetworkOrder(10, 1, 2, 4), 27015, StandIn(standin::GameAnswer::Info, {}, c.delayMs));
        EXPECT_EQ(Run(1).size(), c.listed ? 1u : 0u);
    }
}

TEST_F(LanSearchTest, ListsAtMostTheMostServersAndKeepsTakingTheirAnswers) {
    for (int i = 0; i < 300; ++i) {
        network.Serve(NetworkOrder(10, 1, static_cast<std::uint8_t>(i / 200), static_cast<std::uint8_t>(i % 200 + 1)),
                      27015, StandIn(standin::GameAnswer::Info, {}, static_cast<std::uint32_t>(1 + i)));
    }
    EXPECT_EQ(Run().size(), LanSearch::kMostServers);
    EXPECT_EQ(answers, 2 * static_cast<int>(LanSearch::kMostServers)) << "each listed server in both rounds";
}

TEST_F(LanSearchTest, TheRoundsAndTheEndHoldByTheClockUnderAFloodOfAnswers) {
    // 300 servers answer each request with five datagrams at once, and each
    // datagram takes a millisecond to read: more than the search lasts.
    std::vector<std::uint32_t> rounds;
    for (int i = 0; i < 300; ++i) {
        network.Serve(NetworkOrder(10, 2, static_cast<std::uint8_t>(i / 200), static_cast<std::uint8_t>(i % 200 + 1)),
                      27015, [&, i](const Bytes& request) {
                          if (i == 0) {
                              rounds.push_back(network.Milliseconds());
                          }
                          const auto one = StandIn(standin::GameAnswer::Info)(request);
                          return std::vector<FakeAnswer>(5, one.front());
                      });
    }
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
        ASSERT_NE(network.Milliseconds(), before) << "a flood leaves something to read";
    }
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_GE(rounds[1], LanSearch::kSecondRoundMs);
    EXPECT_LE(rounds[1], LanSearch::kSecondRoundMs + 1);
    EXPECT_GE(network.Milliseconds(), LanSearch::kLengthMs);
    EXPECT_LE(network.Milliseconds(), LanSearch::kLengthMs + 1);
    EXPECT_LE(longestPoll, LanSearch::kSliceMs + 1);
    EXPECT_GT(answers, 1000);
}

TEST_F(LanSearchTest, AFailedSendLeavesTheOthersAndWhatIsNoServerIsPassedOver) {
    network.Broadcasts(NetworkOrder(10, 1, 2, 255));
    network.FailSendsTo(kLimited);
    network.Serve(NetworkOrder(10, 1, 2, 4), 27015, StandIn(standin::GameAnswer::Info, {.name = "There"}));
    Bytes oversized = StandIn(standin::GameAnswer::Info)(query::InfoRequest()).front().bytes;
    oversized.resize(query::kLongestAnswer + 1, 'x');
    network.Serve(NetworkOrder(10, 1, 2, 5), 27015,
                  [&](const Bytes&) { return std::vector<FakeAnswer>{{.bytes = oversized}}; });
    network.Serve(NetworkOrder(10, 1, 2, 6), 27015, [](const Bytes&) {
        return std::vector<FakeAnswer>{{.bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x49, 48, 'c', 'u', 't'}}};
    });

    const auto servers = Run();

    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers.begin()->second.info.name, "There");
    EXPECT_TRUE(SentTo(kLimited).empty());
    EXPECT_EQ(SentTo(NetworkOrder(10, 1, 2, 255)).size(), 12u);
}

TEST_F(LanSearchTest, WithoutASocketNothingIsSent) {
    network.FailSockets();
    EXPECT_FALSE(search.Start());
    EXPECT_FALSE(search.Running());
    search.Poll([&](const FoundServer&) { ++answers; });
    EXPECT_TRUE(network.Sent().empty());
    EXPECT_EQ(answers, 0);
}

TEST_F(LanSearchTest, ASearchHasOneSocketWhichStopCloses) {
    ASSERT_TRUE(search.Start());
    ASSERT_TRUE(search.Start());
    EXPECT_EQ(lan.OpenSockets(), 1);
    search.Stop();
    EXPECT_EQ(lan.OpenSockets(), 0);
    EXPECT_FALSE(search.Running());
}

}  // namespace
}  // namespace kestrova::lan

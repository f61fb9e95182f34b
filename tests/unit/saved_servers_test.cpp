// The saved servers' rows and their search, on the fake network.
#include "servers/saved_servers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_network.h"
#include "server_script.h"
#include "support/fake_game_server.h"

namespace kestrova::servers {
namespace {

using platform::fake::FakeAnswer;
using platform::fake::FakeLanNetwork;
using platform::fake::FakeReachability;
using platform::fake::NetworkOrder;
using State = SavedServerRow::State;
using Bytes = std::vector<std::uint8_t>;
using testing_support::StandIn;

// The table checks only whether a pair is accepted. The comparisons after it check the parsed
// value of the three accepted pairs, so a parser that mixed up the byte order would pass the loop
// and fail there. Both parts must match in full: signs, spaces, leading zeros and trailing
// characters all refuse the pair.
TEST(ServerAddress, FourDecimalNumbersAndAPortFrom1To65535) {
    const struct {
        const char* address;
        const char* port;
        // True where ServerAddress must return a value, which is what makes a preset a server the
        // search asks.
        bool asked;
    } cases[] = {
        {"198.18.0.2", "27015", true},
        {"0.0.0.1", "1", true},
        {"255.255.255.254", "65535", true},
        {"1.2.3.4", "65536", false},
        {"1.2.3.4", "0", false},
        {"1.2.3.4", "", false},
        {"1.2.3.4", "027015", false},
        {"1.2.3.4", "+27015", false},
        {"1.2.3.4", "27015 ", false},
        {"0.0.0.0", "27015", false},
        {"255.255.255.255", "27015", false},
        {"1.2.3.256", "27015", false},
        {"256.1.1.1", "27015", false},
        {"01.2.3.4", "27015", false},
        {"1.2.3.010", "27015", false},
        {"1.2.3", "27015", false},
        {"1.2.3.4.5", "27015", false},
        {"1.2..4", "27015", false},
        {"1.2.3.", "27015", false},
        {" 1.2.3.4", "27015", false},
        {"1.2.3.4 ", "27015", false},
        {"1.2. 3.4", "27015", false},
        {"1.2.3.4/5", "27015", false},
        {"0x1.2.3.4", "27015", false},
        {"-1.2.3.4", "27015", false},
        {"server.example", "27015", false},
        {"", "27015", false},
        {"1717628389--985KSTV", "1717628389--985KSTV", false},
    };
    for (const auto& c : cases) {
        // Names the failing pair, since the assertion below shows only two booleans and ends the
        // test at the first mismatch.
        SCOPED_TRACE(std::string(c.address) + " : " + c.port);
        const auto server = ServerAddress(c.address, c.port);
        ASSERT_EQ(server.has_value(), c.asked);
    }
    EXPECT_EQ(ServerAddress("198.18.0.2", "27015"), Sender(NetworkOrder(198, 18, 0, 2), 27015));
    EXPECT_EQ(ServerAddress("0.0.0.1", "1"), Sender(NetworkOrder(0, 0, 0, 1), 1));
    EXPECT_EQ(ServerAddress("255.255.255.254", "65535"), Sender(NetworkOrder(255, 255, 255, 254), 65535));
}

// The text is for display, so nothing is trimmed or validated: " host " keeps its spaces and "x"
// stays as the port. Only an empty port drops the colon; an empty address keeps it, giving
// ":27015".
TEST(StoredAddressText, TheAddressAndPortAsStoredOrTheAddressAlone) {
    EXPECT_EQ(StoredAddressText({1, "a", "198.18.0.2", "27015"}), "198.18.0.2:27015");
    EXPECT_EQ(StoredAddressText({1, "a", "198.18.0.2", ""}), "198.18.0.2");
    EXPECT_EQ(StoredAddressText({1, "a", " host ", "x"}), " host :x");
    EXPECT_EQ(StoredAddressText({1, "a", "", "27015"}), ":27015");
}

// The noun follows the number of servers asked, not the number that answered: 0 of 1 is still
// "server", and 1 of 2 is "servers".
TEST(SavedServersTexts, OneServerInTheSingular) {
    EXPECT_EQ(AskingText(1), "Asking 1 server...");
    EXPECT_EQ(AskingText(2), "Asking 2 servers...");
    EXPECT_EQ(AskingText(256), "Asking 256 servers...");
    EXPECT_EQ(AnsweredText(1, 1), "1 of 1 server answered.");
    EXPECT_EQ(AnsweredText(0, 1), "0 of 1 server answered.");
    EXPECT_EQ(AnsweredText(1, 2), "1 of 2 servers answered.");
    EXPECT_EQ(AnsweredText(0, 256), "0 of 256 servers answered.");
}

// The saved servers on a fake network, polled every kTickMs as the dialog's timer does.
struct SavedServersTest : ::testing::Test {
    static constexpr std::uint32_t kTickMs = 10;
    static constexpr std::uint16_t kPort = 27015;

    static presets::SavedServer Preset(int slot, std::string address, std::string port = "27015") {
        return {slot, "Preset " + std::to_string(slot), std::move(address), std::move(port)};
    }
    // Starts with `presets` and polls until the search ends.
    void Run(std::vector<presets::SavedServer> presets, std::uint32_t tickMs = kTickMs) {
        // The fake clock keeps running between calls within a test, so the limit below is measured
        // from this start and not from zero.
        const std::uint32_t start = network.Milliseconds();
        saved.Start(std::move(presets));
        // Taken before the first poll. Together with the one taken after the loop, each Run
        // appends exactly two statuses, which is why the tests compare against pairs.
        statuses.push_back(saved.Status());
        // The limit of 10000 fake milliseconds ends the loop if a search never stops, so that a
        // broken search fails its test instead of hanging it.
        while (saved.Running() && network.Milliseconds() - start < 10000) {
            // The clock moves before the poll, so an answer or deadline is noticed at the first
            // tick at or after its time. With 10 ms ticks, something due at 1499 is seen at 1500.
            network.SetClock(network.Milliseconds() + tickMs);
            // Keeps the row indexes in the order they are reported, so a test can check both which
            // rows changed and when relative to each other.
            saved.Poll([&](std::size_t row) { changed.push_back(row); });
        }
        elapsed = network.Milliseconds() - start;
        statuses.push_back(saved.Status());
    }
    std::vector<State> States() const {
        std::vector<State> states;
        for (const SavedServerRow& row : saved.Rows()) {
            states.push_back(row.state);
        }
        return states;
    }
    std::vector<std::string> Pings() const {
        std::vector<std::string> pings;
        for (const SavedServerRow& row : saved.Rows()) {
            pings.push_back(PingText(row));
        }
        return pings;
    }
    // The requests sent to `address`, each with the time it was sent.
    std::vector<std::pair<std::uint32_t, Bytes>> RequestsTo(std::uint32_t address) const {
        std::vector<std::pair<std::uint32_t, Bytes>> requests;
        // Matches the address alone, so requests to two ports of one address come back together.
        // Only servers registered through the fixture's own Serve are noted here; those given
        // straight to network.Serve are missing.
        for (const auto& [to, at] : sentAt) {
            if (to.address == address) {
                requests.emplace_back(at, to.bytes);
            }
        }
        return requests;
    }
    // A server at `address` that notes the time of each request it gets.
    void Serve(std::uint32_t address, const platform::fake::FakeServer& server, std::uint16_t port = kPort) {
        // The handler holds its own copy of the server, so a temporary may be passed in, and a
        // server with state keeps that state from one request to the next.
        network.Serve(address, port, [this, address, port, server](const Bytes& request) {
            // The time is noted before the server is called, so a request counts even when the
            // server returns no answer.
            sentAt.emplace_back(platform::fake::SentDatagram{address, port, request}, network.Milliseconds());
            return server(request);
        });
    }

    // The order of these three members matters: lan is built from network and saved from lan, and
    // they are destroyed in the reverse order.
    FakeReachability network;
    FakeLanNetwork lan{network};
    SavedServers saved{lan};
    std::vector<std::size_t> changed;
    std::vector<std::string> statuses;
    std::vector<std::pair<platform::fake::SentDatagram, std::uint32_t>> sentAt;
    std::uint32_t elapsed = 0;
};

// Covers the two ways a preset fails to be an address, a host name and an empty port, beside one
// server that answers and one that is silent. The unusable presets keep their rows but do not
// count in the status, which says 2 and not 4.
TEST_F(SavedServersTest, EachPresetIsARowInOrderAndOnlyAddressesAreAsked) {
    const std::uint32_t up = NetworkOrder(198, 18, 0, 2);
    Serve(up, StandIn(standin::GameAnswer::Info, {.name = "Up", .map = "de_aztec", .password = 1}, 20));
    Run({Preset(1, "198.18.0.2"), Preset(2, "server.example"), Preset(3, "198.18.0.3"), Preset(4, "198.18.0.4", "")});

    ASSERT_EQ(saved.Rows().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(saved.Rows()[i].preset.slot, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(States(),
              (std::vector<State>{State::Answered, State::NotAnAddress, State::NoAnswer, State::NotAnAddress}));
    EXPECT_EQ(Pings(), (std::vector<std::string>{"20 ms", "not an address", "no answer", "not an address"}));
    const FoundServer& answer = *saved.Rows()[0].answer;
    EXPECT_EQ(answer.info.name, "Up");
    EXPECT_EQ(answer.info.map, "de_aztec");
    EXPECT_TRUE(answer.info.password);
    EXPECT_EQ(answer.sender, Sender(up, 27015));
    for (const auto& sent : network.Sent()) {
        EXPECT_TRUE(sent.address == up || sent.address == NetworkOrder(198, 18, 0, 3));
        EXPECT_EQ(sent.port, 27015);
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"Asking 2 servers...", "1 of 2 servers answered."}));
    // Row 0 is reported when its answer arrives, row 2 when the search ends and it turns to no
    // answer. Rows 1 and 3 were settled at the start and are not reported.
    EXPECT_EQ(changed, (std::vector<std::size_t>{0, 2})) << "the answer, then the end";
    // The socket is closed by the search reaching its end; nothing here calls Stop.
    EXPECT_EQ(lan.OpenSockets(), 0);
}

TEST_F(SavedServersTest, TheQueryGoesOutAt0AndAt300MsToThoseNotAnsweredAndTheSearchEndsAt1500) {
    const std::uint32_t quick = NetworkOrder(198, 18, 0, 2);
    const std::uint32_t silent = NetworkOrder(198, 18, 0, 3);
    Serve(quick, StandIn(standin::GameAnswer::Info, {}, 5));
    // Registered although it never answers, so that the times of its requests are noted.
    Serve(silent, [](const Bytes&) { return std::vector<FakeAnswer>{}; });
    std::vector<State> before;
    saved.Start({Preset(1, "198.18.0.2"), Preset(2, "198.18.0.3")});
    // Polled by hand in 1 ms steps, to stop just short of the end and look at the rows while the
    // search still runs.
    while (network.Milliseconds() < 1490) {
        network.SetClock(network.Milliseconds() + 1);
        saved.Poll([](std::size_t) {});
    }
    EXPECT_TRUE(saved.Running());
    EXPECT_EQ(saved.Rows()[1].state, State::Asking) << "no answer only at 1500 ms";
    EXPECT_EQ(PingText(saved.Rows()[1]), "");
    // The quick server answered at 5 ms, yet the text still says 2: the count of answers appears
    // only after the end.
    EXPECT_EQ(saved.Status(), "Asking 2 servers...");
    while (saved.Running()) {
        network.SetClock(network.Milliseconds() + 1);
        saved.Poll([](std::size_t) {});
    }
    EXPECT_GE(network.Milliseconds(), 1500u);
    EXPECT_LE(network.Milliseconds(), 1501u);
    EXPECT_EQ(saved.Rows()[1].state, State::NoAnswer);

    const Bytes request = query::InfoRequest();
    // Its answer came long before 300 ms, so the second round skips it and the request at 0 is the
    // only one.
    EXPECT_EQ(RequestsTo(quick), (std::vector<std::pair<std::uint32_t, Bytes>>{{0, request}}));
    const auto silentRequests = RequestsTo(silent);
    ASSERT_EQ(silentRequests.size(), 2u);
    EXPECT_EQ(silentRequests[0], std::make_pair(0u, request));
    // The bound leaves one 1 ms step of room for the poll that notices the time.
    EXPECT_GE(silentRequests[1].first, 300u);
    EXPECT_LE(silentRequests[1].first, 301u);
    EXPECT_EQ(silentRequests[1].second, request);
}

TEST_F(SavedServersTest, AnAnswerCountsUntilTheSearchEnds) {
    // The delays sit on both sides of the end at 1500 ms, 1499 being the last that counts and 1501
    // coming too late.
    const struct {
        std::uint32_t delayMs;
        State state;
    } cases[] = {{1400, State::Answered}, {1499, State::Answered}, {1501, State::NoAnswer}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delayMs);
        // Assigned in place, so lan keeps working on the same object while each case begins with a
        // fresh network.
        network = FakeReachability();
        network.Serve(NetworkOrder(198, 18, 0, 2), kPort, StandIn(standin::GameAnswer::Info, {}, c.delayMs));
        // Steps of 1 ms are needed here: with the default 10 ms the answer due at 1499 would first
        // be polled at 1500, the very moment the search ends.
        Run({Preset(1, "198.18.0.2")}, 1);
        EXPECT_EQ(saved.Rows()[0].state, c.state);
    }
}

// The late server gets requests at 0 and 300 and its answer arrives at 420, so its ping is 420 -
// 300 = 120. The challenging one answers at 30 with a challenge and 30 ms after the repeated
// request with its info, so it shows 30 and not 60.
TEST_F(SavedServersTest, ThePingRunsFromTheLatestRequestSentToTheServer) {
    Serve(NetworkOrder(198, 18, 0, 2), StandIn(standin::GameAnswer::Info, {}, 40));
    // Answers its first request only, after the second one went out.
    const auto late = StandIn(standin::GameAnswer::Info, {}, 420);
    Serve(NetworkOrder(198, 18, 0, 3), [late, first = true](const Bytes& request) mutable {
        // The exchange yields true once and then false, so the second request gets nothing and
        // cannot supply the answer being measured.
        return std::exchange(first, false) ? late(request) : std::vector<FakeAnswer>{};
    });
    Serve(NetworkOrder(198, 18, 0, 4), StandIn(standin::GameAnswer::Challenge, {}, 30));
    Run({Preset(1, "198.18.0.2"), Preset(2, "198.18.0.3"), Preset(3, "198.18.0.4")}, 1);
    EXPECT_EQ(Pings(), (std::vector<std::string>{"40 ms", "120 ms", "30 ms"}));
}

// Servers are told apart by address and port together. Rows 1 and 3 share one request and one
// answer, while the same address on port 27016 is a second server, so three rows count as 2
// servers.
TEST_F(SavedServersTest, ASharedAddressIsAskedOnceAndShownInEveryRow) {
    Serve(NetworkOrder(198, 18, 0, 2), StandIn(standin::GameAnswer::Info, {.name = "Shared"}));
    Serve(NetworkOrder(198, 18, 0, 2), StandIn(standin::GameAnswer::Info, {.name = "Other port"}), 27016);
    Run({Preset(1, "198.18.0.2"), Preset(2, "198.18.0.2", "27016"), Preset(3, "198.18.0.2")});

    EXPECT_EQ(network.Sent().size(), 2u) << "one request to each address and port";
    EXPECT_EQ(saved.Rows()[0].answer->info.name, "Shared");
    EXPECT_EQ(saved.Rows()[1].answer->info.name, "Other port");
    EXPECT_EQ(saved.Rows()[2].answer->info.name, "Shared");
    EXPECT_EQ(saved.Rows()[2].answer->pingMs, saved.Rows()[0].answer->pingMs);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Asking 2 servers...", "2 of 2 servers answered."}));
}

TEST_F(SavedServersTest, AnAnswerFromAnAddressOrPortNotAskedIsPassedOver) {
    const std::uint32_t asked = NetworkOrder(198, 18, 0, 2);
    const Bytes info = StandIn(standin::GameAnswer::Info)(query::InfoRequest()).front().bytes;
    // Four 0xFF bytes and 0x41 mark a challenge; the last four bytes are the challenge itself.
    const Bytes challenge{0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4};
    network.Serve(asked, kPort, [&](const Bytes&) {
        // One reply has the wrong address, one the right address but the wrong port, and one is a
        // challenge from the wrong address, which must not draw a request to that address.
        return std::vector<FakeAnswer>{{.bytes = info, .fromAddress = NetworkOrder(198, 18, 0, 9)},
                                       {.bytes = info, .fromPort = 27016},
                                       {.bytes = challenge, .fromAddress = NetworkOrder(198, 18, 0, 9)}};
    });
    Run({Preset(1, "198.18.0.2")});

    EXPECT_EQ(saved.Rows()[0].state, State::NoAnswer);
    for (const auto& sent : network.Sent()) {
        EXPECT_EQ(sent.address, asked) << "no challenge answered to an address not asked";
    }
    EXPECT_EQ(statuses.back(), "0 of 1 server answered.");
}

// The limit keeps a server that challenges everything from being asked without end. It gets four
// requests in all: the plain query in each of the two rounds and two that carry the challenge.
TEST_F(SavedServersTest, AChallengeGetsTheRequestWithItAtMostTwicePerServer) {
    const std::uint32_t once = NetworkOrder(198, 18, 0, 2);
    const std::uint32_t always = NetworkOrder(198, 18, 0, 3);  // challenges every request
    Serve(once, StandIn(standin::GameAnswer::Challenge, {.name = "Challenged"}));
    Serve(always, [](const Bytes&) {
        return std::vector<FakeAnswer>{{.bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4}}};
    });
    Run({Preset(1, "198.18.0.2"), Preset(2, "198.18.0.3")});

    EXPECT_EQ(saved.Rows()[0].answer->info.name, "Challenged");
    const auto onceRequests = RequestsTo(once);
    ASSERT_EQ(onceRequests.size(), 2u) << "the query, then the query with its challenge; no second round";
    EXPECT_EQ(onceRequests[0].second, query::InfoRequest());
    EXPECT_NE(onceRequests[1].second, query::InfoRequest());
    const Bytes withChallenge = query::InfoRequest(query::ChallengeBytes{1, 2, 3, 4});
    std::vector<Bytes> alwaysRequests;
    for (const auto& [at, bytes] : RequestsTo(always)) {
        alwaysRequests.push_back(bytes);
    }
    EXPECT_EQ(std::count(alwaysRequests.begin(), alwaysRequests.end(), withChallenge), 2);
    EXPECT_EQ(std::count(alwaysRequests.begin(), alwaysRequests.end(), query::InfoRequest()), 2) << "both rounds";
    EXPECT_EQ(saved.Rows()[1].state, State::NoAnswer);
}

TEST_F(SavedServersTest, AtMost256ServersAreAskedInRowOrderAndTheRestNotAsked) {
    std::vector<presets::SavedServer> presets;
    for (int i = 0; i < 258; ++i) {
        presets.push_back(Preset(i + 1, "198.18." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1)));
    }
    presets.push_back(Preset(259, "198.18.0.1"));  // the first server again, asked with it
    Run(std::move(presets));

    const auto states = States();
    EXPECT_EQ(std::count(states.begin(), states.begin() + 256, State::NoAnswer), 256);
    EXPECT_EQ(states[256], State::NotAsked);
    EXPECT_EQ(states[257], State::NotAsked);
    // The limit counts servers and not rows, so this row beyond the 256th still shares the result
    // of the first.
    EXPECT_EQ(states[258], State::NoAnswer);
    EXPECT_EQ(PingText(saved.Rows()[256]), "not asked");
    // No server is registered, so nobody drops out before the second round; the repeated row adds
    // no request.
    EXPECT_EQ(network.Sent().size(), 2u * 256) << "each asked server in both rounds";
    for (const auto& sent : network.Sent()) {
        EXPECT_NE(sent.address, NetworkOrder(198, 18, 1, 57));
        EXPECT_NE(sent.address, NetworkOrder(198, 18, 1, 58));
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"Asking 256 servers...", "0 of 256 servers answered."}));
}

TEST_F(SavedServersTest, The256RequestsGoOut64APollSoThatTheWindowAnswersBetweenThem) {
    std::vector<presets::SavedServer> presets;
    for (int i = 0; i < 256; ++i) {
        presets.push_back(Preset(i + 1, "198.18." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1)));
    }
    saved.Start(std::move(presets));
    // The first entry is what Start itself sent before any poll, the first 64.
    std::vector<std::size_t> sent{network.Sent().size()};
    // The clock stays at 1 to 4 ms, well before the second round at 300, so the last poll finds
    // nothing left to send and the count stays at 256.
    for (std::uint32_t poll = 1; poll <= 4; ++poll) {
        network.SetClock(poll);
        saved.Poll([](std::size_t) {});
        sent.push_back(network.Sent().size());
    }
    EXPECT_EQ(sent, (std::vector<std::size_t>{64, 128, 192, 256, 256}));
    EXPECT_EQ(network.Sent().back().address, NetworkOrder(198, 18, 1, 56)) << "in row order";
}

// The address passes as a valid one, so its row ends as no answer and not as "not an address". A
// server is registered there to show that nothing reaches it, and the refusal does not keep the
// next row from being asked.
TEST_F(SavedServersTest, ABroadcastAddressIsRefusedByThePlatformAndGetsNoAnswer) {
    const std::uint32_t broadcast = NetworkOrder(192, 168, 1, 255);
    network.Broadcasts(broadcast);
    network.Serve(broadcast, kPort, StandIn(standin::GameAnswer::Info));
    network.Serve(NetworkOrder(192, 168, 1, 7), kPort, StandIn(standin::GameAnswer::Info));
    Run({Preset(1, "192.168.1.255"), Preset(2, "192.168.1.7")});

    EXPECT_EQ(States(), (std::vector<State>{State::NoAnswer, State::Answered}));
    for (const auto& sent : network.Sent()) {
        EXPECT_NE(sent.address, broadcast);
    }
}

TEST_F(SavedServersTest, TheStatusWithoutPresetsWithoutAddressesAndWithoutASocket) {
    Run({});
    EXPECT_EQ(statuses, (std::vector<std::string>{kNoPreset, kNoPreset}));
    EXPECT_EQ(std::string(kNoPreset), "No server is saved. Join Server, Save... saves the one you join.");

    // Run appends to the statuses, so they are cleared before each further case.
    statuses.clear();
    // The second preset has a good address, but port 0 makes it unusable too.
    Run({Preset(1, "server.example"), Preset(2, "198.18.0.2", "0")});
    EXPECT_EQ(statuses, (std::vector<std::string>{kNoAddress, kNoAddress}));
    EXPECT_EQ(std::string(kNoAddress), "No saved preset holds a server address.");
    EXPECT_TRUE(network.Sent().empty());

    statuses.clear();
    network.FailSockets();
    Run({Preset(1, "198.18.0.2")});
    // Both statuses are the same text: the failure already shows right after Start.
    EXPECT_EQ(statuses, std::vector<std::string>(2, "The network could not be searched."));
    EXPECT_EQ(saved.Rows().size(), 1u) << "the row stays";
    EXPECT_TRUE(network.Sent().empty());
}

TEST_F(SavedServersTest, StartingAgainReadsTheNewRowsAndAsksAgain) {
    network.Serve(NetworkOrder(198, 18, 0, 2), kPort, StandIn(standin::GameAnswer::Info));
    saved.Start({Preset(1, "198.18.0.2")});
    saved.Start({Preset(1, "198.18.0.3"), Preset(2, "198.18.0.2")});
    EXPECT_EQ(lan.OpenSockets(), 1);
    EXPECT_EQ(saved.Rows().size(), 2u);
    EXPECT_EQ(saved.Rows()[0].state, State::Asking);
    EXPECT_EQ(network.Sent().size(), 3u);
    saved.Stop();
    EXPECT_EQ(lan.OpenSockets(), 0);
}

}  // namespace
}  // namespace kestrova::servers

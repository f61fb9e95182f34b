/*
 * Checks a probe that decides whether a server is there from two signals started together, an echo
 * and a query over a socket, and checks the parser of its port text. The fake network holds the
 * clock, the scripted answers and the record of what was sent, so a test sets it up first, runs
 * the probe, then reads the result and the time used. The byte constants are the messages of the
 * query's exchange: a request, a challenge, the request with the challenge's bytes, and the info
 * answers. Tables of cases assign a new network for each row, which also drops the script set
 * before, so scripts are set after that assignment.
 */
#include "launch/server_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_network.h"
#include "server_script.h"

namespace kestrova::launch {
namespace {

using platform::fake::FakeAnswer;
using platform::fake::FakeReachability;
using platform::fake::NetworkOrder;
using Bytes = std::vector<std::uint8_t>;

// Copies by length, so a string built with an explicit size keeps the NUL bytes inside it and at
// its end.
Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }
// One answer, `delayMs` after the request.
std::vector<FakeAnswer> Reply(const Bytes& bytes, std::uint32_t delayMs = 1) {
    return {{.bytes = bytes, .delayMs = delayMs}};
}
// Takes the first part by value, so calls can be nested and the constants passed in stay
// unchanged.
Bytes Concat(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The constants below are built from this one as the program starts, in the order they are
// written, so it has to stay above them.
const Bytes kHeader{0xFF, 0xFF, 0xFF, 0xFF};
// The 20 counts the 19 characters and the NUL after them; without an explicit size the string
// would end before that NUL. The whole request is 4 + 1 + 20 = 25 bytes.
const Bytes kRequest = Concat(Concat(kHeader, {0x54}), Of(std::string("Source Engine Query\0", 20)));
// The four bytes after 0x41 are the challenge. They contain 0x00 and 0xFF, so code that handled
// them as text and stopped at a zero would not produce kChallenged.
const Bytes kChallenge = Concat(kHeader, {0x41, 0x0A, 0x00, 0xFF, 0x7F});
// The challenge goes behind the complete request, which makes 25 + 4 = 29 bytes.
const Bytes kChallenged = Concat(kRequest, {0x0A, 0x00, 0xFF, 0x7F});
// Ends after its third string, 4 + 2 + 25 = 31 bytes in all. That is enough to count as an answer;
// the tests that read Info() use WholeInfo() instead.
const Bytes kInfo = Concat(Concat(kHeader, {0x49, 0x30}), Of(std::string("A Server\0de_dust\0cstrike\0", 25)));
// The whole info answer of the stand-in game server, "Stand-in Server".
Bytes WholeInfo() { return standin::GameServer(standin::GameAnswer::Info)(kRequest).at(0).bytes; }
// The size of 26 takes in the literal's own closing NUL besides the two written ones: 15 + 1 + 8 +
// 1 + 1.
const Bytes kOldInfo = Concat(Concat(kHeader, {0x6D}), Of(std::string("127.0.0.1:27015\0A Server\0", 26)));

TEST(PortNumber, TakesOnlyWholeNumbersOfAPort) {
    // 4294967297 is 2^32 + 1, which would pass as port 1 if the sum wrapped around in 32 bits. '/'
    // is the character just before '0', so it tests the lower bound of the digit check.
    const std::pair<const char*, std::optional<std::uint16_t>> cases[] = {
        {"27015", 27015},
        {"1", 1},
        {"65535", 65535},
        {"00080", 80},
        {"0", std::nullopt},
        {"00", std::nullopt},
        {"65536", std::nullopt},
        {"99999", std::nullopt},
        {"", std::nullopt},
        {"/", std::nullopt},
        {"27/15", std::nullopt},
        {"27015/", std::nullopt},
        {"4294967297", std::nullopt},
    };
    for (const auto& [text, port] : cases) {
        EXPECT_EQ(PortNumber(text), port) << '"' << text << '"';
    }
}

// The probe of 10.1.2.3, which drops ping unless told to reply, on port
// 27015. Every probe must end with no socket and no echo left behind.
struct ServerProbeTest : ::testing::Test {
    static constexpr std::uint16_t kPort = 27015;
    // The echo's time-out, and how long the probe may take at most from the
    // click (here the probe's start, but for the test of a late start).
    static constexpr std::uint32_t kEchoTimeout = 1000;
    static constexpr std::uint32_t kAtMost = 3000;
    // A probe that nothing answers uses nearly all of that time.
    static constexpr std::uint32_t kAtLeast = 2500;
    const std::uint32_t server = NetworkOrder(10, 1, 2, 3);

    // Runs after each test. Where a test assigns a new network for each case, this sees the last
    // one alone.
    void TearDown() override {
        EXPECT_EQ(network.OpenSockets(), 0);
        EXPECT_EQ(network.RunningEchoes(), 0);
    }
    // The probe's start is also passed as the moment of the click. The unsigned subtraction gives
    // the right time even if the clock wraps around in between.
    bool Probe(const std::string& port = "27015") {
        const std::uint32_t start = network.Milliseconds();
        const bool answered = ServerProbe(network).Answers("10.1.2.3", port, start);
        elapsed = network.Milliseconds() - start;
        return answered;
    }
    // The requests that reached the server, in order.
    std::vector<Bytes> Requests() const {
        std::vector<Bytes> requests;
        // Reading the list also checks each datagram's destination, so a test that compares
        // Requests() has checked the address and the port as well.
        for (const auto& sent : network.Sent()) {
            EXPECT_EQ(sent.address, server);
            EXPECT_EQ(sent.port, kPort);
            requests.push_back(sent.bytes);
        }
        return requests;
    }
    void Serve(platform::fake::FakeServer script) { network.Serve(server, kPort, std::move(script)); }

    FakeReachability network;
    std::uint32_t elapsed = 0;
};

// No script is set for the server, so the query stays unanswered and the probe uses up the 100 ms
// it grants after the echo reply. One entry in each list means one echo and one request, with no
// resend yet.
TEST_F(ServerProbeTest, TheEchoAndTheQueryStartTogether) {
    network.ReplyFrom(server);
    EXPECT_TRUE(Probe());
    EXPECT_EQ(elapsed, 100u) << "the echo replied at once, and the query's answer had 100 ms more";
    EXPECT_EQ(network.Probed(), std::vector<std::uint32_t>{server});
    EXPECT_EQ(network.EchoTimeouts(), std::vector<std::uint32_t>{kEchoTimeout});
    EXPECT_EQ(Requests(), std::vector<Bytes>{kRequest});
}

TEST_F(ServerProbeTest, TheFirstAnswerThatSaysThereDecides) {
    constexpr std::uint32_t kNever = 0;
    const struct {
        const char* name;
        std::uint32_t echoMs;    // when the echo reply comes; kNever: ping is dropped
        std::uint32_t serverMs;  // when the server's info answer comes; kNever: silent
        bool there;
        std::uint32_t earliest, latest;  // when the probe ends
    } cases[] = {
        {"ping dropped, the server answers at once", kNever, 1, true, 1, 1},
        {"the server answers before a late echo", 400, 50, true, 50, 50},
        // The query's answer has 100 ms more once the echo is seen to reply.
        {"the echo answers before a late server", 30, 500, true, 130, 130 + ServerProbe::kEchoPollMs},
        {"the echo's last moment", kEchoTimeout, kNever, true, kEchoTimeout + 100,
         kEchoTimeout + 100 + ServerProbe::kEchoPollMs},
        {"an echo reply after its time-out", kEchoTimeout + 1, kNever, false, kAtLeast, kAtMost},
        {"neither answers", kNever, kNever, false, kAtLeast, kAtMost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        network = FakeReachability();
        if (c.echoMs != kNever) {
            network.ReplyFrom(server, c.echoMs);
        }
        // Copied so that the script, which the network keeps, holds the number itself and nothing
        // of the loop.
        const std::uint32_t serverMs = c.serverMs;
        Serve([serverMs](const Bytes&) {
            return serverMs == kNever ? std::vector<FakeAnswer>{} : Reply(kInfo, serverMs);
        });

        EXPECT_EQ(Probe(), c.there);
        EXPECT_GE(elapsed, c.earliest);
        EXPECT_LE(elapsed, c.latest);
    }
}

TEST_F(ServerProbeTest, TheQuerysInfoAnswerIsKeptWhenItDecidesOrComesSoonAfterTheEcho) {
    // Zero cannot stand for "dropped" here as it does in the test above, since two rows need an
    // echo reply at 0 ms.
    constexpr std::uint32_t kNever = 0xFFFFFFFFu;
    const struct {
        const char* name;
        std::uint32_t echoMs;  // kNever: ping is dropped
        std::uint32_t serverMs;
        bool info;
        // With an echo reply first, the limit is its moment plus 100 ms: for a reply at 50 the
        // probe ends at 150, so an answer at 150 is kept and one at 151 is not.
        std::uint32_t ends;
    } cases[] = {
        {"the query first", 300, 40, true, 40},
        {"ping dropped", kNever, 40, true, 40},
        {"the answer 100 ms after the echo", 0, 100, true, 100},
        {"the answer 101 ms after the echo", 0, 101, false, 100},
        {"the answer 100 ms after a late echo", 50, 150, true, 150},
        {"the answer 101 ms after a late echo", 50, 151, false, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        network = FakeReachability();
        if (c.echoMs != kNever) {
            network.ReplyFrom(server, c.echoMs);
        }
        Serve([&c](const Bytes&) { return Reply(WholeInfo(), c.serverMs); });
        // A named probe, unlike the temporary in Probe(), because Info() is read after Answers()
        // has returned.
        ServerProbe probe(network);

        // A new network's clock starts at 0, so passing 0 as the click makes the clock's later
        // reading the time used.
        EXPECT_TRUE(probe.Answers("10.1.2.3", "27015", 0));
        EXPECT_EQ(probe.Info().has_value(), c.info);
        if (probe.Info()) {
            EXPECT_EQ(probe.Info()->name, "Stand-in Server");
        }
        EXPECT_EQ(network.Milliseconds(), c.ends);
    }
}

TEST_F(ServerProbeTest, AChallengeAfterTheEchoIsAnsweredWithinTheSameHundredMilliseconds) {
    network.ReplyFrom(server, 0);
    // Each exchange takes 60 ms: the challenge comes at 60 and the info would come at 120, after
    // the end at 100. If the challenge started the 100 ms again, they would last until 160 and the
    // info would be kept.
    Serve([](const Bytes& request) { return Reply(request == kChallenged ? WholeInfo() : kChallenge, 60); });
    ServerProbe probe(network);

    EXPECT_TRUE(probe.Answers("10.1.2.3", "27015", 0));
    EXPECT_EQ(Requests(), (std::vector<Bytes>{kRequest, kChallenged}));
    EXPECT_FALSE(probe.Info().has_value()) << "the info answer came 120 ms after the echo";
    EXPECT_EQ(network.Milliseconds(), 100u);
}

TEST_F(ServerProbeTest, WithoutAnEchoReplyTheServerQueryDecides) {
    using Script = platform::fake::FakeServer;
    const auto challenging = [](const Bytes& answer) {
        // Compares the whole request, so a probe that returned other challenge bytes would get
        // another challenge and not the answer.
        return Script([answer](const Bytes& request) { return Reply(request == kChallenged ? answer : kChallenge); });
    };
    const auto answering = [](const Bytes& answer) { return Script([answer](const Bytes&) { return Reply(answer); }); };
    // The requests tell the ways of failing apart. Silence brings two resends, a useless answer
    // from the server brings none, and a server that keeps challenging gets two challenged
    // requests and no third. The 1,400-byte row pads the 31 bytes of kInfo with 1,369 zeros; one
    // byte more is refused.
    const struct {
        const char* name;
        Script script;
        bool there;
        std::vector<Bytes> requests;
    } cases[] = {
        {"challenge, then info", challenging(kInfo), true, {kRequest, kChallenged}},
        {"info at once", answering(kInfo), true, {kRequest}},
        {"old info", answering(kOldInfo), true, {kRequest}},
        {"challenge, then old info", challenging(kOldInfo), true, {kRequest, kChallenged}},
        {"challenge, then nonsense", challenging(Of("hello")), false, {kRequest, kChallenged}},
        {"wrong header", answering(Concat({0xFE, 0xFF, 0xFF, 0xFF}, {0x49})), false, {kRequest}},
        {"short", answering(kHeader), false, {kRequest}},
        {"1,400 bytes", answering(Concat(kInfo, Bytes(1400 - kInfo.size(), 0))), true, {kRequest}},
        {"1,401 bytes", answering(Concat(kInfo, Bytes(1401 - kInfo.size(), 0))), false, {kRequest}},
        {"always a challenge", answering(kChallenge), false, {kRequest, kChallenged, kChallenged}},
        {"silent",
         Script([](const Bytes&) { return std::vector<FakeAnswer>{}; }),
         false,
         {kRequest, kRequest, kRequest}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        network = FakeReachability();
        Serve(c.script);

        EXPECT_EQ(Probe(), c.there);
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_LE(elapsed, kAtMost);
    }
}

TEST_F(ServerProbeTest, AnAnswerFromAnotherSenderIsNoAnswer) {
    // An empty half keeps the server's own value, so each row falsifies just the address or just
    // the port.
    const std::pair<std::optional<std::uint32_t>, std::optional<std::uint16_t>> senders[] = {
        {NetworkOrder(10, 1, 2, 4), std::nullopt},  // another host
        {std::nullopt, 27016},                      // another port of the server
    };
    for (const auto& [address, port] : senders) {
        network = FakeReachability();
        Serve([&](const Bytes&) {
            return std::vector<FakeAnswer>{{.bytes = kInfo, .fromAddress = address, .fromPort = port}};
        });

        EXPECT_FALSE(Probe());
        // A foreign datagram neither answers nor ends the query: the resends go on as if the
        // server were silent.
        EXPECT_EQ(Requests().size(), 3u);
        EXPECT_LE(elapsed, kAtMost);
    }
}

TEST_F(ServerProbeTest, TheServerAnswersAfterAStrangersDatagram) {
    Serve([](const Bytes&) {
        return std::vector<FakeAnswer>{{.bytes = Of("noise"), .fromAddress = NetworkOrder(10, 9, 9, 9)},
                                       {.bytes = kInfo, .delayMs = 5}};
    });
    EXPECT_TRUE(Probe());
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(ServerProbeTest, ALostDatagramIsSentAgainWithinTheTimeLeft) {
    const struct {
        const char* name;
        int lost;  // requests that get no answer before one does
        bool there;
    } cases[] = {{"one lost", 1, true}, {"two lost", 2, true}, {"three lost", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        network = FakeReachability();
        int seen = 0;
        // The count starts at 0 in each case. With two lost, the third request is answered; with
        // three lost, a fourth would be needed, but the probe sends three at most.
        Serve([&](const Bytes&) { return ++seen > c.lost ? Reply(kInfo) : std::vector<FakeAnswer>{}; });

        EXPECT_EQ(Probe(), c.there);
        EXPECT_EQ(Requests(), std::vector<Bytes>(static_cast<std::size_t>(std::min(c.lost + 1, 3)), kRequest));
        EXPECT_LE(elapsed, kAtMost);
    }
}

TEST_F(ServerProbeTest, AChallengedRequestHasTheRetriesOfALostDatagram) {
    int challenged = 0;
    // The first request is challenged at once, then two challenged ones are lost. Four requests in
    // all show that the resends are counted afresh after a challenge.
    Serve([&](const Bytes& request) {
        if (request != kChallenged) {
            return Reply(kChallenge);
        }
        return ++challenged <= 2 ? std::vector<FakeAnswer>{} : Reply(kInfo);
    });
    EXPECT_TRUE(Probe());
    EXPECT_EQ(Requests(), (std::vector<Bytes>{kRequest, kChallenged, kChallenged, kChallenged}));
}

TEST_F(ServerProbeTest, ASlowAnswerStillCountsWhenItComesBeforeTheEnd) {
    // An end at exactly 1500 ms means the answer to the first request was taken, however many
    // resends followed it.
    Serve([](const Bytes&) { return Reply(kInfo, 1500); });
    EXPECT_TRUE(Probe());
    EXPECT_EQ(elapsed, 1500u);

    network = FakeReachability();
    Serve([](const Bytes&) { return Reply(kInfo, kAtMost); });
    EXPECT_FALSE(Probe());
    EXPECT_LE(elapsed, kAtMost);
}

TEST_F(ServerProbeTest, AnEchoThatOverrunsItsTimeOutDoesNotHoldTheProbe) {
    // The echo now runs for 10 seconds. The port "/" starts no query, so the second round covers a
    // probe that has the echo alone to wait for; TearDown then requires that no echo is left
    // running.
    network.EchoTakes(10000);
    Serve([](const Bytes&) { return std::vector<FakeAnswer>{}; });
    for (const char* port : {"27015", "/"}) {
        EXPECT_FALSE(Probe(port)) << port;
        EXPECT_GE(elapsed, kAtLeast) << port;
        EXPECT_LE(elapsed, kAtMost) << port;
    }
}

TEST_F(ServerProbeTest, TheBudgetHoldsWhenTheClockWrapsAround) {
    // The clock wraps 1501 ms into the probe. A deadline of start + 2600 would come out as 1099,
    // far below the start, so comparing absolute times would end the probe at once.
    network.SetClock(0xFFFFFFFFu - 1500);
    Serve([](const Bytes&) { return std::vector<FakeAnswer>{}; });
    EXPECT_FALSE(Probe());
    EXPECT_EQ(Requests().size(), 3u);
    EXPECT_GE(elapsed, kAtLeast);
    EXPECT_LE(elapsed, kAtMost);
}

TEST_F(ServerProbeTest, AClockThatJumpsPastTheEndOfTheBudgetEndsTheProbe) {
    // The last waits overrun 2,600 ms after the click; what is left of the
    // budget must not wrap around into a wait for the echo's own end.
    network.EchoTakes(10000);
    Serve([](const Bytes&) { return std::vector<FakeAnswer>{}; });
    for (const std::uint32_t late : {1u, 15u, 16u}) {
        for (const char* port : {"27015", "/"}) {
            SCOPED_TRACE(std::to_string(late) + " ms late, port " + port);
            // The network is kept for all six probes, so the clock runs on between them and each
            // is measured from its own start.
            network.WaitsRunLate(late);
            EXPECT_FALSE(Probe(port));
            EXPECT_GE(elapsed, kAtLeast);
            EXPECT_LE(elapsed, kAtMost);
        }
    }
}

TEST_F(ServerProbeTest, TheBudgetRunsFromTheClick) {
    Serve([](const Bytes&) { return std::vector<FakeAnswer>{}; });
    const struct {
        std::uint32_t sinceClick;  // how long before the probe the click came
        std::size_t requests;
    } cases[] = {{0, 3}, {1000, 3}, {2000, 3}, {2600, 0}, {5000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sinceClick);
        network = FakeReachability();
        network.EchoTakes(10000);
        Serve([](const Bytes&) { return std::vector<FakeAnswer>{}; });
        network.SetClock(7000);

        // With the click 2000 ms ago, 600 ms are left and three requests still have to fit into
        // them. From 2600 ms on nothing is left, so nothing is sent.
        EXPECT_FALSE(ServerProbe(network).Answers("10.1.2.3", "27015", 7000 - c.sinceClick));
        // The left side is the time from the click to the probe's end. A probe that starts after
        // the budget is spent has to return without using any time, hence the maximum.
        EXPECT_EQ(network.Milliseconds() - 7000 + c.sinceClick, std::max<std::uint32_t>(2600, c.sinceClick));
        EXPECT_EQ(network.Sent().size(), c.requests);
    }
}

TEST_F(ServerProbeTest, APortTextThatIsNoPortNumberLeavesTheEchoAlone) {
    Serve([](const Bytes&) { return Reply(kInfo); });
    for (const char* port : {"/", "0", "65536", "99999", "27/15"}) {
        EXPECT_FALSE(Probe(port)) << port;
        EXPECT_EQ(elapsed, kEchoTimeout) << port;  // the echo's end, as it is without the query
    }
    network.ReplyFrom(server, 20);
    // Without a query there is nothing to grant 100 ms to, so the probe ends with the echo reply
    // itself, at 20 ms.
    EXPECT_TRUE(Probe("/"));
    EXPECT_EQ(elapsed, 20u);
    EXPECT_TRUE(network.Sent().empty());
    EXPECT_EQ(network.Probed().size(), 6u);
}

TEST_F(ServerProbeTest, AnAddressThatInetAddrRejectsIsNotQueried) {
    EXPECT_FALSE(ServerProbe(network).Answers("1/2", "27015", 0));
    // inet_addr gives 0xFFFFFFFF for text it cannot read. The echo is still tried with that value,
    // but no query is sent to it.
    EXPECT_EQ(network.Probed(), std::vector<std::uint32_t>{0xFFFFFFFFu});
    EXPECT_TRUE(network.Sent().empty());
}

TEST_F(ServerProbeTest, WithoutASocketTheEchoAloneDecides) {
    Serve([](const Bytes&) { return Reply(kInfo); });
    // A query that cannot open its socket must leave the probe as it is without one: it ends with
    // the echo at 1000 ms, not at the end of the query's longer budget.
    network.FailSockets();
    EXPECT_FALSE(Probe());
    EXPECT_EQ(elapsed, kEchoTimeout);

    network.ReplyFrom(server, 20);
    EXPECT_TRUE(Probe());
    EXPECT_TRUE(network.Sent().empty());
}

}  // namespace
}  // namespace kestrova::launch

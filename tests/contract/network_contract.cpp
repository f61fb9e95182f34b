// inet_addr's reading of address texts, the ICMP echo of loopback addresses,
// and UDP datagrams to a server on 127.0.0.1, expected of the fake network
// and, in the Wine build, of Windows' own inet_addr, echo and sockets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/fake/fake_network.h"
#include "server_script.h"
#include "support/implementation.h"

#ifdef KESTROVA_WIN32_CONTRACTS
#include "udp_responder.h"
#include "win32_network.h"
#endif

namespace kestrova::platform {
namespace {

using fake::NetworkOrder;
using ReachabilityUnderTest = testing_support::Implementation<Reachability>;

// Three groups of tests hold each network implementation to one set of answers, on how address
// texts are read, how echoes end and how datagrams travel. For each test SetUp calls the factory
// in the test parameter, so a test starts with a network of its own. The echo and datagram tests
// reach it through small adapters that set up an answering address or a scripted server, so that
// one test body serves both the fake and the Win32 classes. Durations are read from the network's
// own Milliseconds(), before and after the call under test.
class InetAddrContract : public testing::TestWithParam<ReachabilityUnderTest> {
protected:
    void SetUp() override { reachability = GetParam().make(); }
    std::unique_ptr<Reachability> reachability;
};

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

TEST_P(InetAddrContract, ReadsTheDottedForms) {
    // The last part fills all the bytes the earlier parts leave: in "10.65535" it covers three
    // bytes, and 65535 is 0xFFFF, giving 10.0.255.255. Its limit grows the same way, so
    // "1.16777216" fails because 16777216 is 2^24, one more than three bytes hold. A leading 0
    // means octal and 0x hexadecimal: "010" is 8, while "08" is refused because 8 is no octal
    // digit.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"127.0.0.1", NetworkOrder(127, 0, 0, 1)},
        {"192.0.2.10", NetworkOrder(192, 0, 2, 10)},
        {"255.255.255.255", kNone},
        {"0.0.0.0", 0},
        {"127.1", NetworkOrder(127, 0, 0, 1)},
        {"10.1.2", NetworkOrder(10, 1, 0, 2)},
        {"10.65535", NetworkOrder(10, 0, 255, 255)},
        {"1.2.65535", NetworkOrder(1, 2, 255, 255)},
        {"16909060", NetworkOrder(1, 2, 3, 4)},
        {"0x7f.1", NetworkOrder(127, 0, 0, 1)},
        {"0X7F.0.0.0x1", NetworkOrder(127, 0, 0, 1)},
        {"0177.0.0.01", NetworkOrder(127, 0, 0, 1)},
        {"010.0.0.0", NetworkOrder(8, 0, 0, 0)},
        {"256.0.0.1", kNone},
        {"1.2.3.256", kNone},
        {"1.2.65536", kNone},
        {"1.16777216", kNone},
        {"4294967296", kNone},
        {"1.2.3.4.5", kNone},
        {"1..2", kNone},
        {".1.2.3", kNone},
        {"1/2", kNone},
        {"1.2.3.4/", kNone},
        {"08", kNone},
        {"0.0.0.09", kNone},
        {"a.b.c.d", kNone},
        {"", kNone},
        {"/", kNone},
    };
    for (const auto& [text, address] : cases) {
        // The quotes in the message make the empty text visible when its row fails.
        EXPECT_EQ(reachability->InetAddr(text), address) << '"' << text << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(Fake, InetAddrContract,
                         testing::Values(ReachabilityUnderTest{
                             "Fake", [] { return std::make_unique<fake::FakeReachability>(); }}));

#ifdef KESTROVA_WIN32_CONTRACTS
INSTANTIATE_TEST_SUITE_P(Win32, InetAddrContract,
                         testing::Values(ReachabilityUnderTest{
                             "Win32", [] { return std::make_unique<win32::Win32Reachability>(); }}));
#endif

// One network under test with an address that answers ping and, where the
// machine has one, an address that drops it.
struct EchoNetwork {
    // The fixture owns the adapter through a pointer to this base, so deleting it needs a virtual
    // destructor.
    virtual ~EchoNetwork() = default;
    virtual Reachability& Get() = 0;
    virtual std::uint32_t Replying() const = 0;
    // Empty where no loopback address drops ping; the tests that need one then skip themselves.
    virtual std::optional<std::uint32_t> Dropping() const = 0;
};

struct FakeEchoNetwork : EchoNetwork {
    FakeEchoNetwork() { network.ReplyFrom(NetworkOrder(127, 0, 0, 1), 1); }
    Reachability& Get() override { return network; }
    std::uint32_t Replying() const override { return NetworkOrder(127, 0, 0, 1); }
    std::optional<std::uint32_t> Dropping() const override { return NetworkOrder(127, 0, 0, 2); }
    fake::FakeReachability network;
};

#ifdef KESTROVA_WIN32_CONTRACTS
// Loopback answers ping, except inside the namespace of scripts/without-ping.sh,
// where KESTROVA_PING_DROPPED says that 127.0.0.1 drops it and 127.0.0.2 does not.
struct Win32EchoNetwork : EchoNetwork {
    Reachability& Get() override { return reachability; }
    std::uint32_t Replying() const override { return NetworkOrder(127, 0, 0, dropped ? 2 : 1); }
    std::optional<std::uint32_t> Dropping() const override {
        return dropped ? std::optional(NetworkOrder(127, 0, 0, 1)) : std::nullopt;
    }
    win32::Win32Reachability reachability;
    // The variable's presence counts, not its value. It is read once, as the adapter is made, so
    // Replying() and Dropping() cannot name the same address during a test.
    bool dropped = std::getenv("KESTROVA_PING_DROPPED") != nullptr;
};
#endif

using EchoNetworkUnderTest = testing_support::Implementation<EchoNetwork>;

// How late a real wait may come back after its time-out, on a busy machine.
constexpr std::uint32_t kLateMs = 500;
// GetTickCount moves in steps of up to 16 ms on Windows.
constexpr std::uint32_t kTickMs = 16;

class EchoContract : public testing::TestWithParam<EchoNetworkUnderTest> {
protected:
    void SetUp() override { net = GetParam().make(); }
    // The 0 is only there to give the expression a value: both tests that call this first skip
    // themselves when net->Dropping() is empty.
    std::uint32_t Dropping() const { return net->Dropping().value_or(0); }
    // Waits with `timeoutMs` and measures the time it took on the network's own clock.
    PendingEcho::Outcome WaitTimed(PendingEcho& echo, std::uint32_t timeoutMs, std::uint32_t& elapsed) {
        const std::uint32_t start = net->Get().Milliseconds();
        const auto outcome = echo.Wait(timeoutMs);
        // Unsigned subtraction stays right when the millisecond counter wraps during the wait:
        // from 0xFFFFFFF0 to 0x00000010 it gives 32.
        elapsed = net->Get().Milliseconds() - start;
        return outcome;
    }
    std::unique_ptr<EchoNetwork> net;
};

constexpr const char* kNoAddressDropsPing = "loopback answers ping here; scripts/without-ping.sh runs this";

TEST_P(EchoContract, AReplyEndsTheWaitAtOnceAndStays) {
    const auto echo = net->Get().StartEcho(net->Replying(), 1000);
    std::uint32_t elapsed = 0;
    EXPECT_EQ(WaitTimed(*echo, 2000, elapsed), PendingEcho::Outcome::Replied);
    // Less than both the echo's 1000 ms and the wait's 2000 ms, so it was the reply that ended the
    // wait and not a time-out.
    EXPECT_LT(elapsed, 1000u);
    // Asking again without waiting must give the same outcome; the first Wait does not use the
    // reply up.
    EXPECT_EQ(echo->Wait(0), PendingEcho::Outcome::Replied);
}

TEST_P(EchoContract, AShortenedAddressIsEchoedAsInetAddrReadsIt) {
    Reachability& reachability = net->Get();
    const char* shortened = net->Replying() == NetworkOrder(127, 0, 0, 1) ? "127.1" : "127.2";
    ASSERT_EQ(reachability.InetAddr(shortened), net->Replying());
    // The pending echo is a temporary that lives to the end of this full expression, so Wait
    // finishes before it is destroyed.
    EXPECT_EQ(reachability.StartEcho(reachability.InetAddr(shortened), 1000)->Wait(2000),
              PendingEcho::Outcome::Replied);
}

TEST_P(EchoContract, WithoutAReplyTheEchoEndsAtItsTimeOut) {
    if (!net->Dropping()) {
        GTEST_SKIP() << kNoAddressDropsPing;
    }
    // The 400 ms count from here and not from a later Wait. The first wait of 100 ms therefore
    // ends with the echo still open, and the second ends after about 300 ms more, well before its
    // own 2000.
    const auto echo = net->Get().StartEcho(Dropping(), 400);
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    EXPECT_EQ(WaitTimed(*echo, 100, first), PendingEcho::Outcome::Waiting);
    // The clock's steps can make a wait look up to 16 ms shorter than it was, so a measured 84 ms
    // still counts as 100.
    EXPECT_GE(first + kTickMs, 100u);
    EXPECT_EQ(WaitTimed(*echo, 2000, second), PendingEcho::Outcome::NoReply);
    EXPECT_GE(first + second + kTickMs, 400u);
    // The two waits together may take up to 900 ms. A second wait that ran to its own limit would
    // bring the sum to about 2100.
    EXPECT_LE(first + second, 400 + kLateMs);
    EXPECT_EQ(echo->Wait(0), PendingEcho::Outcome::NoReply);
}

TEST_P(EchoContract, AnEchoEndedBeforeItsTimeOutLetsGoAtOnce) {
    if (!net->Dropping()) {
        GTEST_SKIP() << kNoAddressDropsPing;
    }
    // Not const, because the test destroys the echo by hand below.
    auto echo = net->Get().StartEcho(Dropping(), 2000);
    EXPECT_EQ(echo->Wait(50), PendingEcho::Outcome::Waiting);
    const std::uint32_t start = net->Get().Milliseconds();
    // Destroying an echo that is still waiting must not sit out the rest of its time-out. About
    // 1950 ms are left here, far above the 500 allowed.
    echo.reset();
    EXPECT_LT(net->Get().Milliseconds() - start, kLateMs);
}

INSTANTIATE_TEST_SUITE_P(Fake, EchoContract,
                         testing::Values(EchoNetworkUnderTest{"Fake",
                                                              [] { return std::make_unique<FakeEchoNetwork>(); }}));

#ifdef KESTROVA_WIN32_CONTRACTS
INSTANTIATE_TEST_SUITE_P(Win32, EchoContract,
                         testing::Values(EchoNetworkUnderTest{"Win32",
                                                              [] { return std::make_unique<Win32EchoNetwork>(); }}));
#endif

using standin::Bytes;
using standin::Reply;
using standin::Script;

// One network under test, with a UDP server on 127.0.0.1 that answers by a script.
struct DatagramNetwork {
    virtual ~DatagramNetwork() = default;
    virtual Reachability& Get() = 0;
    // Call this before Port(), OtherPort() and ServerReceived(): the Win32 adapter has no server
    // to ask until then. UnusedPort() does not depend on it.
    virtual void Serve(Script script) = 0;
    virtual std::uint16_t Port() const = 0;
    virtual std::uint16_t OtherPort() const = 0;  // the port of the server's other socket
    virtual std::uint16_t UnusedPort() = 0;       // where nothing listens
    virtual std::vector<Bytes> ServerReceived() const = 0;
};

const std::uint32_t kLoopback = fake::NetworkOrder(127, 0, 0, 1);

struct FakeNetwork : DatagramNetwork {
    static constexpr std::uint16_t kPort = 27015;
    static constexpr std::uint16_t kOtherPort = 27016;
    Reachability& Get() override { return network; }
    void Serve(Script script) override {
        // The script is captured by copy, because the handler is called for requests that come
        // after Serve has returned.
        network.Serve(kLoopback, kPort, [script](const Bytes& request) {
            std::vector<fake::FakeAnswer> answers;
            for (auto& reply : script(request)) {
                // A reply marked fromOtherPort carries 27016 as its sender's port. For the others
                // the port stays empty, and they arrive from the port that was asked, 27015.
                answers.push_back({.bytes = std::move(reply.bytes),
                                   .fromPort = reply.fromOtherPort ? std::optional(kOtherPort) : std::nullopt});
            }
            return answers;
        });
    }
    std::uint16_t Port() const override { return kPort; }
    std::uint16_t OtherPort() const override { return kOtherPort; }
    std::uint16_t UnusedPort() override { return 27017; }
    std::vector<Bytes> ServerReceived() const override {
        std::vector<Bytes> received;
        for (const auto& sent : network.Sent()) {
            // Sent() also holds datagrams to other ports, such as the unused one, which this
            // server would not have received.
            if (sent.address == kLoopback && sent.port == kPort) {
                received.push_back(sent.bytes);
            }
        }
        return received;
    }
    fake::FakeReachability network;
};

#ifdef KESTROVA_WIN32_CONTRACTS
struct Win32Network : DatagramNetwork {
    Reachability& Get() override { return reachability; }
    void Serve(Script script) override {
        // Port 0 lets the system choose a free port, so the number is known only by asking the
        // server afterwards.
        server = std::make_unique<standin::UdpResponder>(0, std::move(script));
        // ASSERT_TRUE returns from the enclosing function without a value, so Serve has to stay
        // void.
        ASSERT_TRUE(server->Listening());
    }
    std::uint16_t Port() const override { return server->Port(); }
    std::uint16_t OtherPort() const override { return server->OtherPort(); }
    std::uint16_t UnusedPort() override {
        // A port that was just free: bound, and released again.
        return standin::UdpResponder(0, [](const standin::Bytes&) { return std::vector<standin::Reply>{}; }).Port();
    }
    std::vector<Bytes> ServerReceived() const override { return server->Requests(); }
    win32::Win32Reachability reachability;
    std::unique_ptr<standin::UdpResponder> server;
};
#endif

using NetworkUnderTest = testing_support::Implementation<DatagramNetwork>;

class DatagramContract : public testing::TestWithParam<NetworkUnderTest> {
protected:
    void SetUp() override {
        net = GetParam().make();
        socket = net->Get().OpenDatagramSocket();
        // A fatal failure in SetUp keeps the test body from running, so the tests use the socket
        // without checking it.
        ASSERT_NE(socket, nullptr);
    }
    // Receives with `timeoutMs` and measures the time it took on the network's own clock.
    std::optional<Datagram> ReceiveTimed(std::uint32_t timeoutMs, std::uint32_t& elapsed) {
        const std::uint32_t start = net->Get().Milliseconds();
        auto datagram = socket->Receive(timeoutMs);
        elapsed = net->Get().Milliseconds() - start;
        // Only the datagram is passed on. The result's failure field is dropped, so to callers a
        // failed receive looks like one that timed out.
        return datagram.datagram;
    }
    std::unique_ptr<DatagramNetwork> net;
    // Declared after net so that it is destroyed first, while the network that opened it still
    // exists.
    std::unique_ptr<DatagramSocket> socket;
};

Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Steps of 7 modulo 256 give 256 different values before the pattern repeats (byte 37 is
        // 259 - 256 = 3), so lost or shifted bytes show up in a comparison.
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    return bytes;
}

TEST_P(DatagramContract, DatagramsTravelWholeWithTheirSender) {
    // The zero bytes show that the length comes from the container and not from a terminator.
    const Bytes request{0xFF, 0x00, 0x54, 0x00};
    net->Serve([](const Bytes&) { return std::vector<Reply>{{Pattern(1400)}, {Pattern(3000)}, {{}}}; });

    ASSERT_EQ(socket->SendTo(kLoopback, net->Port(), request), SendResult::Sent);
    for (const Bytes& expected : {Pattern(1400), Pattern(3000), Bytes{}}) {
        const auto datagram = socket->Receive(2000);
        // For the empty datagram this is the real check: a datagram of no bytes must still count
        // as received, unlike a time-out.
        ASSERT_TRUE(datagram.has_value()) << expected.size();
        EXPECT_EQ(datagram->bytes, expected);
        EXPECT_EQ(datagram->address, kLoopback);
        EXPECT_EQ(datagram->port, net->Port());
    }
    EXPECT_EQ(net->ServerReceived(), std::vector<Bytes>{request});
}

TEST_P(DatagramContract, AnAnswerFromAnotherSocketCarriesItsPort) {
    // The true sets fromOtherPort, so the answer leaves from the server's second socket.
    net->Serve([](const Bytes&) { return std::vector<Reply>{{{0x49}, true}}; });

    ASSERT_EQ(socket->SendTo(kLoopback, net->Port(), {0x54}), SendResult::Sent);
    const auto datagram = socket->Receive(2000);
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(datagram->port, net->OtherPort());
    // Without this the check above would also pass if both sockets had the same port.
    EXPECT_NE(datagram->port, net->Port());
    EXPECT_EQ(datagram->address, kLoopback);
}

TEST_P(DatagramContract, AReceiveWaitsItsTimeOutWhenNothingComes) {
    net->Serve([](const Bytes&) { return std::vector<Reply>{}; });
    ASSERT_EQ(socket->SendTo(kLoopback, net->Port(), {0x54}), SendResult::Sent);

    std::uint32_t elapsed = 0;
    EXPECT_FALSE(ReceiveTimed(300, elapsed).has_value());
    EXPECT_GE(elapsed + kTickMs, 300u);
    EXPECT_LE(elapsed, 300 + kLateMs);
    // The request did arrive, so the silence was the script's empty answer and not a lost send.
    EXPECT_EQ(net->ServerReceived().size(), 1u);
}

TEST_P(DatagramContract, NothingAnswersAPortWhereNoServerListens) {
    const std::uint16_t unused = net->UnusedPort();
    // UDP has no connection, so the send succeeds although nobody listens; only the missing answer
    // tells.
    ASSERT_EQ(socket->SendTo(kLoopback, unused, {0x54}), SendResult::Sent);

    std::uint32_t elapsed = 0;
    EXPECT_FALSE(ReceiveTimed(200, elapsed).has_value());
    // There is no lower bound here, so a receive that ends early without a datagram passes too.
    EXPECT_LE(elapsed, 200 + kLateMs);
}

TEST_P(DatagramContract, AnAnswerEndsTheWaitAtOnce) {
    net->Serve([](const Bytes&) { return std::vector<Reply>{{{0x49}}}; });
    ASSERT_EQ(socket->SendTo(kLoopback, net->Port(), {0x54}), SendResult::Sent);

    std::uint32_t elapsed = 0;
    EXPECT_TRUE(ReceiveTimed(2000, elapsed).has_value());
    EXPECT_LT(elapsed, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Fake, DatagramContract,
                         testing::Values(NetworkUnderTest{"Fake", [] { return std::make_unique<FakeNetwork>(); }}));

#ifdef KESTROVA_WIN32_CONTRACTS
INSTANTIATE_TEST_SUITE_P(Win32, DatagramContract,
                         testing::Values(NetworkUnderTest{"Win32", [] { return std::make_unique<Win32Network>(); }}));
#endif

}  // namespace
}  // namespace kestrova::platform

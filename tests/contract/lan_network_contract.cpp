// The LAN search's network, expected of the fake and, in the Wine build, of
// Windows' own sockets and adapter list: both sockets carry datagrams to and
// from a server on 127.0.0.1 whole, with their sender, Receive(0) only looks
// and a longer receive waits its time-out; the socket without broadcast
// permission refuses a send to the loopback network's broadcast address; the
// adapter list leaves loopback out. Broadcasts themselves are sent only inside
// the network namespaces of tests/lan.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/fake/fake_network.h"
#include "server_script.h"
#include "support/implementation.h"

#ifdef KESTROVA_WIN32_CONTRACTS
#include "support/notified_window.h"
#include "udp_responder.h"
#include "win32_network.h"
#endif

namespace kestrova::platform {
namespace {

using standin::Bytes;
using standin::Reply;

const std::uint32_t kLoopback = fake::NetworkOrder(127, 0, 0, 1);
// The broadcast address of 127.0.0.0/8, which the stack refuses as one
// without SO_BROADCAST; with it, it stays on loopback.
const std::uint32_t kLoopbackBroadcast = fake::NetworkOrder(127, 255, 255, 255);

// One network under test, with a server on 127.0.0.1 that echoes each
// datagram twice.
struct LanUnderTest {
    virtual ~LanUnderTest() = default;
    virtual LanNetwork& Get() = 0;
    virtual std::uint16_t Port() const = 0;
    // Lets `ms` pass.
    virtual void Wait(std::uint32_t ms) = 0;
    // Whether a socket's message waits for the window, or has come since
    // the last look.
    virtual bool Told() = 0;
};

standin::Script EchoTwice() {
    return [](const Bytes& request) { return std::vector<Reply>{{request}, {request}}; };
}

struct FakeLan : LanUnderTest {
    FakeLan() {
        const standin::Script echo = EchoTwice();
        network.Serve(kLoopback, 27015, [echo](const Bytes& request) {
            std::vector<fake::FakeAnswer> answers;
            for (auto& reply : echo(request)) {
                answers.push_back({.bytes = reply.bytes});
            }
            return answers;
        });
        lan.adapters = {{fake::NetworkOrder(10, 1, 2, 3), 24}};
        network.Broadcasts(kLoopbackBroadcast);
    }
    LanNetwork& Get() override { return lan; }
    std::uint16_t Port() const override { return 27015; }
    void Wait(std::uint32_t ms) override { network.SetClock(network.Milliseconds() + ms); }
    bool Told() override { return lan.MessageWaiting(); }
    fake::FakeReachability network;
    fake::FakeLanNetwork lan{network};
};

#ifdef KESTROVA_WIN32_CONTRACTS
struct Win32Lan : LanUnderTest {
    LanNetwork& Get() override { return lan; }
    std::uint16_t Port() const override { return server.Port(); }
    void Wait(std::uint32_t ms) override {
        Sleep(ms);
        window.Pump();
    }
    bool Told() override {
        window.Pump();
        const bool told = window.arrivals > 0;
        window.arrivals = 0;
        return told;
    }
    testing_support::NotifiedWindow window;
    win32::Win32LanNetwork lan{window, testing_support::NotifiedWindow::kMessage};
    standin::UdpResponder server{0, EchoTwice()};
};
#endif

using Implementation = testing_support::Implementation<LanUnderTest>;

class LanNetworkContract : public testing::TestWithParam<Implementation> {
protected:
    void SetUp() override { net = GetParam().make(); }
    // The next datagram within two seconds, looked for every millisecond.
    std::optional<Datagram> Next(DatagramSocket& socket) {
        for (int i = 0; i < 2000; ++i) {
            auto received = socket.Receive(0);
            EXPECT_EQ(received.failure, ReceiveFailure::None);
            if (received) {
                return *received;
            }
            net->Wait(1);
        }
        return std::nullopt;
    }

    // Each of the two sockets, by whether it may broadcast.
    std::unique_ptr<DatagramSocket> Open(bool broadcast) {
        return broadcast ? net->Get().OpenBroadcastSocket() : net->Get().OpenSocket();
    }
    std::unique_ptr<LanUnderTest> net;
};

TEST_P(LanNetworkContract, BothSocketsCarryDatagramsWholeWithTheirSender) {
    for (const bool broadcast : {true, false}) {
        SCOPED_TRACE(broadcast ? "broadcast socket" : "plain socket");
        const auto socket = Open(broadcast);
        ASSERT_NE(socket, nullptr);
        const Bytes request{0xFF, 0xFF, 0xFF, 0xFF, 0x54, 0x00, 0x7F};
        ASSERT_EQ(socket->SendTo(kLoopback, net->Port(), request), SendResult::Sent);
        for (int i = 0; i < 2; ++i) {
            const auto datagram = Next(*socket);
            ASSERT_TRUE(datagram.has_value()) << i;
            EXPECT_EQ(datagram->bytes, request);
            EXPECT_EQ(datagram->address, kLoopback);
            EXPECT_EQ(datagram->port, net->Port());
        }
    }
}

TEST_P(LanNetworkContract, OnlyTheBroadcastSocketMaySendToABroadcastAddress) {
    const Bytes request{0xFF, 0xFF, 0xFF, 0xFF, 0x54, 0x00};
    const auto broadcast = Open(true);
    const auto plain = Open(false);
    ASSERT_NE(broadcast, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(broadcast->SendTo(kLoopbackBroadcast, net->Port(), request), SendResult::Sent);
    EXPECT_EQ(plain->SendTo(kLoopbackBroadcast, net->Port(), request), SendResult::Failed);
    EXPECT_EQ(plain->SendTo(kLoopback, net->Port(), request), SendResult::Sent)
        << "a refused send leaves the socket usable";
}

TEST_P(LanNetworkContract, ReceivingWithoutTimeOnlyLooks) {
    for (const bool broadcast : {true, false}) {
        const auto socket = Open(broadcast);
        ASSERT_NE(socket, nullptr);
        const std::uint32_t start = net->Get().Milliseconds();
        EXPECT_FALSE(socket->Receive(0).has_value()) << broadcast;
        EXPECT_LE(net->Get().Milliseconds() - start, 16u);  // a busy machine's delay
    }
}

TEST_P(LanNetworkContract, ASendSaysSentOrFailedAndAPortWhereNothingListensFailsNoReceive) {
    const auto socket = net->Get().OpenBroadcastSocket();
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->SendTo(kLoopback, net->Port(), Bytes(65508, 0x54)), SendResult::Failed) << "too long for UDP";
    // Windows answers the "port unreachable" of this one with a failed
    // receive unless the socket turned it off.
    ASSERT_EQ(socket->SendTo(kLoopback, 1, {0x54}), SendResult::Sent);
    net->Wait(50);
    const Bytes request{0xFF, 0xFF, 0xFF, 0xFF, 0x54};
    ASSERT_EQ(socket->SendTo(kLoopback, net->Port(), request), SendResult::Sent);
    for (int i = 0; i < 2; ++i) {
        const auto datagram = Next(*socket);
        ASSERT_TRUE(datagram.has_value()) << i;
        EXPECT_EQ(datagram->bytes, request);
    }
}

// The search's slices wait a few milliseconds at a time: a wait in the wrong
// unit (microseconds) would make them spin.
TEST_P(LanNetworkContract, AReceiveWithNothingArrivingWaitsItsTimeOut) {
    const auto socket = net->Get().OpenBroadcastSocket();
    ASSERT_NE(socket, nullptr);
    const struct {
        std::uint32_t timeoutMs;
        int times;
    } cases[] = {{300, 1}, {5, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeoutMs);
        const std::uint32_t total = c.timeoutMs * static_cast<std::uint32_t>(c.times);
        const std::uint32_t start = net->Get().Milliseconds();
        for (int i = 0; i < c.times; ++i) {
            EXPECT_FALSE(socket->Receive(c.timeoutMs).has_value());
        }
        const std::uint32_t elapsed = net->Get().Milliseconds() - start;
        EXPECT_GE(elapsed, total * 3 / 4);
        EXPECT_LE(elapsed, total + 500);  // how late real waits may come back on a busy machine
    }
}

TEST_P(LanNetworkContract, ASocketToldNotToNotifyPostsNothingUntilToldAgain) {
    const auto socket = net->Get().OpenBroadcastSocket();
    ASSERT_NE(socket, nullptr);
    const Bytes request{0xFF, 0xFF, 0xFF, 0xFF, 0x54, 0x00, 0x7F};
    ASSERT_EQ(socket->SendTo(kLoopback, net->Port(), request), SendResult::Sent);
    net->Wait(100);
    EXPECT_TRUE(net->Told()) << "on as it opens";
    ASSERT_TRUE(Next(*socket).has_value());
    ASSERT_TRUE(Next(*socket).has_value());
    net->Told();

    socket->NotifyArrivals(false);
    ASSERT_EQ(socket->SendTo(kLoopback, net->Port(), request), SendResult::Sent);
    net->Wait(100);
    EXPECT_FALSE(net->Told()) << "off while datagrams wait";
    socket->NotifyArrivals(false);  // twice is as once
    EXPECT_FALSE(net->Told());
    socket->NotifyArrivals(true);
    net->Wait(20);
    EXPECT_TRUE(net->Told()) << "on again with datagrams waiting, though none arrives";
    for (int i = 0; i < 2; ++i) {
        const auto datagram = socket->Receive(0);
        ASSERT_TRUE(datagram.has_value()) << "the datagrams waited: " << i;
        EXPECT_EQ(datagram->bytes, request);
    }
    net->Wait(20);
    net->Told();
    ASSERT_EQ(socket->SendTo(kLoopback, net->Port(), request), SendResult::Sent);
    net->Wait(100);
    EXPECT_TRUE(net->Told()) << "on again for new arrivals";
}

TEST_P(LanNetworkContract, TheAdapterListLeavesLoopbackOut) {
    for (const AdapterAddress& adapter : net->Get().AdapterAddresses()) {
        EXPECT_NE(adapter.address & fake::NetworkOrder(255, 0, 0, 0), fake::NetworkOrder(127, 0, 0, 0));
        EXPECT_GE(adapter.prefixLength, 0);
        EXPECT_LE(adapter.prefixLength, 32);
    }
}

INSTANTIATE_TEST_SUITE_P(Fake, LanNetworkContract,
                         testing::Values(Implementation{"Fake", [] { return std::make_unique<FakeLan>(); }}));

#ifdef KESTROVA_WIN32_CONTRACTS
INSTANTIATE_TEST_SUITE_P(Win32, LanNetworkContract,
                         testing::Values(Implementation{"Win32", [] { return std::make_unique<Win32Lan>(); }}));
#endif

}  // namespace
}  // namespace kestrova::platform

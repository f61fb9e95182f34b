// The LAN search's network, expected of the fake and, in the Wine build, of
// Windows' own sockets and adapter list: both sockets carry datagrams to and
// from a server on 127.0.0.1 whole, with their sender, and Receive(0) only
// looks; the socket without broadcast permission refuses a send to the
// loopback network's broadcast address; the adapter list leaves loopback out.
// Broadcasts themselves are sent only inside the network namespaces of
// tests/lan.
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
            if (auto datagram = socket.Receive(0)) {
                return datagram;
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
        ASSERT_TRUE(socket->SendTo(kLoopback, net->Port(), request));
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
    EXPECT_TRUE(broadcast->SendTo(kLoopbackBroadcast, net->Port(), request));
    EXPECT_FALSE(plain->SendTo(kLoopbackBroadcast, net->Port(), request));
    EXPECT_TRUE(plain->SendTo(kLoopback, net->Port(), request)) << "a refused send leaves the socket usable";
}

TEST_P(LanNetworkContract, ReceivingWithoutTimeOnlyLooks) {
    for (const bool broadcast : {true, false}) {
        const auto socket = Open(broadcast);
        ASSERT_NE(socket, nullptr);
        const std::uint32_t start = net->Get().Milliseconds();
        EXPECT_FALSE(socket->Receive(0).has_value()) << broadcast;
        EXPECT_LE(net->Get().Milliseconds() - start, 16u);  // GetTickCount's steps
    }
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

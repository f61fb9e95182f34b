// Windows Sockets, the echo probe and the server query under Wine; only
// loopback addresses are ever probed.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "launch/server_probe.h"
#include "net/local_address.h"
#include "platform/fake/fake_dialogs.h"
#include "udp_responder.h"
#include "win32_network.h"

namespace kestrova::win32 {
namespace {

TEST(Win32Sockets, StartsVersionOneOneAndFindsTheHostAddress) {
    Win32Sockets sockets;
    platform::SocketsVersionData data{};
    ASSERT_EQ(sockets.Startup(257, data), 0);
    EXPECT_EQ(data.wVersion, 257);
    EXPECT_GE(static_cast<std::int16_t>(data.iMaxSockets), 1);

    std::string name;
    ASSERT_EQ(sockets.GetHostName(name, 256), 0);
    EXPECT_FALSE(name.empty());
    const auto address = sockets.GetHostByName(name);
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->size(), 4u);

    EXPECT_EQ(sockets.Cleanup(), 0);
}

TEST(Win32Sockets, TheLocalAddressIsShownWithoutMessages) {
    Win32Sockets sockets;
    platform::fake::FakeDialogs dialogs;
    net::LocalAddress local(sockets, dialogs);

    local.displayip_Click();

    ASSERT_EQ(dialogs.Messages().size(), 1u);
    const std::string shown = dialogs.Messages()[0];
    EXPECT_EQ(shown.rfind("IP Address: ", 0), 0u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '.'), 3) << shown;
}

// An echo that has failed at once.
struct NoReply : platform::PendingEcho {
    Outcome Wait(std::uint32_t) override { return Outcome::NoReply; }
};

// Windows' own sockets and clock, on a network where ping is dropped: the
// echo gets no reply, and the query alone decides.
class PingDropped : public platform::Reachability {
public:
    std::uint32_t InetAddr(const std::string& text) override { return real_.InetAddr(text); }
    std::unique_ptr<platform::PendingEcho> StartEcho(std::uint32_t, std::uint32_t) override {
        return std::make_unique<NoReply>();
    }
    std::unique_ptr<platform::DatagramSocket> OpenDatagramSocket() override { return real_.OpenDatagramSocket(); }
    std::uint32_t Milliseconds() override { return real_.Milliseconds(); }

private:
    Win32Reachability real_;
};

struct ServerQueryTest : ::testing::Test {
    // The probe of 127.0.0.1 on `port`, timed.
    bool Probe(std::uint16_t port) {
        const DWORD start = GetTickCount();
        const bool there = launch::ServerProbe(network).Answers("127.0.0.1", std::to_string(port));
        elapsed = GetTickCount() - start;
        return there;
    }
    PingDropped network;
    DWORD elapsed = 0;
};

const standin::Bytes kQuery{0xFF, 0xFF, 0xFF, 0xFF, 'T', 'S', 'o', 'u', 'r', 'c', 'e', ' ', 'E',
                            'n',  'g',  'i',  'n',  'e', ' ', 'Q', 'u', 'e', 'r', 'y', 0};

TEST_F(ServerQueryTest, TheGameServerIsFoundByItsAnswer) {
    using standin::GameAnswer;
    standin::Bytes challenged = kQuery;
    challenged.insert(challenged.end(), {0x4B, 0x00, 0xFF, 0x13});
    const struct {
        const char* name;
        GameAnswer answer;
        std::vector<standin::Bytes> requests;
    } cases[] = {
        {"challenge", GameAnswer::Challenge, {kQuery, challenged}},
        {"info", GameAnswer::Info, {kQuery}},
        {"old info", GameAnswer::Old, {kQuery}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin::UdpResponder server(0, standin::GameServer(c.answer));
        ASSERT_TRUE(server.Listening());

        EXPECT_TRUE(Probe(server.Port()));
        EXPECT_LT(elapsed, 1000u);
        EXPECT_EQ(server.Requests(), c.requests);
    }
}

TEST_F(ServerQueryTest, AServerThatStaysSilentIsAskedThreeTimesWithinTheBudget) {
    standin::UdpResponder server(0, [](const standin::Bytes&) { return std::vector<standin::Reply>{}; });
    ASSERT_TRUE(server.Listening());

    EXPECT_FALSE(Probe(server.Port()));
    EXPECT_EQ(server.Requests(), std::vector<standin::Bytes>(3, kQuery));
    EXPECT_GE(elapsed + 16, launch::ServerProbe::kBudgetMs);  // GetTickCount's steps
    EXPECT_LT(elapsed, 3000u);
}

TEST_F(ServerQueryTest, AnAnswerFromAnotherPortIsNoAnswer) {
    standin::UdpResponder server(0, [](const standin::Bytes&) {
        return std::vector<standin::Reply>{{{0xFF, 0xFF, 0xFF, 0xFF, 0x49}, true}};
    });
    ASSERT_TRUE(server.Listening());

    EXPECT_FALSE(Probe(server.Port()));
    EXPECT_LT(elapsed, 3000u);
}

TEST_F(ServerQueryTest, APortWithoutServerIsNotThereWithinTheBudget) {
    const std::uint16_t unused =
        standin::UdpResponder(0, [](const standin::Bytes&) { return std::vector<standin::Reply>{}; }).Port();
    EXPECT_FALSE(Probe(unused));
    EXPECT_LT(elapsed, 3000u);
}

}  // namespace
}  // namespace kestrova::win32

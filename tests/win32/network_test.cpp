// Windows Sockets, the echo probe, the server query and the LAN search's
// socket and adapter list under Wine; only loopback addresses are ever probed
// or sent to.
#include <gtest/gtest.h>

#include <windows.h>
#include <winsock.h>
#include <iphlpapi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "launch/server_probe.h"
#include "net/local_address.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_network.h"
#include "query/server_query.h"
#include "support/notified_window.h"
#include "udp_responder.h"
#include "win32_clock.h"
#include "win32_network.h"

namespace kestrova::win32 {
namespace {

// Runs the Windows networking classes against real sockets on this machine: start-up and host
// lookup, the server probe, the clock, the LAN sockets and the adapter list. The probe tests go
// through ServerQueryTest::Probe, which hands PingDropped to ServerProbe, so the echo fails at
// once and the result rests on what the UdpResponder answers. The responder keeps the requests it
// received, so a test can compare them byte for byte and count the repeats. The LAN socket test
// needs a window whose messages are pumped, because a datagram's arrival is announced by a
// message.
TEST(Win32Sockets, StartsVersionOneOneAndFindsTheHostAddress) {
    Win32Sockets sockets;
    platform::SocketsVersionData data{};
    ASSERT_EQ(sockets.Startup(257, data), 0);
    EXPECT_EQ(data.wVersion, 257);
    // Read as a signed 16-bit number, the count must lie in 1 to 32767; 0xFFFF would read as -1
    // and fail.
    EXPECT_GE(static_cast<std::int16_t>(data.iMaxSockets), 1);

    std::string name;
    ASSERT_EQ(sockets.GetHostName(name, 256), 0);
    EXPECT_FALSE(name.empty());
    const auto address = sockets.GetHostByName(name);
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->size(), 4u);

    EXPECT_EQ(sockets.Cleanup(), 0);
}

// Through the host name's lookup (no adapter but loopback) and through
// Windows' own adapter and route tables.
TEST(Win32Sockets, TheLocalAddressIsShownWithoutMessages) {
    platform::fake::FakeNetworkAdapters loopbackOnly;
    Win32NetworkAdapters adapters;
    for (platform::NetworkAdapters* table :
         std::initializer_list<platform::NetworkAdapters*>{&loopbackOnly, &adapters}) {
        Win32Sockets sockets;
        platform::fake::FakeDialogs dialogs;
        net::LocalAddress local(*table, sockets, dialogs);

        local.displayip_Click();

        ASSERT_EQ(dialogs.Messages().size(), 1u);
        const std::string shown = dialogs.Messages()[0];
        const std::string firstLine = shown.substr(0, shown.find("\r\n"));
        EXPECT_EQ(firstLine.rfind("IP Address: ", 0), 0u);
        EXPECT_EQ(std::count(firstLine.begin(), firstLine.end(), '.'), 3) << shown;
    }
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
    // The start time that Probe passes to Answers comes from this clock as well, so start and
    // later readings share one time base.
    std::uint32_t Milliseconds() override { return real_.Milliseconds(); }

private:
    Win32Reachability real_;
};

struct ServerQueryTest : ::testing::Test {
    // The probe of 127.0.0.1 on `port`, timed.
    bool Probe(std::uint16_t port) {
        const DWORD start = GetTickCount();
        const bool there =
            launch::ServerProbe(network).Answers("127.0.0.1", std::to_string(port), network.Milliseconds());
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32.
        elapsed = GetTickCount() - start;
        return there;
    }
    PingDropped network;
    DWORD elapsed = 0;
};

// 25 bytes: four of 0xFF, the 20 characters of the text, and the closing zero, which is part of
// the request and is compared too.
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
        // A new responder for each case starts with no recorded requests, so the comparison below
        // also shows that an answered query is not sent again.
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
    // The temporary responder is destroyed at the end of this statement, after its port was read,
    // so it no longer holds that port when the probe runs.
    const std::uint16_t unused =
        standin::UdpResponder(0, [](const standin::Bytes&) { return std::vector<standin::Reply>{}; }).Port();
    EXPECT_FALSE(Probe(unused));
    // Only an upper limit: Windows may report an unreachable UDP port early, so the probe need not
    // use up its budget.
    EXPECT_LT(elapsed, 3000u);
}

// An echo that ends writes into its own buffers alone. Wine 8's IcmpSendEcho2,
// given an event, frees the block that takes the request's final status while
// the request is under way, and the heap hands that block to the next caller
// of its size: this fills such blocks (16 bytes on 32 bits, 32 on 64) while
// the echo waits, lets it end at its time-out and reads them back. Run where
// 127.0.0.1 drops ping (scripts/without-ping.sh).
TEST(Win32Echo, AnEchoThatEndsWritesNothingIntoMemoryTheHeapHandedOut) {
    if (std::getenv("KESTROVA_PING_DROPPED") == nullptr) {
        GTEST_SKIP() << "loopback answers ping here; scripts/without-ping.sh runs this";
    }
    constexpr unsigned char kFill = 0xA5;
    Win32Reachability reachability;
    const auto echo = reachability.StartEcho(reachability.InetAddr("127.0.0.1"), 300);
    ASSERT_EQ(echo->Wait(100), platform::PendingEcho::Outcome::Waiting);
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    for (int i = 0; i < 32; ++i) {
        for (const std::size_t size : {16, 32}) {
            auto* block = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, size));
            ASSERT_NE(block, nullptr);
            std::fill_n(block, size, kFill);
            blocks.emplace_back(block, size);
        }
    }
    EXPECT_EQ(echo->Wait(2000), platform::PendingEcho::Outcome::NoReply);
    int overwritten = 0;
    for (const auto& [block, size] : blocks) {
        overwritten += std::count_if(block, block + size, [&](unsigned char b) { return b != kFill; }) > 0;
        HeapFree(GetProcessHeap(), 0, block);
    }
    EXPECT_EQ(overwritten, 0);
}

// Echoes let go just before, as and just after their replies come leave the
// next echo answered. Under Wine 8, a cancel that meets an echo's end
// deadlocks the network driver for good, so a let-go echo is given time to be
// answered before it is cancelled. Without that, this failed in one run of
// four here: the race is one of microseconds.
TEST(Win32Echo, EchoesLetGoAsTheirRepliesComeLeaveTheNextOneAnswered) {
    Win32Reachability reachability;
    const auto replying = reachability.InetAddr(std::getenv("KESTROVA_PING_DROPPED") ? "127.0.0.2" : "127.0.0.1");
    for (int i = 0; i < 1000; ++i) {
        const auto echo = reachability.StartEcho(replying, 1000);
        Sleep(static_cast<DWORD>(i % 3));
    }
    EXPECT_EQ(reachability.StartEcho(replying, 1000)->Wait(3000), platform::PendingEcho::Outcome::Replied);
}

// The clock of the probe and the search: read over 200 ms of GetTickCount, it
// moves by about as much (not a thousand times more or less), in steps of a
// millisecond or two (a coarse clock's smallest step is 10 to 16 ms on Windows).
TEST(Win32Clock, MovesInFineStepsAtTheRateOfTheTickCount) {
    const DWORD tickStart = GetTickCount();
    const std::uint32_t start = CounterMilliseconds();
    std::uint32_t last = start;
    // The largest value lets the first step replace it; if the clock never moved, it would stay
    // and fail the check for 2 ms.
    std::uint32_t smallestStep = 0xFFFFFFFFu;
    while (GetTickCount() - tickStart < 200) {
        const std::uint32_t now = CounterMilliseconds();
        if (now != last) {
            smallestStep = std::min(smallestStep, now - last);
            last = now;
        }
    }
    const std::uint32_t moved = CounterMilliseconds() - start;
    EXPECT_LE(smallestStep, 2u);
    EXPECT_GE(moved, 150u);
    EXPECT_LE(moved, 400u);  // a busy machine may hold the test back meanwhile
}

TEST(Win32LanNetwork, EachSocketPostsItsMessageAsADatagramArrives) {
    for (const bool broadcast : {true, false}) {
        SCOPED_TRACE(broadcast ? "broadcast socket" : "plain socket");
        testing_support::NotifiedWindow window;
        ASSERT_TRUE(window.Exists());
        // Declared after the window it posts to, so it is destroyed before that window.
        Win32LanNetwork network(window, testing_support::NotifiedWindow::kMessage);
        standin::UdpResponder server(0, standin::GameServer(standin::GameAnswer::Info));
        ASSERT_TRUE(server.Listening());
        const auto socket = broadcast ? network.OpenBroadcastSocket() : network.OpenSocket();
        ASSERT_NE(socket, nullptr);

        ASSERT_EQ(socket->SendTo(inet_addr("127.0.0.1"), server.Port(), query::InfoRequest()),
                  platform::SendResult::Sent);
        const DWORD start = GetTickCount();
        while (window.arrivals == 0 && GetTickCount() - start < 2000) {
            // Sleeps until a message comes, but at most 50 ms, so that the limit of two seconds is
            // checked again even if nothing arrives.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            window.Pump();
        }
        EXPECT_GT(window.arrivals, 0);
        // The message only announces the datagram; its bytes are still to be fetched from the
        // socket.
        const auto datagram = socket->Receive(0);
        ASSERT_TRUE(datagram.has_value());
        EXPECT_TRUE(query::ReadServerInfo(datagram->bytes).has_value());
    }
}

// The adapters that GetAdaptersInfo lists, each address with its mask.
std::vector<platform::AdapterAddress> AdaptersInfoAddresses() {
    ULONG size = 0;
    // With no buffer the call fails but writes the size it needs; the second call then fills a
    // buffer of that size.
    GetAdaptersInfo(nullptr, &size);
    std::vector<unsigned char> buffer(size == 0 ? 1 : size);
    std::vector<platform::AdapterAddress> addresses;
    if (GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size) != NO_ERROR) {
        return addresses;
    }
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); adapter != nullptr;
         adapter = adapter->Next) {
        for (const IP_ADDR_STRING* ip = &adapter->IpAddressList; ip != nullptr; ip = ip->Next) {
            const std::uint32_t mask = ntohl(inet_addr(ip->IpMask.String));
            int prefix = 0;
            while (prefix < 32 && (mask & (0x80000000u >> prefix)) != 0) {
                ++prefix;
            }
            addresses.push_back({inet_addr(ip->IpAddress.String), prefix});
        }
    }
    return addresses;
}

TEST(Win32LanNetwork, TheAdaptersThatAreUpAreThoseThePlatformListsWithTheirMasks) {
    const std::vector<platform::AdapterAddress> listed = AdaptersInfoAddresses();
    const std::vector<platform::AdapterAddress> up = UpAdapterAddresses();
    // Checked in one direction only, since the platform's list may also hold adapters that are not
    // up.
    for (const platform::AdapterAddress& adapter : up) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), adapter), listed.end())
            << std::hex << adapter.address << "/" << std::dec << adapter.prefixLength;
        EXPECT_NE(adapter.address & 0xFF, 127u) << "loopback is left out";
    }
}

// The default routes of the older route table (GetIpForwardTable), each by
// the name that GetAdaptersInfo gives its interface's index.
std::multiset<std::string> DefaultRoutesByAdapterName() {
    ULONG infoSize = 0;
    GetAdaptersInfo(nullptr, &infoSize);
    std::vector<unsigned char> info(infoSize);
    std::map<DWORD, std::string> names;
    if (infoSize > 0 && GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(info.data()), &infoSize) == NO_ERROR) {
        for (auto* adapter = reinterpret_cast<IP_ADAPTER_INFO*>(info.data()); adapter != nullptr;
             adapter = adapter->Next) {
            names[adapter->Index] = adapter->AdapterName;
        }
    }
    ULONG size = 0;
    GetIpForwardTable(nullptr, &size, FALSE);
    std::vector<unsigned char> buffer(size);
    std::multiset<std::string> routes;
    if (size == 0 ||
        GetIpForwardTable(reinterpret_cast<MIB_IPFORWARDTABLE*>(buffer.data()), &size, FALSE) != NO_ERROR) {
        return routes;
    }
    const auto* table = reinterpret_cast<const MIB_IPFORWARDTABLE*>(buffer.data());
    for (DWORD row = 0; row < table->dwNumEntries; ++row) {
        if (table->table[row].dwForwardDest == 0 && table->table[row].dwForwardMask == 0) {
            routes.insert(names[table->table[row].dwForwardIfIndex]);
        }
    }
    return routes;
}

TEST(Win32NetworkAdapters, EachDefaultRouteIsOnTheAdapterThePlatformsOtherTablesName) {
    const auto adapters = Win32NetworkAdapters().Adapters();
    ASSERT_TRUE(adapters.has_value());
    std::multiset<std::string> routes;
    for (const platform::NetworkAdapter& adapter : *adapters) {
        for (std::size_t route = 0; route < adapter.defaultRouteMetrics.size(); ++route) {
            routes.insert(adapter.name);
        }
    }
    EXPECT_EQ(routes, DefaultRoutesByAdapterName());
    EXPECT_EQ(UpAdapterAddresses(), platform::UpAdapterAddresses(*adapters));
}

}  // namespace
}  // namespace kestrova::win32

/*
 * Checks how the computer's own address is found and worded for the message box. A click on
 * displayip reads the adapter table first and shows the addresses others could reach, the one on
 * the best default route leading. Only if the table is absent or yields none does it go through
 * the sockets layer: start-up, checks of version and socket count, host name, host lookup,
 * cleanup. Each failure on that path gives one message and then an empty address. The fixture's
 * fakes script the results and count the calls, so start-ups and cleanups can be matched.
 */
#include "net/local_address.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_network.h"

namespace kestrova::net {
namespace {

using platform::HostAddress;
using platform::NetworkAdapter;
using platform::fake::NetworkOrder;
using platform::fake::ShownBox;

// Builds one adapter whose addresses all get a 24-bit prefix. defaultRoutes holds one metric for
// each default route, so an empty list means the adapter has none, while {0} is a route of metric
// 0.
NetworkAdapter Adapter(const std::string& friendlyName, std::vector<std::uint32_t> addresses,
                       std::vector<std::uint32_t> defaultRoutes = {}, std::uint32_t interfaceMetric = 0,
                       bool up = true) {
    NetworkAdapter adapter;
    adapter.name = "{" + friendlyName + "}";
    adapter.friendlyName = friendlyName;
    adapter.up = up;
    for (const std::uint32_t address : addresses) {
        adapter.addresses.push_back({address, 24});
    }
    adapter.interfaceMetric = interfaceMetric;
    adapter.defaultRouteMetrics = std::move(defaultRoutes);
    return adapter;
}

NetworkAdapter Loopback() {
    // Exactly one address is passed, which is what makes the access to addresses[0] below valid.
    NetworkAdapter adapter = Adapter("Loopback Pseudo-Interface 1", {NetworkOrder(127, 0, 0, 1)}, {}, 75);
    adapter.loopback = true;
    adapter.addresses[0].prefixLength = 8;
    return adapter;
}

const std::uint32_t kWired = NetworkOrder(192, 168, 1, 20);
const std::uint32_t kVirtualBox = NetworkOrder(192, 168, 56, 1);
const std::uint32_t kWsl = NetworkOrder(172, 24, 0, 1);
const std::uint32_t kLinkLocal = NetworkOrder(169, 254, 3, 4);

// Windows Sockets packs a version with the major number in the low byte and the minor in the high
// one, so 0x0201 stands for 1.2.
TEST(LocalAddressBytes, HighAndLowByteOfAWord) {
    EXPECT_EQ(LowByte(0x0201), 1);
    EXPECT_EQ(HighByte(0x0201), 2);
    EXPECT_EQ(LowByte(0xFFFF), 255);
    EXPECT_EQ(HighByte(0xFF00), 255);
    EXPECT_EQ(HighByte(0x00FF), 0);
}

TEST(LocalAddressBytes, DottedAddressWritesEveryByteInDecimal) {
    EXPECT_EQ(DottedAddress({10, 0, 0, 7}), "10.0.0.7");
    EXPECT_EQ(DottedAddress({192, 168, 1, 20}), "192.168.1.20");
    EXPECT_EQ(DottedAddress({255, 0, 255, 0}), "255.0.255.0");
    // Dots go only between bytes, for as many bytes as there are, so no bytes give an empty text
    // and not an error.
    EXPECT_EQ(DottedAddress({1, 2}), "1.2");
    EXPECT_EQ(DottedAddress({}), "");
}

struct LocalAddressTest : ::testing::Test {
    // The message boxes shown, each with the application title and an OK button.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const ShownBox& shown : dialogs.Shown()) {
            // Title and flags are compared here, so a test that compares the texts covers them
            // too.
            EXPECT_EQ(shown.title, "Kestrova");
            EXPECT_EQ(shown.flags, platform::box::kOk);
            texts.push_back(shown.text);
        }
        return texts;
    }
    // Every successful start-up is released exactly once.
    void ExpectBalanced(int startups) const {
        EXPECT_EQ(sockets.Startups(), startups);
        // A start-up that failed has nothing to release, so no cleanup is expected then, however
        // many attempts were made.
        EXPECT_EQ(sockets.Cleanups(), sockets.script.startupResult == 0 ? startups : 0);
    }

    platform::fake::FakeNetworkAdapters adapters;  // the loopback adapter alone: the host name is looked up
    platform::fake::FakeSockets sockets;
    platform::fake::FakeDialogs dialogs;
    // Declared last because it is built from the three fakes above; the tests steer it by changing
    // them.
    LocalAddress local{adapters, sockets, dialogs};
};

TEST_F(LocalAddressTest, ShowsTheFirstAddressOfTheHostName) {
    // The blanks around the name must be gone before the lookup, which is asked for "box".
    sockets.script.hostName = "  box  ";
    sockets.script.hostAddress = HostAddress{10, 0, 0, 7};

    local.displayip_Click();

    EXPECT_EQ(Shown(), std::vector<std::string>{"IP Address: 10.0.0.7"});
    // 257 is 0x0101, major 1 and minor 1, so version 1.1 is requested.
    EXPECT_EQ(sockets.RequestedVersion(), 257);
    EXPECT_EQ(sockets.HostNameBufferSize(), 256);
    EXPECT_EQ(sockets.LookedUp(), std::vector<std::string>{"box"});
    ExpectBalanced(1);
}

TEST_F(LocalAddressTest, EachFailureIsReportedOnceBeforeAnEmptyAddress) {
    struct Case {
        const char* what;
        std::function<void(platform::fake::SocketsScript&)> script;
        std::string message;
    };
    // The cases follow the order of the steps. iMaxSockets is an unsigned 16-bit field, but 0x8000
    // read as signed is -32768 and so falls under the minimum of 1. The versions are read low byte
    // first: 0x0001 is 1.0 and 0x0900 is 0.9.
    const Case cases[] = {
        {"startup", [](auto& s) { s.startupResult = 10091; }, "The 32-bit Windows Socket is not responding."},
        {"no sockets", [](auto& s) { s.granted.iMaxSockets = 0; },
         "This application requires a minimum of 1 supported sockets."},
        {"negative sockets", [](auto& s) { s.granted.iMaxSockets = 0x8000; },
         "This application requires a minimum of 1 supported sockets."},
        {"version 1.0", [](auto& s) { s.granted.wVersion = 0x0001; },
         "Sockets version 1.0 is not supported by 32-bit Windows Sockets."},
        {"version 0.9", [](auto& s) { s.granted.wVersion = 0x0900; },
         "Sockets version 0.9 is not supported by 32-bit Windows Sockets."},
        {"host name",
         [](auto& s) {
             // A number that is not negative is written with a blank where the minus sign would
             // stand, which is why the message has two blanks before 10093 but one before -7.
             s.hostNameResult = -1;
             s.lastError = 10093;
         },
         "Windows Sockets error  10093 has occurred. Unable to successfully get Host Name."},
        {"host name, negative error",
         [](auto& s) {
             s.hostNameResult = -1;
             s.lastError = -7;
         },
         "Windows Sockets error -7 has occurred. Unable to successfully get Host Name."},
        {"host entry", [](auto& s) { s.hostAddress.reset(); },
         "Windows Sockets are not responding. Unable to successfully get Host Name."},
        {"empty host entry", [](auto& s) { s.hostAddress = HostAddress{}; },
         "Windows Sockets are not responding. Unable to successfully get Host Name."},
    };
    // Without adapter functions, or with no adapter address others could reach.
    const std::optional<std::vector<NetworkAdapter>> tables[] = {
        std::nullopt,
        std::vector<NetworkAdapter>{Loopback(), Adapter("Ethernet", {kLinkLocal}, {0}, 25)},
    };
    // Each failure is run with both tables, since either one sends the click on to the sockets
    // layer.
    for (const auto& table : tables) {
        for (const auto& c : cases) {
            // Assigning to the fakes clears their scripts and records but keeps the same objects,
            // the ones local was built with. The case's script has to run after this.
            sockets = {};
            dialogs = {};
            adapters.adapters = table;
            c.script(sockets.script);

            local.displayip_Click();

            EXPECT_EQ(Shown(), (std::vector<std::string>{c.message, "IP Address: "})) << c.what;
            // Failures after a successful start-up must still be followed by one cleanup; only the
            // failed start-up goes without.
            ExpectBalanced(1);
        }
    }
}

TEST_F(LocalAddressTest, NewerVersionsAreAccepted) {
    // These are 1.1, 1.2, 2.0 and 2.2. The major number decides first: 2.0 passes although its
    // minor number is below the 1 of version 1.1.
    for (const std::uint16_t version : std::initializer_list<std::uint16_t>{0x0101, 0x0201, 0x0002, 0x0202}) {
        sockets = {};
        dialogs = {};
        sockets.script.granted.wVersion = version;

        EXPECT_TRUE(local.StartSockets()) << version;
        EXPECT_TRUE(dialogs.Shown().empty()) << version;
        // StartSockets leaves a successful start-up open; releasing it is up to its caller.
        EXPECT_EQ(sockets.Cleanups(), 0);
    }
}

TEST_F(LocalAddressTest, AFailedCleanupIsReportedAndTheAddressStillShown) {
    sockets.script.cleanupResult = 10093;
    sockets.script.hostAddress = HostAddress{192, 168, 1, 20};

    local.displayip_Click();

    // The cleanup message comes before the address box, so the address is already found when
    // cleanup fails and must survive that failure.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Socket error occurred in Cleanup.", "IP Address: 192.168.1.20"}));
    ExpectBalanced(1);
}

TEST_F(LocalAddressTest, NothingIsKeptBetweenLookups) {
    // The fake's preset host address is a loopback one and is returned as it is: the loopback
    // filter applies to the adapter table, not to a looked-up host name.
    EXPECT_EQ(local.LookupLocalAddress(), "127.0.0.1");
    sockets.script.hostAddress = HostAddress{10, 0, 0, 7};
    EXPECT_EQ(local.LookupLocalAddress(), "10.0.0.7");
    // Each lookup starts and releases the sockets layer for itself, hence two of each.
    ExpectBalanced(2);
    EXPECT_TRUE(dialogs.Shown().empty());
}

// An address is left out if its adapter is down or if it is a loopback or link-local one. What
// remains keeps the table's order, except that the first remaining address of the best default
// route's adapter moves to the front.
TEST(ReachableAddresses, TheDefaultRoutesAdapterComesFirstAndTheOthersFollowInOrder) {
    struct Case {
        const char* what;
        std::vector<NetworkAdapter> adapters;
        std::vector<ShownAddress> shown;
    };
    // The best route has the smallest sum of route and interface metric. VPN has 1 + 60 = 61 and
    // Ethernet 20 + 25 = 45, so Ethernet leads despite its larger route metric. Of several routes
    // the least counts: Wi-Fi has 5 + 10 = 15 against 40 + 10 = 50.
    const Case cases[] = {
        {"default route on the second adapter",
         {Adapter("VirtualBox Host-Only Network", {kVirtualBox}, {}, 25), Adapter("Ethernet", {kWired}, {0}, 25),
          Adapter("vEthernet (WSL)", {kWsl}, {}, 5000)},
         {{kWired, "Ethernet"}, {kVirtualBox, "VirtualBox Host-Only Network"}, {kWsl, "vEthernet (WSL)"}}},
        {"two default routes: the route's and the interface's metric added, not the route's alone",
         {Adapter("VPN", {kWsl}, {1}, 60), Adapter("Ethernet", {kWired}, {20}, 25)},
         {{kWired, "Ethernet"}, {kWsl, "VPN"}}},
        {"the least of an adapter's default routes counts",
         {Adapter("Ethernet", {kWired}, {40}, 10), Adapter("Wi-Fi", {kWsl}, {100, 5}, 10)},
         {{kWsl, "Wi-Fi"}, {kWired, "Ethernet"}}},
        {"equal metrics: the first in the adapters' order",
         {Adapter("Ethernet", {kWired}, {0}, 25), Adapter("Wi-Fi", {kWsl}, {0}, 25)},
         {{kWired, "Ethernet"}, {kWsl, "Wi-Fi"}}},
        {"no default route: the first adapter that is up",
         {Loopback(), Adapter("Down", {kWsl}, {}, 0, false), Adapter("Host-Only", {kVirtualBox}),
          Adapter("Ethernet", {kWired})},
         {{kVirtualBox, "Host-Only"}, {kWired, "Ethernet"}}},
        {"a default route through an adapter that is down does not count",
         {Adapter("Ethernet", {kWired}), Adapter("Down", {kWsl}, {0}, 0, false)},
         {{kWired, "Ethernet"}}},
        {"a default route through an adapter of link-local addresses only does not count",
         {Adapter("Ethernet", {kWired}, {50}, 50), Adapter("Unplugged", {kLinkLocal}, {0}, 0)},
         {{kWired, "Ethernet"}}},
        {"two addresses of one adapter: the first leads, the second keeps its place",
         {Adapter("Host-Only", {kVirtualBox}), Adapter("Ethernet", {kLinkLocal, kWired, kWsl}, {0}, 25)},
         {{kWired, "Ethernet"}, {kVirtualBox, "Host-Only"}, {kWsl, "Ethernet"}}},
        {"loopback and link-local are never shown",
         {Loopback(), Adapter("Ethernet", {kWired, NetworkOrder(127, 5, 0, 1)}, {0}, 25),
          Adapter("Unplugged", {kLinkLocal})},
         {{kWired, "Ethernet"}}},
        {"only loopback and link-local", {Loopback(), Adapter("Unplugged", {kLinkLocal}, {0}, 0)}, {}},
        {"no adapter", {}, {}},
    };
    for (const auto& c : cases) {
        // Only one address moves, not its whole adapter: with kWired and kWsl both on Ethernet,
        // kWired goes to the front while kWsl stays behind the Host-Only adapter's address.
        EXPECT_EQ(ReachableAddresses(c.adapters), c.shown) << c.what;
    }
}

// The LAN search's addresses come from the same table.
TEST(UpAdapterAddresses, TheAdaptersThatAreUpInOrderWithoutTheLoopbackAdapter) {
    const std::vector<NetworkAdapter> adapters{Loopback(), Adapter("Down", {kWsl}, {}, 0, false),
                                               Adapter("Ethernet", {kWired, kLinkLocal}, {0}),
                                               Adapter("Host-Only", {kVirtualBox})};
    // Link-local addresses stay in this list, unlike in ReachableAddresses, and default routes do
    // not change the order.
    EXPECT_EQ(platform::UpAdapterAddresses(adapters),
              (std::vector<platform::AdapterAddress>{{kWired, 24}, {kLinkLocal, 24}, {kVirtualBox, 24}}));
}

TEST(AddressBoxText, OneAddressIsThePlainBoxAndMoreAreListedWithTheirAdapters) {
    EXPECT_EQ(AddressBoxText({{kWired, "Ethernet"}}), "IP Address: 192.168.1.20");
    // The first address stands without its adapter's name, the others carry theirs in brackets.
    // Lines are separated by CR LF, with none after the last.
    EXPECT_EQ(AddressBoxText(
                  {{kWired, "Ethernet"}, {kVirtualBox, "VirtualBox Host-Only Network"}, {kWsl, "vEthernet (WSL)"}}),
              "IP Address: 192.168.1.20\r\n"
              "\r\n"
              "Other addresses of this computer:\r\n"
              "192.168.56.1 (VirtualBox Host-Only Network)\r\n"
              "172.24.0.1 (vEthernet (WSL))");
}

TEST_F(LocalAddressTest, TheAdaptersAddressesAreShownWithoutTheSocketsLayer) {
    adapters.adapters = {{Loopback(), Adapter("VirtualBox Host-Only Network", {kVirtualBox}, {}, 25),
                          Adapter("Ethernet", {kWired}, {0}, 25)}};

    local.displayip_Click();

    EXPECT_EQ(Shown(), std::vector<std::string>{"IP Address: 192.168.1.20\r\n\r\nOther addresses of this computer:\r\n"
                                                "192.168.56.1 (VirtualBox Host-Only Network)"});
    // Addresses from the table are enough, so the sockets layer is not even started.
    EXPECT_EQ(sockets.Startups(), 0);
    EXPECT_TRUE(sockets.LookedUp().empty());

    adapters.adapters = {{Adapter("Ethernet", {kWired}, {0}, 25)}};
    // Only the message boxes are cleared; the counts of adapter reads and start-ups run on, so the
    // checks at the end cover both clicks.
    dialogs = {};
    local.displayip_Click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"IP Address: 192.168.1.20"});
    EXPECT_EQ(adapters.Reads(), 2);  // read again for each click
    EXPECT_EQ(sockets.Startups(), 0);
}

}  // namespace
}  // namespace kestrova::net

// Display My IP on a machine of three adapters: scripts/display-ip-network.sh
// runs this whole Wine session in a network namespace whose adapters
// "hostonly", "ethernet" and "vpn" hold 198.18.1.2, 198.18.2.2 and
// 198.18.3.2, with the default route through "ethernet" and a worse one
// through "vpn". Nothing is sent to any network.
#include <gtest/gtest.h>

#include <windows.h>
#include <winsock.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "control_ids.h"
#include "e2e/harness.h"
#include "win32_network.h"

namespace kestrova::e2e {
namespace {

namespace ids = win32::ids;

// Wine names each adapter after its Linux interface, friendly name and all.
const std::vector<std::string> kAdapters{"lo", "hostonly", "ethernet", "vpn"};

std::vector<std::string> FriendlyNames() {
    std::vector<std::string> names;
    for (const platform::NetworkAdapter& adapter :
         win32::Win32NetworkAdapters().Adapters().value_or(std::vector<platform::NetworkAdapter>{})) {
        names.push_back(adapter.friendlyName);
    }
    return names;
}

// The run stops before its first test outside the namespace of
// scripts/display-ip-network.sh.
class OnTheTestsOwnMachine : public ::testing::Environment {
public:
    void SetUp() override {
        if (FriendlyNames() != kAdapters) {
            std::cerr << "run inside the network of scripts/display-ip-network.sh\n";
            std::exit(1);
        }
    }
};
const auto* const kOnTheTestsOwnMachine = ::testing::AddGlobalTestEnvironment(new OnTheTestsOwnMachine);

TEST(DisplayIpNetwork, TheAdaptersAreListedInOrderWithTheirAddressesAndDefaultRoutes) {
    const auto adapters = win32::Win32NetworkAdapters().Adapters();
    ASSERT_TRUE(adapters.has_value());
    ASSERT_EQ(adapters->size(), 4u);
    const platform::NetworkAdapter& loopback = (*adapters)[0];
    EXPECT_TRUE(loopback.up);
    EXPECT_TRUE(loopback.loopback);
    EXPECT_EQ(loopback.addresses, (std::vector<platform::AdapterAddress>{{inet_addr("127.0.0.1"), 8}}));
    EXPECT_TRUE(loopback.defaultRouteMetrics.empty());
    for (std::size_t n = 1; n <= 3; ++n) {
        const platform::NetworkAdapter& adapter = (*adapters)[n];
        SCOPED_TRACE(adapter.friendlyName);
        EXPECT_TRUE(adapter.up);
        EXPECT_FALSE(adapter.loopback);
        const std::string address = "198.18." + std::to_string(n) + ".2";
        EXPECT_EQ(adapter.addresses, (std::vector<platform::AdapterAddress>{{inet_addr(address.c_str()), 24}}));
        EXPECT_FALSE(adapter.name.empty());
    }
    EXPECT_TRUE((*adapters)[1].defaultRouteMetrics.empty());
    ASSERT_EQ((*adapters)[2].defaultRouteMetrics.size(), 1u);
    ASSERT_EQ((*adapters)[3].defaultRouteMetrics.size(), 1u);
    // Wine gives every interface the metric 0 and reads the Linux metrics 10
    // and 20 as 16 and 32: their order holds, which is what the choice needs.
    EXPECT_LT((*adapters)[2].defaultRouteMetrics[0] + (*adapters)[2].interfaceMetric,
              (*adapters)[3].defaultRouteMetrics[0] + (*adapters)[3].interfaceMetric);
}

TEST(DisplayIpNetwork, TheBoxShowsTheDefaultRoutesAddressFirstAndListsTheOthers) {
    Sandbox sandbox;
    App app(sandbox);
    ASSERT_NE(app.WaitForMainWindow(), nullptr);

    for (int click = 0; click < 2; ++click) {  // nothing is kept between uses
        app.Command(ids::kDisplayip);
        const auto box = app.WaitForMessageBox();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text,
                  "IP Address: 198.18.2.2\r\n"
                  "\r\n"
                  "Other addresses of this computer:\r\n"
                  "198.18.1.2 (hostonly)\r\n"
                  "198.18.3.2 (vpn)");
        EXPECT_EQ(box->title, "Kestrova");
        EXPECT_FALSE(box->hasIcon);
        EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
        app.Press(*box, "OK");
    }
}

}  // namespace
}  // namespace kestrova::e2e

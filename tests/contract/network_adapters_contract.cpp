// The adapter and route tables of Display My IP, expected of the fake and, in
// the Wine build, of Windows' own: every adapter named, the loopback adapter
// listed as such, up, with 127.0.0.1/8 alone and no default route. The exact
// tables of a known network are pinned in the namespace of tests/display_ip.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/fake/fake_network.h"
#include "support/implementation.h"

#ifdef KESTROVA_WIN32_CONTRACTS
#include "win32_network.h"
#endif

namespace kestrova::platform {
namespace {

using AdaptersUnderTest = testing_support::Implementation<NetworkAdapters>;

class NetworkAdaptersContract : public testing::TestWithParam<AdaptersUnderTest> {
protected:
    void SetUp() override { adapters = GetParam().make(); }
    std::unique_ptr<NetworkAdapters> adapters;
};

TEST_P(NetworkAdaptersContract, EveryAdapterIsNamedAndItsAddressesHaveAPrefix) {
    const auto table = adapters->Adapters();
    ASSERT_TRUE(table.has_value());
    std::set<std::string> names;
    for (const NetworkAdapter& adapter : *table) {
        EXPECT_FALSE(adapter.name.empty());
        EXPECT_FALSE(adapter.friendlyName.empty()) << adapter.name;
        EXPECT_TRUE(names.insert(adapter.name).second) << adapter.name << " is listed twice";
        for (const AdapterAddress& address : adapter.addresses) {
            EXPECT_NE(address.address, 0u) << adapter.friendlyName;
            EXPECT_LE(address.prefixLength, 32) << adapter.friendlyName;
            EXPECT_GE(address.prefixLength, 0) << adapter.friendlyName;
        }
    }
}

TEST_P(NetworkAdaptersContract, TheLoopbackAdapterIsUpWithItsOneAddressAndNoDefaultRoute) {
    const auto table = adapters->Adapters();
    ASSERT_TRUE(table.has_value());
    int loopbacks = 0;
    for (const NetworkAdapter& adapter : *table) {
        if (!adapter.loopback) {
            continue;
        }
        ++loopbacks;
        EXPECT_TRUE(adapter.up);
        EXPECT_EQ(adapter.addresses, (std::vector<AdapterAddress>{{fake::NetworkOrder(127, 0, 0, 1), 8}}));
        EXPECT_TRUE(adapter.defaultRouteMetrics.empty());
    }
    EXPECT_EQ(loopbacks, 1);
}

INSTANTIATE_TEST_SUITE_P(Fake, NetworkAdaptersContract,
                         testing::Values(AdaptersUnderTest{
                             "Fake", [] { return std::make_unique<fake::FakeNetworkAdapters>(); }}));

#ifdef KESTROVA_WIN32_CONTRACTS
INSTANTIATE_TEST_SUITE_P(Win32, NetworkAdaptersContract,
                         testing::Values(AdaptersUnderTest{
                             "Win32", [] { return std::make_unique<win32::Win32NetworkAdapters>(); }}));
#endif

}  // namespace
}  // namespace kestrova::platform

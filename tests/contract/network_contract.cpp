// inet_addr's reading of address texts, expected of the fake probe and, in the
// Wine build, of Windows' own inet_addr.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/fake/fake_network.h"

#ifdef KESTROVA_WIN32_CONTRACTS
#include "win32_network.h"
#endif

namespace kestrova::platform {
namespace {

using fake::NetworkOrder;
using Factory = std::function<std::unique_ptr<Reachability>()>;

class InetAddrContract : public testing::TestWithParam<Factory> {
protected:
    void SetUp() override { reachability = GetParam()(); }
    std::unique_ptr<Reachability> reachability;
};

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

TEST_P(InetAddrContract, ReadsTheDottedForms) {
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
        EXPECT_EQ(reachability->InetAddr(text), address) << '"' << text << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(Fake, InetAddrContract,
                         testing::Values(Factory([] { return std::make_unique<fake::FakeReachability>(); })));

#ifdef KESTROVA_WIN32_CONTRACTS
INSTANTIATE_TEST_SUITE_P(Win32, InetAddrContract,
                         testing::Values(Factory([] { return std::make_unique<win32::Win32Reachability>(); })));
#endif

}  // namespace
}  // namespace kestrova::platform

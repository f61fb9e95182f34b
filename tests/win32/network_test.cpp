// Windows Sockets and the echo probe under Wine; only loopback addresses are
// ever probed.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/local_address.h"
#include "platform/fake/fake_dialogs.h"
#include "win32_network.h"

namespace kestrova::platform::win32 {
namespace {

TEST(Win32Reachability, LoopbackAnswersTheEcho) {
    Win32Reachability reachability;
    for (const char* address : {"127.0.0.1", "127.1"}) {
        EXPECT_TRUE(reachability.Echo(reachability.InetAddr(address), 1000)) << address;
    }
}

TEST(Win32Sockets, StartsVersionOneOneAndFindsTheHostAddress) {
    Win32Sockets sockets;
    SocketsVersionData data{};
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
    fake::FakeDialogs dialogs;
    net::LocalAddress local(sockets, dialogs);

    local.displayip_Click();

    ASSERT_EQ(dialogs.Messages().size(), 1u);
    const std::string shown = dialogs.Messages()[0];
    EXPECT_EQ(shown.rfind("IP Address: ", 0), 0u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '.'), 3) << shown;
}

}  // namespace
}  // namespace kestrova::platform::win32

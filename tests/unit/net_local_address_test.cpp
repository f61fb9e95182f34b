#include "net/local_address.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_network.h"

namespace kestrova::net {
namespace {

using platform::HostAddress;
using platform::fake::ShownBox;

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
    EXPECT_EQ(DottedAddress({1, 2}), "1.2");
    EXPECT_EQ(DottedAddress({}), "");
}

struct LocalAddressTest : ::testing::Test {
    // The message boxes shown, each with the application title and an OK button.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const ShownBox& shown : dialogs.Shown()) {
            EXPECT_EQ(shown.title, "Kestrova");
            EXPECT_EQ(shown.flags, platform::box::kOk);
            texts.push_back(shown.text);
        }
        return texts;
    }
    // Every successful start-up is released exactly once.
    void ExpectBalanced(int startups) const {
        EXPECT_EQ(sockets.Startups(), startups);
        EXPECT_EQ(sockets.Cleanups(), sockets.script.startupResult == 0 ? startups : 0);
    }

    platform::fake::FakeSockets sockets;
    platform::fake::FakeDialogs dialogs;
    LocalAddress local{sockets, dialogs};
};

TEST_F(LocalAddressTest, ShowsTheFirstAddressOfTheHostName) {
    sockets.script.hostName = "  box  ";
    sockets.script.hostAddress = HostAddress{10, 0, 0, 7};

    local.displayip_Click();

    EXPECT_EQ(Shown(), std::vector<std::string>{"IP Address: 10.0.0.7"});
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
    for (const auto& c : cases) {
        sockets = {};
        dialogs = {};
        c.script(sockets.script);

        local.displayip_Click();

        EXPECT_EQ(Shown(), (std::vector<std::string>{c.message, "IP Address: "})) << c.what;
        ExpectBalanced(1);
    }
}

TEST_F(LocalAddressTest, NewerVersionsAreAccepted) {
    for (const std::uint16_t version : std::initializer_list<std::uint16_t>{0x0101, 0x0201, 0x0002, 0x0202}) {
        sockets = {};
        dialogs = {};
        sockets.script.granted.wVersion = version;

        EXPECT_TRUE(local.StartSockets()) << version;
        EXPECT_TRUE(dialogs.Shown().empty()) << version;
        EXPECT_EQ(sockets.Cleanups(), 0);
    }
}

TEST_F(LocalAddressTest, AFailedCleanupIsReportedAndTheAddressStillShown) {
    sockets.script.cleanupResult = 10093;
    sockets.script.hostAddress = HostAddress{192, 168, 1, 20};

    local.displayip_Click();

    EXPECT_EQ(Shown(), (std::vector<std::string>{"Socket error occurred in Cleanup.", "IP Address: 192.168.1.20"}));
    ExpectBalanced(1);
}

TEST_F(LocalAddressTest, NothingIsKeptBetweenLookups) {
    EXPECT_EQ(local.LookupLocalAddress(), "127.0.0.1");
    sockets.script.hostAddress = HostAddress{10, 0, 0, 7};
    EXPECT_EQ(local.LookupLocalAddress(), "10.0.0.7");
    ExpectBalanced(2);
    EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace
}  // namespace kestrova::net

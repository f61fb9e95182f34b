// Join and Play on a network where ping is dropped: the program finds the
// game server by its answer to the server query. scripts/without-ping.sh runs
// this whole Wine session in a network namespace whose loopback drops ICMP
// echo requests; the stand-in game server answers on 127.0.0.1.
#include <gtest/gtest.h>

#include <windows.h>
#include <winsock.h>
#include <ipexport.h>
#include <icmpapi.h>

#include <array>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "control_ids.h"
#include "e2e/harness.h"

namespace kestrova::e2e {
namespace {

namespace ids = win32::ids;

constexpr const char* kJoinLine = "\\hl.exe -console -game cstrike  -noipx  -nojoy  +password  +connect ";

// True when an echo request to 127.0.0.1 gets its reply within half a second.
bool LoopbackAnswersPing() {
    HANDLE icmp = IcmpCreateFile();
    if (icmp == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::array<char, 8> request{};
    std::vector<unsigned char> reply(sizeof(ICMP_ECHO_REPLY) + request.size() + 8);
    const DWORD replies = IcmpSendEcho(icmp, inet_addr("127.0.0.1"), request.data(), request.size(), nullptr,
                                       reply.data(), static_cast<DWORD>(reply.size()), 500);
    IcmpCloseHandle(icmp);
    return replies != 0;
}

// tools/standin/game_server.exe on 127.0.0.1:port, ended when this ends.
class GameServer {
public:
    GameServer(const Sandbox& sandbox, int port, const std::string& answer) {
        const std::string ready = sandbox.Root() + "\\server-" + std::to_string(port) + ".ready";
        const std::string exe = TestFolder() + "\\standin\\game_server.exe";
        std::string commandLine = "\"" + exe + "\" " + std::to_string(port) + " " + answer + " \"" + ready + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                            nullptr, &startup, &process_)) {
            throw std::runtime_error("cannot start " + exe);
        }
        if (!WaitUntil([&] { return GetFileAttributesA(ready.c_str()) != INVALID_FILE_ATTRIBUTES; })) {
            ADD_FAILURE() << "the game server does not listen on port " << port;
        }
    }
    ~GameServer() {
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, 5000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

private:
    PROCESS_INFORMATION process_{};
};

class JoinWithoutPingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(LoopbackAnswersPing()) << "run inside the namespace of scripts/without-ping.sh";
    }

    JoinWithoutPingTest() : app_(sandbox_) {
        EXPECT_NE(app_.WaitForMainWindow(), nullptr);
        app_.SetText(ids::kIptoconnect, "127.0.0.1");
        app_.SetText(ids::kPasswordjoin, "");
    }

    void Restore() {
        ShowWindowAsync(app_.MainWindow(), SW_RESTORE);
        EXPECT_TRUE(WaitUntil([&] { return IsIconic(app_.MainWindow()) == FALSE; }));
    }

    // Clicks "Join and Play" with `port` typed and gives how long it took
    // until the game started or the message box was up.
    DWORD Join(const std::string& port) {
        Restore();
        app_.SetText(ids::kIpport, port);
        const std::size_t before = sandbox_.GameStarts().size();
        const DWORD start = GetTickCount();
        app_.Click(ids::kCommand6);
        EXPECT_TRUE(
            WaitUntil([&] { return sandbox_.GameStarts().size() > before || app_.WaitForMessageBox(0).has_value(); }));
        return GetTickCount() - start;
    }

    Sandbox sandbox_;
    App app_;
};

TEST_F(JoinWithoutPingTest, TheGameServersAnswerLetsTheGameStartWithTheExactLine) {
    const struct {
        int port;
        const char* answer;
    } cases[] = {{27015, "challenge"}, {27016, "old"}, {27017, "info"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const GameServer server(sandbox_, c.port, c.answer);
        const std::string port = std::to_string(c.port);

        const DWORD took = Join(port);

        ASSERT_FALSE(sandbox_.GameStarts().empty());
        EXPECT_EQ(sandbox_.GameStarts().back(), sandbox_.GameFolder() + kJoinLine + "127.0.0.1:" + port);
        EXPECT_FALSE(app_.WaitForMessageBox(0).has_value());
        EXPECT_TRUE(IsIconic(app_.MainWindow()));
        std::cout << "joined with the '" << c.answer << "' answer after " << took << " ms\n";
    }
}

TEST_F(JoinWithoutPingTest, NoServerOnTheTypedPortIsReportedWithinThreeSeconds) {
    const GameServer server(sandbox_, 27015, "challenge");
    // Nothing listens on 27020; "/" is no port number, so ping alone decides.
    for (const char* port : {"27020", "/"}) {
        SCOPED_TRACE(port);
        const DWORD took = Join(port);

        const auto box = app_.WaitForMessageBox(0);
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, "Server Not Available!");
        EXPECT_EQ(box->title, "Kestrova");
        EXPECT_FALSE(box->hasIcon);
        EXPECT_TRUE(IsIconic(app_.MainWindow()));
        EXPECT_LE(took, 3000u);
        std::cout << "\"Server Not Available!\" for port " << port << " after " << took << " ms\n";
        app_.Press(*box, "OK");
    }
    EXPECT_TRUE(sandbox_.GameStarts().empty());
}

}  // namespace
}  // namespace kestrova::e2e

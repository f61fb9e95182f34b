// Join and Play on a network where ping is dropped: the program finds the
// game server by its answer to the server query. scripts/without-ping.sh runs
// this whole Wine session in a network namespace whose loopback drops ICMP
// echo requests to 127.0.0.1 and answers those to 127.0.0.2; the stand-in game
// server answers on 127.0.0.1. The time from the click to the game's start is
// printed for both hosts, and for another build given in KESTROVA_OTHER_BUILD
// (the Windows path of its Kestrova.exe) in the same turns.
#include <gtest/gtest.h>

#include <windows.h>
#include <winsock.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "control_ids.h"
#include "e2e/harness.h"
#include "support/answers_ping.h"

namespace kestrova::e2e {
namespace {

namespace ids = win32::ids;

constexpr const char* kJoinLine = "\\hl.exe -console -game cstrike  -noipx  -nojoy  +password  +connect ";

using testing_support::AnswersPing;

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

// One running Kestrova.exe with a sandbox of its own, the build under test's
// or the one at `exe`.
class Player {
public:
    explicit Player(const std::string& exe = "") : app_(Prepared(sandbox_, exe)) {
        EXPECT_NE(app_.WaitForMainWindow(), nullptr);
        app_.SetText(ids::kPasswordjoin, "");
    }

    // Clicks "Join and Play" with `address` and `port` typed and gives how
    // long it took until the game started or the message box was up.
    DWORD Join(const std::string& address, const std::string& port) {
        Restore();
        app_.SetText(ids::kIptoconnect, address);
        app_.SetText(ids::kIpport, port);
        const std::size_t before = sandbox_.GameStarts().size();
        const DWORD start = GetTickCount();
        app_.Click(ids::kCommand6);
        EXPECT_TRUE(
            WaitUntil([&] { return sandbox_.GameStarts().size() > before || app_.WaitForMessageBox(0).has_value(); }));
        return GetTickCount() - start;
    }

    Sandbox& Box() { return sandbox_; }
    App& Program() { return app_; }

private:
    static const Sandbox& Prepared(const Sandbox& sandbox, const std::string& exe) {
        if (!exe.empty() && !CopyFileA(exe.c_str(), sandbox.ProgramFile("Kestrova.exe").c_str(), FALSE)) {
            throw std::runtime_error("cannot copy " + exe);
        }
        return sandbox;
    }
    void Restore() {
        ShowWindowAsync(app_.MainWindow(), SW_RESTORE);
        EXPECT_TRUE(WaitUntil([&] { return IsIconic(app_.MainWindow()) == FALSE; }));
    }

    Sandbox sandbox_;
    App app_;
};

class JoinWithoutPingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(AnswersPing("127.0.0.1")) << "run inside the namespace of scripts/without-ping.sh";
        ASSERT_TRUE(AnswersPing("127.0.0.2"));
    }

    DWORD Join(const std::string& port) { return player_.Join("127.0.0.1", port); }

    Player player_;
    Sandbox& sandbox_ = player_.Box();
    App& app_ = player_.Program();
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

// Click to game start, where ping is dropped (the server query decides) and
// where it answers (the echo decides), in turns; another build, when given,
// joins in the same turns. Printed, not judged: the machine's load decides the figures.
TEST_F(JoinWithoutPingTest, ClickToGameStartIsPrintedForBothHosts) {
    constexpr int kTurns = 5;
    const GameServer server(sandbox_, 27015, "info");
    struct Build {
        std::string name;
        Player* player;
        std::vector<DWORD> dropped, answered;
    };
    std::vector<Build> builds{{"this build", &player_, {}, {}}};
    std::unique_ptr<Player> other;
    if (const char* exe = std::getenv("KESTROVA_OTHER_BUILD")) {
        other = std::make_unique<Player>(exe);
        builds.push_back({exe, other.get(), {}, {}});
    }
    for (int turn = 0; turn < kTurns; ++turn) {
        for (auto& build : builds) {
            build.dropped.push_back(build.player->Join("127.0.0.1", "27015"));
            build.answered.push_back(build.player->Join("127.0.0.2", "27015"));
        }
    }
    const auto median = [](std::vector<DWORD> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const auto all = [](const std::vector<DWORD>& times) {
        std::string text;
        for (const DWORD t : times) {
            text += (text.empty() ? "" : " ") + std::to_string(t);
        }
        return text;
    };
    for (const auto& build : builds) {
        const std::string folder = build.player->Box().GameFolder();
        EXPECT_EQ(build.player->Box().GameStarts().size(), 2u * kTurns) << build.name;
        for (const auto& line : build.player->Box().GameStarts()) {
            EXPECT_TRUE(line == folder + kJoinLine + "127.0.0.1:27015" ||
                        line == folder + kJoinLine + "127.0.0.2:27015")
                << line;
        }
        std::cout << "Join and Play, click to game start, " << build.name << ", median of " << kTurns
                  << " turns: ping dropped " << median(build.dropped) << " ms (" << all(build.dropped)
                  << "), ping answered " << median(build.answered) << " ms (" << all(build.answered) << ")\n";
    }
    if (builds.size() == 2) {
        // This build's time less the other's, turn by turn: where only the
        // ping answers, the query's answer has 100 ms more to come.
        const auto differences = [&](std::vector<DWORD> Build::*times) {
            std::vector<long> d;
            for (int turn = 0; turn < kTurns; ++turn) {
                d.push_back(static_cast<long>((builds[0].*times)[turn]) - static_cast<long>((builds[1].*times)[turn]));
            }
            std::sort(d.begin(), d.end());
            return "median " + std::to_string(d[d.size() / 2]) + " ms, slowest " + std::to_string(d.back()) + " ms";
        };
        std::cout << "[ figure ] this build less the other: ping answered " << differences(&Build::answered)
                  << "; ping dropped " << differences(&Build::dropped) << "\n";
    }
}

}  // namespace
}  // namespace kestrova::e2e

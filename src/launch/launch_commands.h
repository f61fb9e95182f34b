// "Create and Play" and "Join and Play": check the frame's fields, minimise the
// main window and start the game with the command line built from them.
#pragma once

#include <string>

#include "launch/full_server_wait.h"
#include "launch/launch_options.h"
#include "platform/dialogs.h"
#include "platform/network.h"
#include "platform/number_conversion.h"
#include "platform/process.h"
#include "servers/recent_servers.h"
#include "window/main_controls.h"
#include "window/main_focus.h"
#include "window/main_state.h"

namespace kestrova::launch {

class LaunchCommands {
public:
    LaunchCommands(window::MainControls& controls, const window::MainState& state, const LaunchOptions& options,
                   platform::Dialogs& dialogs, platform::NumberConversion& numbers, platform::ProcessStarter& processes,
                   platform::Reachability& reachability, servers::RecentServers& recentServers, FullServerWait& wait,
                   window::MainFocus& focus);

    void Command1_Click();  // "Create and Play"
    void Command6_Click();  // "Join and Play"

    // True when the server answers the probe: the ICMP echo of the address,
    // then the game's server query on the port (ServerProbe), within the
    // probe's budget from `clickedAt` on the reachability's clock. The
    // query's info answer, when the probe had it, is kept for the click.
    bool SimplePing(const std::string& sIPadr, const std::string& port, std::uint32_t clickedAt);

private:
    // The first check of the Create fields that fails, with its message; false
    // when the game may start.
    bool RejectCreateFields(const std::string& map);
    // A full server's wait, with the main window restored behind it; true
    // when the game is to start, and then the main window is minimised again.
    bool WaitForSlot(const std::string& address, const std::string& port);
    // The one start of a join, at once or after the wait for a free slot:
    // once the game started, the server joined is recorded in the recent
    // servers with the name from the probe's answer.
    void JoinGame(const std::string& commandLine, const std::string& address, const std::string& port);
    // True when the game was started.
    bool StartGame(const std::string& commandLine);
    void Say(const std::string& text, unsigned flags = platform::box::kOk);

    window::MainControls& controls_;
    const window::MainState& state_;
    const LaunchOptions& options_;
    platform::Dialogs& dialogs_;
    platform::NumberConversion& numbers_;
    platform::ProcessStarter& processes_;
    platform::Reachability& reachability_;
    servers::RecentServers& recentServers_;
    FullServerWait& wait_;
    window::MainFocus& focus_;
    std::optional<query::ServerInfo> probed_;  // the info answer of the latest probe
};

}  // namespace kestrova::launch

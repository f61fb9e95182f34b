// "Create and Play" and "Join and Play": check the frame's fields, minimise the
// main window and start the game with the command line built from them.
#pragma once

#include <string>

#include "launch/launch_options.h"
#include "platform/dialogs.h"
#include "platform/network.h"
#include "platform/number_conversion.h"
#include "platform/process.h"
#include "servers/recent_servers.h"
#include "window/main_controls.h"
#include "window/main_state.h"

namespace kestrova::launch {

class LaunchCommands {
public:
    LaunchCommands(window::MainControls& controls, const window::MainState& state, const LaunchOptions& options,
                   platform::Dialogs& dialogs, platform::NumberConversion& numbers, platform::ProcessStarter& processes,
                   platform::Reachability& reachability, servers::RecentServers& recentServers);

    void Command1_Click();  // "Create and Play"
    void Command6_Click();  // "Join and Play"

    // True when the server answers the probe: the ICMP echo of the address,
    // then the game's server query on the port (ServerProbe), within the
    // probe's budget from `clickedAt` on the reachability's clock. The
    // server's name from the query's answer goes to `serverName` when given.
    bool SimplePing(const std::string& sIPadr, const std::string& port, std::uint32_t clickedAt,
                    std::string* serverName = nullptr);

private:
    // The first check of the Create fields that fails, with its message; false
    // when the game may start.
    bool RejectCreateFields(const std::string& map);
    // True when the game was started.
    bool StartGame(const std::string& commandLine);
    // Starts the game with the Join command line `commandLine` and, once it
    // started, records the server joined in the recent servers.
    void JoinGame(const std::string& commandLine, const std::string& address, const std::string& port,
                  const std::string& serverName);
    void Say(const std::string& text, unsigned flags = platform::box::kOk);

    window::MainControls& controls_;
    const window::MainState& state_;
    const LaunchOptions& options_;
    platform::Dialogs& dialogs_;
    platform::NumberConversion& numbers_;
    platform::ProcessStarter& processes_;
    platform::Reachability& reachability_;
    servers::RecentServers& recentServers_;
};

}  // namespace kestrova::launch

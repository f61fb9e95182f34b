/*
 * Carries out the two play buttons: read the fields, refuse bad input with a message box, build a
 * command line and start the game. The create path checks the map and the player limit and starts
 * at once. The join path probes the server first; the info answer that SimplePing leaves in
 * probed_ then decides whether the click goes through the wait for a free slot, and names the
 * server in the recent list. SimplePing must therefore run before WaitForSlot and JoinGame.
 */
#include "launch/launch_commands.h"

#include "launch/command_lines.h"
#include "launch/server_probe.h"
#include "window/texts.h"

namespace kestrova::launch {

namespace {
constexpr int kMostPlayers = 32;
}  // namespace

LaunchCommands::LaunchCommands(window::MainControls& controls, const window::MainState& state,
                               const LaunchOptions& options, platform::Dialogs& dialogs,
                               platform::NumberConversion& numbers, platform::ProcessStarter& processes,
                               platform::Reachability& reachability, servers::RecentServers& recentServers,
                               FullServerWait& wait, window::MainFocus& focus)
    : controls_(controls),
      state_(state),
      options_(options),
      dialogs_(dialogs),
      numbers_(numbers),
      processes_(processes),
      reachability_(reachability),
      recentServers_(recentServers),
      wait_(wait),
      focus_(focus) {}

void LaunchCommands::Command1_Click() {
    const std::string map = controls_.mapname.Text();
    if (RejectCreateFields(map)) {
        return;
    }
    if (!state_.mapfiles.IsInstalledMap(map)) {
        Say("Invalid Map!");
        return;
    }
    controls_.window.Minimise();
    StartGame(CreateCommandLine(state_.gamedir, options_.Switches(), controls_.password.Text(),
                                controls_.maxplayers.Text(), map));
}

bool LaunchCommands::RejectCreateFields(const std::string& map) {
    if (map == "tobrinveskreturnsonward") {
        Say("EGG!\r\nThanx To Tobrin Vesk");
        return true;
    }
    if (map == "marble") {
        Say("EGG!\r\nHey look!\r\nIt's me!\r\nHaldor!", platform::box::kIconInformation);
        return true;
    }
    if (map == "MapName" || map.empty()) {
        Say("Enter a MapName");
        return true;
    }
    const std::string maxplayers = controls_.maxplayers.Text();
    // The field's change rule keeps only convertible text; a text that still
    // does not convert counts as no player limit at all.
    const auto players = maxplayers.empty() ? std::nullopt : numbers_.ToDouble(maxplayers);
    if (!players) {
        Say("Enter a Number of Players");
        return true;
    }
    // The number is compared unrounded, as a double: 32 passes, 32.5 is too many, and 0.5 passes
    // both this check and the next.
    if (*players > kMostPlayers) {
        Say("Too many Players");
        return true;
    }
    // The negation also refuses a NaN, which compares false with everything, along with 0 and -1.
    if (!(*players > 0)) {
        Say("Um...NO");
        return true;
    }
    return false;
}

void LaunchCommands::Command6_Click() {
    // Read before anything else, since the probe's 2600 ms run from here: if minimising takes 400
    // ms, the probe has 2200 ms left.
    const std::uint32_t clickedAt = reachability_.Milliseconds();
    const std::string address = controls_.iptoconnect.Text();
    const std::string port = controls_.ipport.Text();
    if (address.empty()) {
        Say("Enter an IP Address");
        return;
    }
    if (port.empty()) {
        Say("Enter a Port Number");
        return;
    }
    controls_.window.Minimise();
    if (!SimplePing(address, port, clickedAt)) {
        Say("Server Not Available!");
        return;
    }
    // Built at the click: the wait is modal, so nothing it reads can change meanwhile.
    const std::string line =
        JoinCommandLine(state_.gamedir, options_.Switches(), controls_.passwordjoin.Text(), address, port);
    // probed_ is empty when the echo alone decided; the game then starts without a wait. The order
    // of the tests matters, as IsFull and WaitForSlot both need a value in probed_.
    if (probed_ && IsFull(*probed_) && !WaitForSlot(address, port)) {
        return;
    }
    JoinGame(line, address, port);
}

bool LaunchCommands::SimplePing(const std::string& sIPadr, const std::string& port, std::uint32_t clickedAt) {
    ServerProbe probe(reachability_);
    const bool answers = probe.Answers(sIPadr, port, clickedAt);
    // Assigned even when the probe got no info, so an earlier server's answer cannot pass for this
    // one's.
    probed_ = probe.Info();
    return answers;
}

bool LaunchCommands::WaitForSlot(const std::string& address, const std::string& port) {
    // Only the query's answer says a server is full, so the port is a port number.
    controls_.window.Restore();
    // JoinNow and SlotFree both go on to the start; only Cancelled ends the join, with the focus
    // put back on the button in the restored window.
    if (wait_.Wait(reachability_.InetAddr(address), *PortNumber(port), *probed_) == WaitEnd::Cancelled) {
        focus_.Focus(window::MainField::Command6);
        return false;
    }
    controls_.window.Minimise();
    return true;
}

void LaunchCommands::JoinGame(const std::string& commandLine, const std::string& address, const std::string& port) {
    // A failed start records nothing. The name is empty when the probe had no info answer.
    if (StartGame(commandLine)) {
        recentServers_.Record(address, port, probed_ ? probed_->name : std::string());
    }
}

bool LaunchCommands::StartGame(const std::string& commandLine) {
    // The executable is named apart from the command line, so an install folder
    // with blanks is never searched piece by piece; the game still receives
    // exactly this command line.
    const std::string executable = GameExecutable(state_.gamedir);
    if (processes_.Start(executable, commandLine, platform::kShowMinimised)) {
        return true;
    }
    Say("The game could not be started:\r\n" + executable, platform::box::kIconError);
    return false;
}

void LaunchCommands::Say(const std::string& text, unsigned flags) {
    (void)dialogs_.MessageBox(text, window::kAppTitle, flags);
}

}  // namespace kestrova::launch

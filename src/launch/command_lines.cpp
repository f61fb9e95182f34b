#include "launch/command_lines.h"

namespace kestrova::launch {

namespace {
// The install folder's executable, the fixed switches and the option switches
// that both lines share.
std::string CommonStart(const std::string& gamedir, const SwitchTexts& switches) {
    return GameExecutable(gamedir) + " -console -game cstrike " + switches.ipx + switches.joystick + switches.dialup;
}

// The game's server checks sv_password; password is what a client sends. A
// listen server's host gives both, so that the password protects the game.
std::string ServerPassword(const std::string& password) { return password.empty() ? "" : " +sv_password " + password; }
}  // namespace

std::string GameExecutable(const std::string& gamedir) { return gamedir + "\\hl.exe"; }

std::string CreateCommandLine(const std::string& gamedir, const SwitchTexts& switches, const std::string& password,
                              const std::string& maxplayers, const std::string& map) {
    return CommonStart(gamedir, switches) + " +password " + password + ServerPassword(password) + " +maxplayers " +
           maxplayers + switches.logging + switches.langame + " +map " + map;
}

std::string JoinCommandLine(const std::string& gamedir, const SwitchTexts& switches, const std::string& password,
                            const std::string& address, const std::string& port) {
    return CommonStart(gamedir, switches) + " +password " + password + " +connect " + address + ":" + port;
}

}  // namespace kestrova::launch

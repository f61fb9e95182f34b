// The game's command lines from any field texts and options: every line
// starts with the game's executable and the fixed switches, then the
// switches of the options that are on, and ends with the map or the server.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "launch/command_lines.h"

using kestrova::fuzz::Require;
namespace launch = kestrova::launch;

namespace {
// Searching backwards from position 0 can match only at index 0, so a mismatch doesn't scan the
// rest of the text. An empty start matches any text.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool EndsWith(const std::string& text, const std::string& end) {
    // The size test has to come first: with a longer end the subtraction would wrap around and
    // compare would throw. For "abc" and "bc" the comparison starts at 3 - 2 = 1.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    launch::OptionStates states;
    // The order of these reads decides which input bytes feed which field, so changing it gives
    // saved inputs another meaning. Once the data runs out, the remaining flags are false and the
    // texts empty.
    states.ipx = provider.ConsumeBool();
    states.joystick = provider.ConsumeBool();
    states.dialup = provider.ConsumeBool();
    states.logging = provider.ConsumeBool();
    states.langame = provider.ConsumeBool();
    const std::string gamedir = provider.ConsumeRandomLengthString(64);
    const std::string password = provider.ConsumeRandomLengthString(24);
    const std::string maxplayers = provider.ConsumeRandomLengthString(8);
    const std::string map = provider.ConsumeRandomLengthString(40);
    const std::string address = provider.ConsumeRandomLengthString(24);
    // Takes all that is left, so it must stay the last read.
    const std::string port = provider.ConsumeRemainingBytesAsString();

    const launch::SwitchTexts switches = launch::SwitchesOf(states);
    // The first two options work the other way round: ipx and joystick add their switch when off,
    // the other three when on.
    Require(switches.ipx.empty() == states.ipx && switches.joystick.empty() == states.joystick &&
                switches.dialup.empty() == !states.dialup && switches.logging.empty() == !states.logging &&
                switches.langame.empty() == !states.langame,
            "a switch is there exactly when its option asks for it");
    const std::string start = launch::GameExecutable(gamedir) + " -console -game cstrike " + switches.ipx +
                              switches.joystick + switches.dialup;
    Require(StartsWith(launch::GameExecutable(gamedir), gamedir), "the executable is in the install folder");

    const std::string create = launch::CreateCommandLine(gamedir, switches, password, maxplayers, map);
    // An empty password drops +sv_password only; +password stays, with nothing after it.
    const std::string serverPassword = password.empty() ? "" : " +sv_password " + password;
    Require(StartsWith(create, start + " +password " + password + serverPassword + " +maxplayers " + maxplayers),
            "the Create line starts with the executable, the switches, both passwords and the player limit");
    Require(EndsWith(create, switches.logging + switches.langame + " +map " + map),
            "the Create line ends with logging, the LAN switch and the map");

    const std::string join = launch::JoinCommandLine(gamedir, switches, password, address, port);
    // The whole line is compared, so a stray logging, LAN or +sv_password switch would break the
    // rule.
    Require(join == start + " +password " + password + " +connect " + address + ":" + port,
            "the Join line is the executable, the switches, the password and the server, without logging");
    return 0;
}

// The game's command lines, built from the fields exactly as typed. Nothing is
// quoted or escaped, and every piece keeps its own blanks.
#pragma once

#include <string>

#include "launch/launch_options.h"

namespace kestrova::launch {

// The game's executable in the install folder.
std::string GameExecutable(const std::string& gamedir);

// "Create and Play": a listen server on `map`, protected by `password` when
// it is not empty.
std::string CreateCommandLine(const std::string& gamedir, const SwitchTexts& switches, const std::string& password,
                              const std::string& maxplayers, const std::string& map);

// "Join and Play": connect to `address`:`port`. Logging and "LAN Game Only"
// never take part.
std::string JoinCommandLine(const std::string& gamedir, const SwitchTexts& switches, const std::string& password,
                            const std::string& address, const std::string& port);

}  // namespace kestrova::launch

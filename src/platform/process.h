// Starting another program.
#pragma once

#include <string>

namespace kestrova::platform {

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;

    // Starts `executable` with `commandLine` as the whole command line it
    // receives, its window shown in state `showCommand`; does not wait and
    // keeps no handle. The new process inherits the current folder.
    virtual bool Start(const std::string& executable, const std::string& commandLine, int showCommand) = 0;
};

// The show state "minimised and active".
inline constexpr int kShowMinimised = 2;

}  // namespace kestrova::platform

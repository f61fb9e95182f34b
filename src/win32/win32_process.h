// Starting a program with CreateProcessA.
#pragma once

#include "platform/process.h"

namespace kestrova::win32 {

class Win32ProcessStarter : public platform::ProcessStarter {
public:
    // CreateProcessA with the executable named apart from the command line.
    bool Start(const std::string& executable, const std::string& commandLine, int showCommand) override;
};

}  // namespace kestrova::win32

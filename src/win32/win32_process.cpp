#include "win32_process.h"

#include <windows.h>

#include <vector>

#include "win32_handle.h"

namespace kestrova::win32 {

bool Win32ProcessStarter::Start(const std::string& executable, const std::string& commandLine, int showCommand) {
    // CreateProcessA may write into the command line, so it gets a copy.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(executable.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        return false;
    }
    // The game runs on by itself: its handles are not kept.
    const Handle<CloseHandle> process(started.hProcess);
    const Handle<CloseHandle> thread(started.hThread);
    return true;
}

}  // namespace kestrova::win32

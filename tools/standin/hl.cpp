// A stand-in for the game: records the command line it was given, byte for
// byte, in the file named by KESTROVA_STANDIN_LOG (or "commandline.txt" beside
// itself), one line per start, and shows it when asked to.
#include <windows.h>

#include <cstring>
#include <string>

namespace {
std::string LogPath() {
    char path[MAX_PATH] = {};
    if (GetEnvironmentVariableA("KESTROVA_STANDIN_LOG", path, MAX_PATH) > 0) {
        return path;
    }
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.rfind('\\') + 1) + "commandline.txt";
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::string line = std::string(GetCommandLineA()) + "\r\n";
    HANDLE file = CreateFileA(LogPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(file);
    }
    char show[8] = {};
    if (GetEnvironmentVariableA("KESTROVA_STANDIN_SHOW", show, sizeof show) > 0) {
        MessageBoxA(nullptr, GetCommandLineA(), "Stand-in game", MB_OK);
    }
    return 0;
}

// The file calls of kernel32, in the ANSI code page.
#pragma once

#include "platform/file_system.h"

namespace kestrova::win32 {

// Has a file test on a drive without a disk fail instead of asking the user
// ("There is no disk in the drive"), so that the file counts as missing; the
// process's other error-mode flags stay as they are.
void FailCriticalErrorsQuietly();

class Win32FileSystem : public platform::FileSystem {
public:
    bool IsOrdinaryFile(const std::string& path) override;
    bool Exists(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    std::optional<std::vector<std::string>> ListFiles(const std::string& folder, const std::string& pattern) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) override;
    bool ReplaceFile(const std::string& path, const std::string& content) override;
    std::string ProgramFolder() override;
    std::string CurrentFolder() override;
};

}  // namespace kestrova::win32

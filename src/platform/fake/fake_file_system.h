// An in-memory file system with Windows' path rules: "\" or "/" separate,
// repeated separators count as one, names match without regard to case, and
// a path starting with one separator is on the current drive. A folder lists
// its files in the order they were created, as a FAT drive does: the platform
// promises no order, so nothing may rely on one.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/file_system.h"

namespace kestrova::platform::fake {

namespace attr {
inline constexpr unsigned kHidden = 0x2;
inline constexpr unsigned kSystem = 0x4;
inline constexpr unsigned kReadOnly = 0x1;
}  // namespace attr

class FakeFileSystem : public FileSystem {
public:
    FakeFileSystem();

    bool IsOrdinaryFile(const std::string& path) override;
    bool Exists(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    std::optional<std::vector<std::string>> ListFiles(const std::string& folder, const std::string& pattern) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) override;
    bool ReplaceFile(const std::string& path, const std::string& content) override;
    std::string ProgramFolder() override { return programFolder_; }
    std::string CurrentFolder() override { return currentFolder_; }

    // Creates the file and every missing folder above it.
    void AddFile(const std::string& path, const std::string& content = {}, unsigned attributes = 0);
    void AddFolder(const std::string& path);
    void RemoveFile(const std::string& path);
    // The file's content; empty text when it does not exist.
    std::string Content(const std::string& path) const;
    // Makes every later read or write of this file fail, as a file locked by
    // another program does.
    void Lock(const std::string& path) { locked_.insert(Key(path)); }
    void Unlock(const std::string& path) { locked_.erase(Key(path)); }
    void SetProgramFolder(std::string folder);
    void SetCurrentFolder(std::string folder);

private:
    struct File {
        std::string name;  // as created, without folder
        std::string content;
        unsigned attributes = 0;
        std::uint64_t created = 0;  // the listing order
    };
    std::string Key(const std::string& path) const;
    // Puts the file in place; one that exists keeps its place in the listing.
    void Store(const std::string& key, File file);

    std::map<std::string, File> files_;
    std::set<std::string> folders_;
    std::set<std::string> locked_;
    std::uint64_t created_ = 0;
    std::string programFolder_ = "C:\\Kestrova";
    std::string currentFolder_ = "C:\\Kestrova";
};

// Windows' wildcard match of a file name: "*" any run, "?" one character,
// letters without regard to case.
bool MatchesPattern(const std::string& name, const std::string& pattern);

}  // namespace kestrova::platform::fake

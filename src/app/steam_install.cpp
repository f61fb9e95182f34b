#include "app/steam_install.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/vdf.h"
#include "platform/text.h"

namespace kestrova::app {

namespace {

constexpr const char* kLibraryFoldersFile = "\\steamapps\\libraryfolders.vdf";
constexpr const char* kGameInLibrary = "\\steamapps\\common\\Half-Life";
constexpr const char* kHalfLifeApp = "70";

bool IsNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Steam writes its folder with "/"; a trailing separator is dropped, as more
// path follows.
std::string WindowsFolder(std::string folder) {
    std::replace(folder.begin(), folder.end(), '/', '\\');
    while (!folder.empty() && folder.back() == '\\') {
        folder.pop_back();
    }
    return folder;
}

// The value's text up to its first NUL, or empty text when it cannot be read.
std::string ReadSteamPath(platform::Registry& registry) {
    platform::Registry::Key key = 0;
    if (!registry.OpenForQuery(platform::RegistryRoot::CurrentUser, kSteamKey, key)) {
        return {};
    }
    std::uint32_t size = 0;
    std::string data;
    const bool read =
        registry.QuerySize(key, kSteamPathValue, size) && registry.QueryData(key, kSteamPathValue, size, data);
    (void)registry.Close(key);
    return read ? platform::CutAtNul(data) : std::string();
}

// Adds the library's Half-Life folder; a library named by separators alone
// is no folder.
void AddLibrary(std::vector<std::string>& games, const std::string& library) {
    const std::string folder = WindowsFolder(library);
    if (!folder.empty()) {
        games.push_back(folder + kGameInLibrary);
    }
}

// The library's path in the ANSI code page, or nothing when the code page
// cannot hold it: a look-alike would name another folder.
std::optional<std::string> AnsiPath(platform::TextEncoding& encoding, const std::string& path) {
    platform::AnsiText ansi = encoding.Utf8ToAnsi(path);
    switch (ansi.outcome) {
    case platform::AnsiText::Outcome::kConverted:
        return std::move(ansi.text);
    case platform::AnsiText::Outcome::kNotUtf8:
        return path;  // written by hand in the ANSI code page
    case platform::AnsiText::Outcome::kNotInCodePage:
        break;
    }
    return std::nullopt;
}

}  // namespace

std::vector<SteamLibrary> LibraryFolders(std::string_view vdf) {
    std::vector<SteamLibrary> libraries;
    const auto pairs = ReadVdf(vdf);
    const VdfPair* root = pairs ? FindVdfPair(*pairs, "libraryfolders") : nullptr;
    if (root == nullptr || !root->isBlock) {
        return libraries;
    }
    for (const auto& entry : root->block) {
        if (!IsNumber(entry.key)) {
            continue;  // such as "TimeNextStatsReport" of older files
        }
        const VdfPair* path = entry.isBlock ? FindVdfPair(entry.block, "path") : &entry;
        if (path == nullptr || path->isBlock) {
            continue;
        }
        const VdfPair* apps = entry.isBlock ? FindVdfPair(entry.block, "apps") : nullptr;
        const bool holdsHalfLife =
            apps != nullptr && apps->isBlock && FindVdfPair(apps->block, kHalfLifeApp) != nullptr;
        libraries.push_back({path->text, holdsHalfLife});
    }
    return libraries;
}

std::vector<std::string> SteamGameFolders(platform::Registry& registry, platform::FileSystem& files,
                                          platform::TextEncoding& encoding) {
    std::vector<std::string> games;
    const std::string steam = WindowsFolder(ReadSteamPath(registry));
    if (steam.empty()) {
        return games;
    }
    // Steam counts its own folder as a library whether or not the file lists
    // it; its path from the registry is in the ANSI code page already.
    std::vector<SteamLibrary> libraries{{steam, false}};
    if (const auto vdf = files.ReadSmallFile(steam + kLibraryFoldersFile, kLibraryFoldersLimit)) {
        for (auto& library : LibraryFolders(*vdf)) {
            if (auto path = AnsiPath(encoding, library.path)) {
                libraries.push_back({std::move(*path), library.holdsHalfLife});
            }
        }
    }
    std::stable_partition(libraries.begin(), libraries.end(),
                          [](const SteamLibrary& library) { return library.holdsHalfLife; });
    for (const auto& library : libraries) {
        AddLibrary(games, library.path);
    }
    return games;
}

}  // namespace kestrova::app

#include "app/steam_install.h"

#include <algorithm>

#include "app/vdf.h"
#include "platform/text.h"

namespace kestrova::app {

namespace {

constexpr const char* kLibraryFoldersFile = "\\steamapps\\libraryfolders.vdf";
constexpr const char* kGameInLibrary = "\\steamapps\\common\\Half-Life";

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

}  // namespace

std::vector<std::string> LibraryFolders(std::string_view vdf) {
    std::vector<std::string> folders;
    const auto pairs = ReadVdf(vdf);
    const VdfPair* root = pairs ? FindVdfPair(*pairs, "libraryfolders") : nullptr;
    if (root == nullptr || !root->isBlock) {
        return folders;
    }
    for (const auto& entry : root->block) {
        if (!IsNumber(entry.key)) {
            continue;  // such as "TimeNextStatsReport" of older files
        }
        const VdfPair* path = entry.isBlock ? FindVdfPair(entry.block, "path") : &entry;
        if (path != nullptr && !path->isBlock) {
            folders.push_back(path->text);
        }
    }
    return folders;
}

std::vector<std::string> SteamGameFolders(platform::Registry& registry, platform::FileSystem& files) {
    std::vector<std::string> games;
    const std::string steam = WindowsFolder(ReadSteamPath(registry));
    if (steam.empty()) {
        return games;
    }
    // Steam counts its own folder as a library whether or not the file lists it.
    AddLibrary(games, steam);
    if (const auto vdf = files.ReadFile(steam + kLibraryFoldersFile)) {
        for (const auto& folder : LibraryFolders(*vdf)) {
            AddLibrary(games, folder);
        }
    }
    return games;
}

}  // namespace kestrova::app

// Where Steam keeps Half-Life: the Steam folder from the registry value
// "SteamPath" under HKEY_CURRENT_USER\Software\Valve\Steam, its libraries
// from steamapps\libraryfolders.vdf, and in each library
// steamapps\common\Half-Life.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/registry.h"

namespace kestrova::app {

inline constexpr const char* kSteamKey = "Software\\Valve\\Steam";
inline constexpr const char* kSteamPathValue = "SteamPath";

// The library folders that libraryfolders.vdf lists, in the file's order and
// as written: numbered entries with a "path" key, or, in older files,
// numbered keys whose value is the path. Nothing for a broken file.
std::vector<std::string> LibraryFolders(std::string_view vdf);

// The folders where Steam would have put Half-Life, the Steam folder's own
// library first, with "\" as the separator; nothing when the registry names
// no Steam folder. Whether the game is there is for the caller to test.
std::vector<std::string> SteamGameFolders(platform::Registry& registry, platform::FileSystem& files);

}  // namespace kestrova::app

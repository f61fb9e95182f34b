// Where Steam keeps Half-Life: the Steam folder from the registry value
// "SteamPath" under HKEY_CURRENT_USER\Software\Valve\Steam, its libraries
// from steamapps\libraryfolders.vdf, and in each library
// steamapps\common\Half-Life.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/text_encoding.h"

namespace kestrova::app {

inline constexpr const char* kSteamKey = "Software\\Valve\\Steam";
inline constexpr const char* kSteamPathValue = "SteamPath";

// The largest libraryfolders.vdf that is read; real ones are a few KB.
inline constexpr std::size_t kLibraryFoldersLimit = 1u << 20;

struct SteamLibrary {
    std::string path;            // as the file writes it
    bool holdsHalfLife = false;  // its "apps" block lists Half-Life, app 70

    bool operator==(const SteamLibrary&) const = default;
};

// The libraries that libraryfolders.vdf lists, in the file's order: numbered
// entries with a "path" key, or, in older files, numbered keys whose value is
// the path. Nothing for a broken file.
std::vector<SteamLibrary> LibraryFolders(std::string_view vdf);

// The folders where Steam would have put Half-Life, with "\" as the
// separator: first the libraries that Steam says hold it, then the Steam
// folder's own library, then the other libraries, so that a drive that is
// not plugged in is touched last. Library paths are taken from UTF-8 into the
// ANSI code page; one that is no UTF-8 (written by hand) is used as it is, one
// that the code page cannot hold is left out. Nothing when the registry names
// no Steam folder. Whether the game is there is for the caller to test.
std::vector<std::string> SteamGameFolders(platform::Registry& registry, platform::FileSystem& files,
                                          platform::TextEncoding& encoding);

}  // namespace kestrova::app

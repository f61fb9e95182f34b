// Finding the game's install folder at start-up: the registry value
// "installpath" under HKEY_CURRENT_USER\Software\Valve\Half-Life, checked for
// hl.exe, and the folder picker when it is not there, opened on Steam's
// Half-Life when there is one.
#pragma once

#include <string>

#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/text_encoding.h"
#include "window/main_state.h"

namespace kestrova::app {

inline constexpr const char* kInstallKey = "Software\\Valve\\Half-Life";
inline constexpr const char* kInstallValue = "installpath";
inline constexpr const char* kMapsFolder = "\\cstrike\\maps\\";
inline constexpr const char* kGameExe = "\\hl.exe";

class InstallLocation {
public:
    InstallLocation(platform::Registry& registry, platform::Dialogs& dialogs, platform::FileSystem& files,
                    platform::TextEncoding& encoding);

    // The value's text. Stores "C:\" when the value is absent; ends the
    // program when the key or the data cannot be read or the key not closed.
    std::string ReadRegistryText(platform::RegistryRoot root, const std::string& keyPath, const std::string& valueName);
    // Stores a REG_SZ value; failures are silent.
    void WriteRegistryText(platform::RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                           const std::string& text);
    // The chosen folder, or empty text on cancel; the picker opens with
    // `selected` selected unless it is empty.
    std::string BrowseForGameFolder(const std::string& prompt, const std::string& selected);
    // Sets gamedir and gamedircs, asking for the folder until one holds
    // hl.exe; a cancelled picker ends the program.
    void LocateGameFolder(window::MainState& state);

private:
    std::string ReadRegistryText(platform::RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                                 bool nested);
    std::string ReadInstallValue();
    bool HoldsGame(const std::string& folder);
    // Steam's Half-Life folder, or empty text when Steam has none or looking
    // for it fails in any way.
    std::string FindSteamGame();
    [[noreturn]] void EndWithMessage(const std::string& text);

    platform::Registry& registry_;
    platform::Dialogs& dialogs_;
    platform::FileSystem& files_;
    platform::TextEncoding& encoding_;
};

}  // namespace kestrova::app

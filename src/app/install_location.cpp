/*
 * Settles which folder the game runs from and stores it in the window state, as gamedir and as the
 * maps folder gamedircs. LocateGameFolder leads: it takes the folder from the registry, where a
 * missing value is first filled with a default, and accepts it if the game's executable is there.
 * Otherwise it asks the player until a folder passes the same test, then saves that folder and
 * reads it back. Registry failures while reading, and an empty pick, end the program.
 */
#include "app/install_location.h"

#include <algorithm>
#include <exception>

#include "app/program_end.h"
#include "app/steam_install.h"
#include "window/texts.h"

namespace kestrova::app {

namespace {
constexpr const char* kDefaultInstallFolder = "C:\\";
constexpr const char* kPickerPrompt = "Select the Directory where your HL.exe file is located...";
}  // namespace

InstallLocation::InstallLocation(platform::Registry& registry, platform::Dialogs& dialogs, platform::FileSystem& files,
                                 platform::TextEncoding& encoding)
    : registry_(registry), dialogs_(dialogs), files_(files), encoding_(encoding) {}

std::string InstallLocation::ReadRegistryText(platform::RegistryRoot root, const std::string& keyPath,
                                              const std::string& valueName) {
    return ReadRegistryText(root, keyPath, valueName, false);
}

// The key itself has to exist: failing to open it ends the program, while a missing value is given
// the default. The nested flag limits this to one retry, so a default that cannot be stored does
// not recurse forever.
std::string InstallLocation::ReadRegistryText(platform::RegistryRoot root, const std::string& keyPath,
                                              const std::string& valueName, bool nested) {
    platform::Registry::Key key = 0;
    if (!registry_.OpenForQuery(root, keyPath, key)) {
        EndWithMessage("Half Life Not Installed");
    }
    std::string text;
    std::uint32_t size = 0;
    if (registry_.QuerySize(key, valueName, size)) {
        std::string data;
        if (!registry_.QueryData(key, valueName, size, data)) {
            EndWithMessage("Half Life Not Installed");
        }
        // The size counts the terminating NUL, so the last byte is dropped.
        text = data.substr(0, data.empty() ? 0 : data.size() - 1);
    } else if (nested) {
        EndWithMessage("Half Life Not Installed");  // still absent after storing the default
    } else {
        // The outer key is still open during the nested read, which opens and closes a key of its
        // own. The result of the write is not looked at; the nested read shows whether the value
        // arrived.
        WriteRegistryText(root, keyPath, valueName, kDefaultInstallFolder);
        text = ReadRegistryText(root, keyPath, valueName, true);
    }
    if (!registry_.Close(key)) {
        EndWithMessage("Error closing key.");
    }
    return text;
}

void InstallLocation::WriteRegistryText(platform::RegistryRoot root, const std::string& keyPath,
                                        const std::string& valueName, const std::string& text) {
    (void)registry_.CreateAndSetText(root, keyPath, valueName, text);
}

std::string InstallLocation::BrowseForGameFolder(const std::string& prompt, const std::string& selected) {
    return dialogs_.PickFolder(prompt, selected);
}

void InstallLocation::LocateGameFolder(window::MainState& state) {
    // This first read may store the default, so the read on the next line already finds a value. A
    // default folder without the game fails the test below and leads to the picker.
    state.gamedir = ReadInstallValue();
    state.gamedircs = ReadInstallValue() + kMapsFolder;
    if (HoldsGame(state.gamedir)) {
        return;
    }
    // Every picker of this start opens on Steam's Half-Life, so that the
    // player only confirms it.
    const std::string steamGame = FindSteamGame();
    for (;;) {
        const std::string candidate = BrowseForGameFolder(kPickerPrompt, steamGame);
        // Tested before HoldsGame, which would otherwise look for the executable's bare name with
        // no folder in front.
        if (candidate.empty()) {
            EndProgram();
        }
        // A rejected folder never reaches the registry, so the earlier value stays until a valid
        // pick. The picker comes back without a limit on tries.
        if (!HoldsGame(candidate)) {
            dialogs_.MessageBox("Invalid Path!", "Error", platform::box::kIconError);
            continue;
        }
        WriteRegistryText(platform::RegistryRoot::CurrentUser, kInstallKey, kInstallValue, candidate);
        state.gamedir = candidate;
        // Read back what the registry now holds, not the candidate itself.
        state.gamedircs = ReadInstallValue() + kMapsFolder;
        return;
    }
}

std::string InstallLocation::ReadInstallValue() {
    return ReadRegistryText(platform::RegistryRoot::CurrentUser, kInstallKey, kInstallValue);
}

// The two texts are joined without adding a separator, so it has to be part of one of them.
bool InstallLocation::HoldsGame(const std::string& folder) { return files_.IsOrdinaryFile(folder + kGameExe); }

std::string InstallLocation::FindSteamGame() {
    // Steam only makes the picker's start easier: a failure here (a file too
    // large for memory, say) must not cost the player the picker.
    try {
        const auto folders = SteamGameFolders(registry_, files_, encoding_);
        // The first folder that holds the game wins, so the order of SteamGameFolders decides
        // between several installs. With none, the picker gets an empty start folder.
        const auto found = std::find_if(folders.begin(), folders.end(),
                                        [this](const std::string& folder) { return HoldsGame(folder); });
        return found == folders.end() ? std::string() : *found;
    } catch (const std::exception&) {
        return {};
    }
}

// Callers count on this not returning: ReadRegistryText would otherwise go on with a key that was
// not opened.
void InstallLocation::EndWithMessage(const std::string& text) {
    dialogs_.MessageBox(text, window::kAppTitle, platform::box::kOk);
    EndProgram();
}

}  // namespace kestrova::app

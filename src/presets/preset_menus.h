// The Load menus of the main window: "Load..." under "Create Server"
// (loadcreate) and "Load" under "Join Server" (loadjoin). Item 0, "Blank
// Parameters", resets the frame; item k restores the preset of slot k.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/file_system.h"
#include "presets/preset_file.h"
#include "window/main_controls.h"
#include "window/main_state.h"

namespace kestrova::presets {

class PresetSnapshot;

// The default a load passes, to tell an absent key from a stored one.
inline constexpr const char* kMissingValue = "1717628389--985KSTV";
// What is stored of a value read with kMissingValue: an empty text for an absent key.
std::string WithoutMarker(const std::string& text);

// A Join preset as the "Load" menu of "Join Server" lists it (`slot` is its
// item's index) and as loading that item reads its address and port.
struct SavedServer {
    int slot = 0;
    std::string name;
    std::string address;  // detail2
    std::string port;     // detail3
    bool operator==(const SavedServer&) const = default;
};

class PresetMenus {
public:
    // `createMapFile` is the Create file under the name "\setServer.ini",
    // through which a load reads the map; `files` serves the one read of a
    // plain file per rebuild.
    PresetMenus(window::MainControls& controls, window::MainState& state, const PresetFile& createFile,
                const PresetFile& createMapFile, const PresetFile& joinFile, platform::FileSystem& files,
                platform::EventPump& events);

    void RebuildCreateMenu();
    void RebuildJoinMenu();
    // The Join presets in the order and by the reading of RebuildJoinMenu.
    std::vector<SavedServer> SavedServers();

    // The Load menus run these as they open, before their items show.
    void loadcreatemenu_Click() { RebuildCreateMenu(); }
    void loadgetmenu_Click() { RebuildJoinMenu(); }
    void loadcreate_Click(std::int16_t index);
    void loadjoin_Click(std::int16_t index);

private:
    // The names of the items of a menu of `snapshot`'s presets, slot 1 on.
    std::vector<std::string> Names(const PresetSnapshot& snapshot);
    void Rebuild(platform::MenuItemArray& menu, const PresetFile& file);

    window::MainControls& controls_;
    window::MainState& state_;
    const PresetFile& createFile_;
    const PresetFile& createMapFile_;
    const PresetFile& joinFile_;
    platform::FileSystem& files_;
    platform::EventPump& events_;
};

}  // namespace kestrova::presets

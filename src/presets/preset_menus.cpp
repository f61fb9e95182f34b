#include "presets/preset_menus.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "presets/preset_snapshot.h"

namespace kestrova::presets {

namespace {
constexpr const char* kEndOfList = "null";
constexpr std::size_t kLoadCapacity = 40;
// The Click handlers take the item's index as a 16-bit whole number.
constexpr int kLastItemIndex = std::numeric_limits<std::int16_t>::max();
constexpr const char* kCreateCaption = "Create Server";
constexpr const char* kJoinCaption = "Join Server";

// A Join preset's address and port as a load reads them, from the file or
// from a snapshot of it.
template <typename File>
std::pair<std::string, std::string> StoredAddress(const File& file, const std::string& section) {
    return {file.ReadValue(section, "detail2", kMissingValue, kLoadCapacity),
            file.ReadValue(section, "detail3", kMissingValue, kLoadCapacity)};
}

void ClearIfMarker(platform::TextControl& field) {
    if (field.Text() == kMissingValue) {
        field.SetText("");
    }
}
}  // namespace

std::string WithoutMarker(const std::string& text) { return text == kMissingValue ? std::string{} : text; }

PresetMenus::PresetMenus(window::MainControls& controls, window::MainState& state, const PresetFile& createFile,
                         const PresetFile& createMapFile, const PresetFile& joinFile, platform::FileSystem& files,
                         platform::EventPump& events)
    : controls_(controls),
      state_(state),
      createFile_(createFile),
      createMapFile_(createMapFile),
      joinFile_(joinFile),
      files_(files),
      events_(events) {}

void PresetMenus::RebuildCreateMenu() { Rebuild(controls_.loadcreate, createFile_); }

void PresetMenus::RebuildJoinMenu() { Rebuild(controls_.loadjoin, joinFile_); }

std::vector<std::string> PresetMenus::Names(const PresetSnapshot& snapshot) {
    std::vector<std::string> names;
    for (int slot = 1; slot <= kLastItemIndex; ++slot) {
        events_.RunPending();
        std::string name = snapshot.ReadValue(std::to_string(slot), "detail5", kEndOfList, kLoadCapacity);
        if (name == kEndOfList) {
            break;
        }
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<SavedServer> PresetMenus::SavedServers() {
    const PresetSnapshot snapshot(files_, joinFile_);
    std::vector<SavedServer> servers;
    for (std::string& name : Names(snapshot)) {
        const int slot = static_cast<int>(servers.size()) + 1;
        auto [address, port] = StoredAddress(snapshot, std::to_string(slot));
        servers.push_back({slot, std::move(name), std::move(address), std::move(port)});
    }
    return servers;
}

void PresetMenus::Rebuild(platform::MenuItemArray& menu, const PresetFile& file) {
    const std::vector<std::string> names = Names(PresetSnapshot(files_, file));
    // Adding a menu item copies all the others, so a menu made anew at every
    // opening would cost the square of its length: the items there are take
    // the names in place, and only the difference is added or removed (from
    // the last item down, so that no item moves). A step that fails is left
    // and the rest go on.
    const int count = static_cast<int>(names.size());
    for (int index = menu.Count() - 1; index > count; --index) {
        (void)menu.Remove(index);
    }
    for (int k = 1; k <= count; ++k) {
        const std::string& name = names[static_cast<std::size_t>(k - 1)];
        (void)(k < menu.Count() ? menu.SetCaption(k, name) : menu.Add(k, name));
    }
}

void PresetMenus::loadcreate_Click(std::int16_t index) {
    if (index < 0) {
        return;
    }
    if (index == 0) {
        controls_.mapname.SetText("MapName");
        controls_.maxplayers.SetText("");
        controls_.password.SetText("");
        controls_.Frame2.SetText(kCreateCaption);
        state_.servername.clear();
        return;
    }
    const std::string section = std::to_string(index);
    controls_.mapname.SetText(createMapFile_.ReadValue(section, "detail2", kMissingValue, kLoadCapacity));
    controls_.password.SetText(WithoutMarker(createFile_.ReadValue(section, "detail3", kMissingValue, kLoadCapacity)));
    controls_.maxplayers.SetText(createFile_.ReadValue(section, "detail4", kMissingValue, kLoadCapacity));
    state_.servername = createFile_.ReadValue(section, "detail5", kMissingValue, kLoadCapacity);
    controls_.Frame2.SetText(std::string(kCreateCaption) + " - " + state_.servername);
}

void PresetMenus::loadjoin_Click(std::int16_t index) {
    if (index < 0) {
        return;
    }
    if (index == 0) {
        controls_.iptoconnect.SetText("");
        controls_.ipport.SetText("27015");
        controls_.passwordjoin.SetText("");
        controls_.Frame3.SetText(kJoinCaption);
        state_.servernamejoin.clear();
        return;
    }
    const std::string section = std::to_string(index);
    const auto [address, port] = StoredAddress(joinFile_, section);
    controls_.iptoconnect.SetText(address);
    controls_.ipport.SetText(port);
    controls_.passwordjoin.SetText(joinFile_.ReadValue(section, "detail4", "", kLoadCapacity));
    state_.servernamejoin = joinFile_.ReadValue(section, "detail5", kMissingValue, kLoadCapacity);
    controls_.Frame3.SetText(std::string(kJoinCaption) + " - " + state_.servernamejoin);
    // Neither password field keeps the marker, whichever load put it there.
    ClearIfMarker(controls_.password);
    ClearIfMarker(controls_.passwordjoin);
}

}  // namespace kestrova::presets

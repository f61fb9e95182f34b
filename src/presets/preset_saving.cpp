#include "presets/preset_saving.h"

#include "presets/preset_snapshot.h"
#include "window/texts.h"

namespace kestrova::presets {

namespace {
constexpr std::size_t kSlotCapacity = 20;
// A stored name longer than the slot search's 19 characters reads back
// longer than that at this capacity, even between quotes (a quoted value that
// just fits loses one more character).
constexpr std::size_t kWholeNameCapacity = 40;
constexpr const char* kFreeSlot = "Empty";
constexpr double kMostPlayers = 32;
// Typed as the map name, shows who made the program and where to play.
constexpr const char* kEggTrigger = "KSTV3071958";
constexpr const char* kEggText = "EGG!\r\nBy Mirrowen\r\n127.0.0.1:27015";
}  // namespace

PresetSaving::PresetSaving(window::MainControls& controls, window::MainState& state, PresetFile& createFile,
                           PresetFile& joinFile, PresetMenus& menus, platform::FileSystem& files,
                           platform::Dialogs& dialogs, platform::NumberConversion& numbers, platform::EventPump& events)
    : controls_(controls),
      state_(state),
      createFile_(createFile),
      joinFile_(joinFile),
      menus_(menus),
      files_(files),
      dialogs_(dialogs),
      numbers_(numbers),
      events_(events) {}

void PresetSaving::Message(const std::string& text) {
    dialogs_.MessageBox(text, window::kAppTitle, platform::box::kOk);
}

bool PresetSaving::CreateFieldsAreValid() {
    const std::string map = controls_.mapname.Text();
    // The lookup leaves the matching entry current, as Create and Play does.
    bool installed = false;
    for (int index = 0; index < state_.mapfiles.Count() && !installed; ++index) {
        installed = state_.mapfiles.MakeCurrent(index) && state_.mapfiles.MapBaseName(index) == map;
    }
    if (!installed) {
        Message("Invalid Map!");
        return false;
    }
    if (map == kEggTrigger) {
        Message(kEggText);
        return false;
    }
    if (map.empty() || map == "MapName") {
        Message("Enter a Map Name");
        return false;
    }
    const std::string players = controls_.maxplayers.Text();
    // The field's Change rule keeps it empty or convertible; should anything
    // else get in, it is refused like an empty field.
    const std::optional<double> limit = players.empty() ? std::nullopt : numbers_.ToDouble(players);
    if (!limit) {
        Message("Enter a Number of Players");
        return false;
    }
    if (*limit > kMostPlayers) {
        Message("Too many Players");
        return false;
    }
    if (*limit <= 0) {
        Message("Um...NO...");
        return false;
    }
    return true;
}

std::string PresetSaving::AskName(const std::string& proposed) {
    return dialogs_.InputBox("Save As...", "Save Parameters", proposed);
}

bool PresetSaving::Confirmed(const std::string& name) {
    return dialogs_.MessageBox("Are you sure you want to save these options under the name of : " + name + "?",
                               "Confirm", platform::box::kYesNo) == platform::Answer::Yes;
}

void PresetSaving::savecreatemenu_Click() {
    if (!CreateFieldsAreValid()) {
        return;
    }
    const std::string servernametemp = AskName(state_.servername);
    if (servernametemp.empty()) {
        return;
    }
    const bool confirmed = Confirmed(servernametemp);
    state_.servername = servernametemp;  // kept even when refused: the next save proposes it
    if (!confirmed) {
        return;
    }
    FindCreateSlot();
    WritePreset(createFile_,
                {controls_.mapname.Text(), controls_.password.Text(), controls_.maxplayers.Text(), state_.servername},
                [this] { controls_.Frame2.SetText("Create Server - " + state_.servername); });
    menus_.RebuildCreateMenu();
}

void PresetSaving::savegetmenu_Click() {
    if (controls_.iptoconnect.Text().empty()) {
        Message("Enter an IP Address ");
        return;
    }
    if (controls_.ipport.Text().empty()) {
        Message("Enter a Port Number");
        return;
    }
    const std::string name = AskName(state_.servernamejoin);
    if (name.empty() || !Confirmed(name)) {
        return;
    }
    state_.servernamejoin = name;
    controls_.Frame3.SetText("Join Server - " + state_.servernamejoin);
    FindJoinSlot();
    WritePreset(
        joinFile_,
        {controls_.iptoconnect.Text(), controls_.ipport.Text(), controls_.passwordjoin.Text(), state_.servernamejoin},
        [] {});
    menus_.RebuildJoinMenu();
}

void PresetSaving::FindCreateSlot() { FindSlot(createFile_, state_.servername); }

void PresetSaving::FindJoinSlot() { FindSlot(joinFile_, state_.servernamejoin); }

void PresetSaving::FindSlot(const PresetFile& file, const std::string& name) {
    // The first slot that bears the name or is free; past the last stored
    // section every slot is free, so the search always ends.
    const PresetSnapshot snapshot(files_, file);
    for (int slot = 1;; ++slot) {
        events_.RunPending();
        state_.anumber = std::to_string(slot);
        const std::string myvalbox = snapshot.ReadValue(state_.anumber, "detail1", kFreeSlot, kSlotCapacity);
        const std::string myvalbox1 = snapshot.ReadValue(state_.anumber, "detail5", kFreeSlot, kSlotCapacity);
        // The read cuts a longer stored name to a name that may be this one:
        // only the whole stored name counts, or a save would overwrite the
        // preset of "My Favourite Server A" under "My Favourite Server".
        const bool sameName =
            myvalbox1 == name && snapshot.ReadValue(state_.anumber, "detail5", kFreeSlot, kWholeNameCapacity) == name;
        if (sameName || myvalbox != kUsedSlot) {
            return;
        }
    }
}

template <typename AfterEach>
void PresetSaving::WritePreset(PresetFile& file, const std::array<std::string, 4>& details, AfterEach afterEach) {
    // Failed writes go unreported: the menu rebuilt afterwards shows what the file holds.
    (void)file.WriteValue(state_.anumber, "detail1", kUsedSlot);
    afterEach();
    for (std::size_t k = 0; k < details.size(); ++k) {
        (void)file.WriteValue(state_.anumber, "detail" + std::to_string(k + 2), details[k]);
        afterEach();
    }
}

}  // namespace kestrova::presets

// The two "Save..." commands: savecreatemenu stores the Create Server fields
// in SetServer.ini, savegetmenu the Join Server fields in GetServer.ini, each
// as a named preset in the first slot that bears the same name or is free.
#pragma once

#include <array>
#include <string>

#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/file_system.h"
#include "platform/number_conversion.h"
#include "presets/preset_file.h"
#include "presets/preset_menus.h"
#include "window/main_controls.h"
#include "window/main_state.h"

namespace kestrova::presets {

// detail1 of every slot in use.
inline constexpr const char* kUsedSlot = "ConstKSTV";

class PresetSaving {
public:
    PresetSaving(window::MainControls& controls, window::MainState& state, PresetFile& createFile, PresetFile& joinFile,
                 PresetMenus& menus, platform::FileSystem& files, platform::Dialogs& dialogs,
                 platform::NumberConversion& numbers, platform::EventPump& events);

    void savecreatemenu_Click();
    void savegetmenu_Click();
    // Leave the chosen slot in state.anumber.
    void FindCreateSlot();
    void FindJoinSlot();

private:
    bool CreateFieldsAreValid();
    void Message(const std::string& text);
    // The name typed into the name box; empty text when it was cancelled.
    std::string AskName(const std::string& proposed);
    bool Confirmed(const std::string& name);
    void FindSlot(const PresetFile& file, const std::string& name);
    // Writes detail1 to detail5 into the slot in state.anumber, running
    // `afterEach` after every write.
    template <typename AfterEach>
    void WritePreset(PresetFile& file, const std::array<std::string, 4>& details, AfterEach afterEach);

    window::MainControls& controls_;
    window::MainState& state_;
    PresetFile& createFile_;
    PresetFile& joinFile_;
    PresetMenus& menus_;
    platform::FileSystem& files_;
    platform::Dialogs& dialogs_;
    platform::NumberConversion& numbers_;
    platform::EventPump& events_;
};

}  // namespace kestrova::presets

/*
 * Keeps five launch switches as check marks on menu items: start-up sets the marks from the stored
 * section, each click flips one and stores it, and SwitchesOf turns the marks into command-line
 * text. RestoreLaunchOptions and the click handlers must use the same key for an item, or a stored
 * choice is not found again.
 */
#include "launch/launch_options.h"

#include "presets/preset_snapshot.h"

namespace kestrova::launch {

namespace {
constexpr const char* kSection = "Parameters";
constexpr std::size_t kCapacity = 20;

// Sets a mark but never clears one: with any other text, such as "0" or "yes", the item keeps the
// mark it had.
void Restore(const presets::PresetSnapshot& stored, platform::CheckItem& item, const char* key,
             const char* defaultText) {
    if (stored.ReadValue(kSection, key, defaultText, kCapacity) == "1") {
        item.SetChecked(true);
    }
}
}  // namespace

SwitchTexts SwitchesOf(const OptionStates& states) {
    // IPX and joystick add their switch when off, dial-up and logging when on.
    return {
        .ipx = states.ipx ? "" : " -noipx ",
        .joystick = states.joystick ? "" : " -nojoy ",
        .dialup = states.dialup ? " -noip " : "",
        .logging = states.logging ? " +log on " : "",
        .langame = states.langame ? " +sv_lan 1 " : "",
    };
}

LaunchOptions::LaunchOptions(window::MainControls& controls, presets::PresetFile& getServer,
                             platform::FileSystem& files)
    : controls_(controls), getServer_(getServer), files_(files) {}

void LaunchOptions::RestoreLaunchOptions() {
    const presets::PresetSnapshot stored(files_, getServer_);
    Restore(stored, controls_.joystickmenu, "joystick", "0");
    Restore(stored, controls_.IPXmenu, "ipx", "0");
    Restore(stored, controls_.Usingdialupmenu, "dialup", "0");
    // This default only has to differ from "1": without a stored value the item is left as it was,
    // just as with the "0" of the others.
    Restore(stored, controls_.loggingmenu, "logging", "c:\\");
    Restore(stored, controls_.langamemenu, "langame", "0");
}

void LaunchOptions::IPXmenu_Click() { Toggle(controls_.IPXmenu, "ipx"); }
void LaunchOptions::joystickmenu_Click() { Toggle(controls_.joystickmenu, "joystick"); }
void LaunchOptions::Usingdialupmenu_Click() { Toggle(controls_.Usingdialupmenu, "dialup"); }
void LaunchOptions::loggingmenu_Click() { Toggle(controls_.loggingmenu, "logging"); }
void LaunchOptions::langamemenu_Click() { Toggle(controls_.langamemenu, "langame"); }

OptionStates LaunchOptions::States() const {
    // Filled by position, in the order ipx, joystick, dialup, logging, langame. All are bool, so a
    // swapped pair would still compile and yield the wrong switches.
    return {controls_.IPXmenu.Checked(), controls_.joystickmenu.Checked(), controls_.Usingdialupmenu.Checked(),
            controls_.loggingmenu.Checked(), controls_.langamemenu.Checked()};
}

void LaunchOptions::Toggle(platform::CheckItem& item, const char* key) {
    const bool on = !item.Checked();
    item.SetChecked(on);
    (void)getServer_.WriteValue(kSection, key, on ? "1" : "0");  // a failed write only lasts for this run
}

}  // namespace kestrova::launch

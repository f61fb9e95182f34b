// The four launch options of the "Extra Options" menu and "LAN Game Only" of
// the "Create Server" menu. Their only state is the check marks of the menu
// items; the commands read the marks when they run.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "presets/preset_file.h"
#include "window/main_controls.h"

namespace kestrova::launch {

// The states of the options at one moment.
struct OptionStates {
    bool ipx = false;
    bool joystick = false;
    bool dialup = false;
    bool logging = false;
    bool langame = false;
};

// The command-line switch text of each option; empty when it adds nothing.
struct SwitchTexts {
    std::string ipx;       // " -noipx " when IPX support is off
    std::string joystick;  // " -nojoy " when joystick support is off
    std::string dialup;    // " -noip " when "Using Dialup" is on
    std::string logging;   // " +log on " when logging is on
    std::string langame;   // " +sv_lan 1 " when "LAN Game Only" is on
};

SwitchTexts SwitchesOf(const OptionStates& states);

class LaunchOptions {
public:
    // `getServer` is GetServer.ini, whose section "Parameters" stores the options.
    LaunchOptions(window::MainControls& controls, presets::PresetFile& getServer, platform::FileSystem& files);

    // Start-up: checks each item whose stored value is exactly "1". The file
    // is read once for the five values, as it may hold thousands of presets.
    void RestoreLaunchOptions();

    // Each flips its item and stores the new state at once.
    void IPXmenu_Click();
    void joystickmenu_Click();
    void Usingdialupmenu_Click();
    void loggingmenu_Click();
    void langamemenu_Click();  // "LAN Game Only"

    OptionStates States() const;
    SwitchTexts Switches() const { return SwitchesOf(States()); }

private:
    void Toggle(platform::CheckItem& item, const char* key);

    window::MainControls& controls_;
    presets::PresetFile& getServer_;
    platform::FileSystem& files_;
};

}  // namespace kestrova::launch

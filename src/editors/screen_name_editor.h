// The screen-name editor: changes the player's name in cstrike\config.cfg.
#pragma once

#include <string>

#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "window/main_state.h"

namespace kestrova::editors {

// A line whose first four characters are exactly "name".
bool IsNameLine(const std::string& line);
// The name a name line holds: the line without its first six characters
// (name, blank, quote) and its last one (quote); empty for short lines.
std::string NameOfLine(const std::string& line);

class ScreenNameEditor {
public:
    ScreenNameEditor(const window::MainState& state, platform::FileSystem& files, platform::Dialogs& dialogs);

    // The main window's menu item "Change Screen Name...": offers the name of
    // the last name line and puts the answer into the first one, in place.
    void screenname_Click();

private:
    std::string Path() const;

    const window::MainState& state_;
    platform::FileSystem& files_;
    platform::Dialogs& dialogs_;
};

}  // namespace kestrova::editors

// The events of the main window that the program handles, named after their
// control and event. The main window of the Win32 front end raises them; app::Main
// handles them.
#pragma once

#include <cstdint>

namespace kestrova::window {

class MainEvents {
public:
    virtual ~MainEvents() = default;

    // Start-up, which shows the window once the first frame has all it shows
    // and then builds the Load menus; it may end the program before the
    // window shows by throwing ProgramEnd. Shut-down, when the window closes.
    virtual void Main_Load() = 0;
    virtual void Main_Unload() = 0;

    // "Create Server" menu
    virtual void loadcreatemenu_Click() = 0;  // as the "Load..." submenu opens
    virtual void loadcreate_Click(std::int16_t index) = 0;
    virtual void savecreatemenu_Click() = 0;
    virtual void langamemenu_Click() = 0;  // "LAN Game Only"
    // "Join Server" menu
    virtual void loadgetmenu_Click() = 0;  // as the "Load" submenu opens
    virtual void loadjoin_Click(std::int16_t index) = 0;
    virtual void savegetmenu_Click() = 0;
    virtual void findlanmenu_Click() = 0;  // "Find LAN Servers..."
    virtual void savedmenu_Click() = 0;    // "Saved Servers..."
    virtual void recentmenu_Click() = 0;   // "Recent Servers..."
    // "Extra Options" menu
    virtual void IPXmenu_Click() = 0;
    virtual void joystickmenu_Click() = 0;
    virtual void Usingdialupmenu_Click() = 0;
    virtual void loggingmenu_Click() = 0;
    virtual void displayip_Click() = 0;
    // "Advanced" menu
    virtual void mapcycle_Click() = 0;
    virtual void screenname_Click() = 0;
    // "About" menu
    virtual void aboutbox_Click() = 0;

    // Fields and buttons
    virtual void Command1_Click() = 0;  // "Create and Play"
    virtual void Command6_Click() = 0;  // "Join and Play"
    // A typed character, before it is inserted; setting it to 0 discards it.
    virtual void ipport_KeyPress(std::int16_t& keyAscii) = 0;
    virtual void iptoconnect_KeyPress(std::int16_t& keyAscii) = 0;
    virtual void maxplayers_Change() = 0;
    // `button` is the mouse-button mask: 1 left, 2 right, 4 middle.
    virtual void Label1_MouseUp(int button) = 0;
    virtual void Label6_MouseDown(int button) = 0;
};

}  // namespace kestrova::window

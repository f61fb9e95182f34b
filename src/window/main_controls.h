// The controls of the main window that the commands read and change.
#pragma once

#include "platform/controls.h"

namespace kestrova::window {

struct MainControls {
    platform::ComboControl& mapname;
    platform::TextControl& maxplayers;
    platform::MaskedTextControl& password;
    platform::TextControl& iptoconnect;
    platform::TextControl& ipport;
    platform::MaskedTextControl& passwordjoin;
    platform::TextControl& Frame2;  // caption "Create Server"
    platform::TextControl& Frame3;  // caption "Join Server"
    platform::CheckItem& IPXmenu;
    platform::CheckItem& joystickmenu;
    platform::CheckItem& Usingdialupmenu;
    platform::CheckItem& loggingmenu;
    platform::CheckItem& langamemenu;  // "LAN Game Only", in the "Create Server" menu
    platform::MenuItemArray& loadcreate;
    platform::MenuItemArray& loadjoin;
    platform::WindowControl& window;
};

}  // namespace kestrova::window

// The small rules of the main window's entry fields: typed-character filters
// for the server port and address, the player limit that empties itself when
// it is no usable number, and the labels that show or hide a password.
#pragma once

#include <cstdint>

#include "platform/number_conversion.h"
#include "window/main_controls.h"

namespace kestrova::launch {

class EntryFieldRules {
public:
    EntryFieldRules(window::MainControls& controls, platform::NumberConversion& numbers);

    // Typed characters, before they are inserted; a code set to 0 is dropped.
    void ipport_KeyPress(std::int16_t& keyAscii);       // "/" and digits
    void iptoconnect_KeyPress(std::int16_t& keyAscii);  // ".", "/" and digits

    // After every change of the player limit, however it was made.
    void maxplayers_Change();

    // A right click (button mask 2) flips the mask of the frame's password:
    // Label1 on release, Label6 on press.
    void Label1_MouseUp(int button);
    void Label6_MouseDown(int button);

private:
    window::MainControls& controls_;
    platform::NumberConversion& numbers_;
};

}  // namespace kestrova::launch

// The main window's controls, in memory, with the texts and limits they start
// with.
#pragma once

#include "platform/fake/fake_controls.h"
#include "window/main_controls.h"

namespace kestrova::testing_support {

struct FakeMainControls {
    platform::fake::FakeComboControl mapname{"MapName"};
    platform::fake::FakeTextControl maxplayers{"4", 2};
    platform::fake::FakeMaskedTextControl password{"", 20};
    platform::fake::FakeTextControl iptoconnect{"", 16};
    platform::fake::FakeTextControl ipport{"27015", 5};
    platform::fake::FakeMaskedTextControl passwordjoin{"", 20};
    platform::fake::FakeTextControl frame2{"Create Server"};
    platform::fake::FakeTextControl frame3{"Join Server"};
    platform::fake::FakeCheckItem ipx;
    platform::fake::FakeCheckItem joystick;
    platform::fake::FakeCheckItem dialup;
    platform::fake::FakeCheckItem logging;
    platform::fake::FakeCheckItem langame;
    platform::fake::FakeMenuItemArray loadcreate{"Blank Parameters"};
    platform::fake::FakeMenuItemArray loadjoin{"Blank Parameters"};
    platform::fake::FakeWindowControl window;

    // Stays last: members are constructed in the order of declaration, and this one takes the
    // controls above. The list goes by position, so its order must follow window::MainControls.
    window::MainControls controls{mapname, maxplayers, password, iptoconnect, ipport,  passwordjoin, frame2,   frame3,
                                  ipx,     joystick,   dialup,   logging,     langame, loadcreate,   loadjoin, window};
};

}  // namespace kestrova::testing_support

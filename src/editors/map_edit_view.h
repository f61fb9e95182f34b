// The map-cycle editor window, as its logic sees it, and the events that the
// window raises.
#pragma once

#include "platform/controls.h"

namespace kestrova::editors {

class MapEditView {
public:
    virtual ~MapEditView() = default;

    // Creates the window, hidden, unless it exists already.
    virtual void EnsureCreated() = 0;
    // Shows the window without blocking the main window, or brings it to the
    // front when it is shown already.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Destroys the window if it exists.
    virtual void Destroy() = 0;
    // "Maps Available" and "Map Cycle List"; valid once the window exists.
    virtual platform::ListControl& List1() = 0;
    virtual platform::ListControl& List2() = 0;
};

class MapEditEvents {
public:
    virtual ~MapEditEvents() = default;

    virtual void Command1_Click() = 0;  // "Add ->"
    virtual void List1_DblClick() = 0;  // adds, as "Add ->"
    virtual void Command6_Click() = 0;  // "Add All ->"
    virtual void Command2_Click() = 0;  // "<- Remove"
    virtual void List2_DblClick() = 0;  // removes, as "<- Remove"
    virtual void Command3_Click() = 0;  // "<- Remove All"
    virtual void Command4_Click() = 0;  // "Ok"
    virtual void Command5_Click() = 0;  // "Cancel"
    // The close box destroys the window and writes nothing.
    virtual void MapEdit_Unload() = 0;
};

}  // namespace kestrova::editors

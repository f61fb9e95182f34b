// Where the keyboard focus can be sent in the main window from outside its
// own handlers, as a dialog that fills its fields does when it closes.
#pragma once

namespace kestrova::window {

enum class MainField {
    passwordjoin,
    Command6,  // "Join and Play"
};

class MainFocus {
public:
    virtual ~MainFocus() = default;
    virtual void Focus(MainField field) = 0;
};

}  // namespace kestrova::window

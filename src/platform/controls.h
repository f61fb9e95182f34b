// The controls of the program's windows, as the logic sees them. Each window
// of the Win32 front end (src/win32) implements these over its real controls;
// tests use the in-memory controls of platform/fake.
#pragma once

#include <cstdint>
#include <string>

namespace kestrova::platform {

// A text box, a combo box's text or a frame's caption. SetText keeps only the
// text before its first NUL. Setting the text of a field with a Change event
// runs that event, as typing does.
class TextControl {
public:
    virtual ~TextControl() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

// A password box: a text box whose mask character is "*" or none.
class MaskedTextControl : public virtual TextControl {
public:
    virtual bool Masked() const = 0;
    virtual void SetMasked(bool masked) = 0;
};

// An unsorted list of texts with at most one selected entry (-1: none).
class ListControl {
public:
    virtual ~ListControl() = default;
    virtual int Count() const = 0;
    virtual std::string Item(int index) const = 0;
    virtual bool Insert(int index, const std::string& text) = 0;
    virtual bool Append(const std::string& text) = 0;
    virtual void Remove(int index) = 0;
    virtual void Clear() = 0;
    virtual int Selected() const = 0;
    virtual void Select(int index) = 0;
};

// An editable combo box: a text and an unsorted list.
class ComboControl : public virtual TextControl {
public:
    virtual ListControl& List() = 0;
};

// A menu item with a check mark.
class CheckItem {
public:
    virtual ~CheckItem() = default;
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;
};

// An indexed array of menu items in one submenu; index 0 is made with the
// window, the others are added and removed at run time.
class MenuItemArray {
public:
    virtual ~MenuItemArray() = default;
    virtual int Count() const = 0;
    virtual std::string Caption(int index) const = 0;
    virtual bool Add(int index, const std::string& caption) = 0;
    virtual bool Remove(int index) = 0;
    // Gives an added item (index 1 or more) another caption, in place.
    virtual bool SetCaption(int index, const std::string& caption) = 0;
};

// One item of a shortcut menu: its caption, and whether it can be chosen
// (greyed otherwise).
struct MenuItem {
    std::string caption;
    bool enabled = true;

    bool operator==(const MenuItem&) const = default;
};

// The key codes and shift states of KeyDown events, with the values Windows
// gives them.
namespace key {
inline constexpr std::int16_t kC = 0x43;
inline constexpr std::int16_t kDelete = 0x2E;
inline constexpr std::int16_t kF5 = 0x74;
inline constexpr std::int16_t kShiftMask = 1;
inline constexpr std::int16_t kCtrlMask = 2;
inline constexpr std::int16_t kAltMask = 4;
}  // namespace key

// A top-level window.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    // Shows the window for the first time, painted, with the focus in its first field.
    virtual void ShowFirstTime() = 0;
    virtual void Minimise() = 0;
    // From minimised to its size and place before, and shown.
    virtual void Restore() = 0;
    virtual bool IsMinimised() const = 0;
};

}  // namespace kestrova::platform

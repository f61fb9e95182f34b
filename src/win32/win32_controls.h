// The controls of platform/controls.h over real window and menu handles. Each
// object is bound to its handle when the window creates the control; the map
// editor binds its lists again each time it creates its window.
#pragma once

#include <windows.h>

#include <string>

#include "platform/controls.h"

namespace kestrova::win32 {

// A text box, combo box text or caption.
class Win32TextControl : public virtual platform::TextControl {
public:
    virtual void Attach(HWND hwnd) { hwnd_ = hwnd; }
    HWND Handle() const { return hwnd_; }
    std::string Text() const override;
    // An unchanged text is not stored again, so it raises no change event.
    void SetText(const std::string& text) override;

protected:
    HWND hwnd_ = nullptr;
};

// A frame's caption: the frame does not erase its old caption by itself.
class Win32FrameCaption : public Win32TextControl {
public:
    void SetText(const std::string& text) override;
};

class Win32MaskedTextControl : public Win32TextControl, public platform::MaskedTextControl {
public:
    bool Masked() const override;
    void SetMasked(bool masked) override;
};

// The messages of a list box or of a combo box's list.
struct ListMessages {
    UINT count;
    UINT textLength;
    UINT text;
    UINT insert;
    UINT remove;
    UINT reset;
    UINT getSelection;
    UINT setSelection;
};
inline constexpr ListMessages kListBoxMessages{LB_GETCOUNT,     LB_GETTEXTLEN,   LB_GETTEXT,   LB_INSERTSTRING,
                                               LB_DELETESTRING, LB_RESETCONTENT, LB_GETCURSEL, LB_SETCURSEL};
inline constexpr ListMessages kComboListMessages{CB_GETCOUNT,     CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_INSERTSTRING,
                                                 CB_DELETESTRING, CB_RESETCONTENT, CB_GETCURSEL, CB_SETCURSEL};

class Win32ListControl : public platform::ListControl {
public:
    explicit Win32ListControl(const ListMessages& messages) : messages_(messages) {}
    void Attach(HWND hwnd) { hwnd_ = hwnd; }
    HWND Handle() const { return hwnd_; }

    int Count() const override;
    std::string Item(int index) const override;  // throws std::out_of_range
    bool Insert(int index, const std::string& text) override;
    bool Append(const std::string& text) override;
    void Remove(int index) override;
    void Clear() override;
    int Selected() const override;
    void Select(int index) override;

private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    bool InsertAt(WPARAM position, const std::string& text);

    const ListMessages& messages_;
    HWND hwnd_ = nullptr;
};

class Win32ComboControl : public Win32TextControl, public platform::ComboControl {
public:
    void Attach(HWND hwnd) override;
    platform::ListControl& List() override { return list_; }

private:
    Win32ListControl list_{kComboListMessages};
};

class Win32CheckItem : public platform::CheckItem {
public:
    Win32CheckItem(HMENU menu, UINT id) : menu_(menu), id_(id) {}
    bool Checked() const override;
    void SetChecked(bool checked) override;

private:
    HMENU menu_;
    UINT id_;
};

// The items of one submenu, all with the same command: the menu reports the
// chosen item by its position.
class Win32MenuItemArray : public platform::MenuItemArray {
public:
    Win32MenuItemArray(HMENU submenu, int id) : menu_(submenu), id_(id) {}
    HMENU Menu() const { return menu_; }

    int Count() const override;
    std::string Caption(int index) const override;  // throws std::out_of_range
    bool Add(int index, const std::string& caption) override;
    bool Remove(int index) override;
    bool SetCaption(int index, const std::string& caption) override;

private:
    HMENU menu_;
    int id_;
};

// A top-level window; its first show is the window's own (see MainWindow).
class Win32WindowControl : public platform::WindowControl {
public:
    void Attach(HWND hwnd) { hwnd_ = hwnd; }
    void Minimise() override;
    void Restore() override;
    bool IsMinimised() const override;

private:
    HWND hwnd_ = nullptr;
};

}  // namespace kestrova::win32

// The map-cycle editor window "Edit Mapcycle...": created on first use, owned
// by the main window and destroyed with it.
#pragma once

#include <windows.h>

#include "editors/map_edit_view.h"
#include "win32_controls.h"
#include "win32_window.h"

namespace kestrova::win32 {

class MapEditWindow : public Window, public editors::MapEditView {
public:
    // The window is made on EnsureCreated, owned by `owner`.
    MapEditWindow(HINSTANCE instance, const Window& owner);
    ~MapEditWindow() override;

    // Events are raised on `events` from now on; before, they are dropped.
    void Connect(editors::MapEditEvents& events) { events_ = &events; }

    void EnsureCreated() override;
    void Show() override;
    void Hide() override;
    void Destroy() override;
    platform::ListControl& List1() override { return list1_; }
    platform::ListControl& List2() override { return list2_; }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void BuildControls();
    void OnCommand(int id, int code);

    HINSTANCE instance_;
    const Window& owner_;
    editors::MapEditEvents* events_ = nullptr;
    Win32ListControl list1_{kListBoxMessages};
    Win32ListControl list2_{kListBoxMessages};
};

}  // namespace kestrova::win32

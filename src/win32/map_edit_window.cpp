/*
 * Builds the map-cycle editor from constant tables when it is first needed and passes its button
 * clicks and list double clicks to editors::MapEditEvents. Hiding keeps the window and what its
 * lists hold, while closing raises MapEdit_Unload and then destroys it, so the next EnsureCreated
 * or Show builds it anew with empty lists. Everything sits in one container, and the two list
 * controls are attached to new handles at each creation.
 */
#include "map_edit_window.h"

#include <commctrl.h>

#include "control_ids.h"

namespace kestrova::win32 {

namespace {

constexpr const char* kClassName = "Kestrova.MapEdit";
// The container with a margin of 120 around it: 4815 + 240 = 5055 and 3015 + 240 = 3255.
constexpr int kClientWidth = 5055;  // twips
constexpr int kClientHeight = 3255;
constexpr TwipRect kPicture1{120, 120, 4815, 3015};

struct Control {
    int id;
    const char* text;
    TwipRect place;  // relative to Picture1
};

// In Tab order.
constexpr Control kButtons[] = {
    {ids::kEditCommand1, "Add ->", {1800, 120, 1215, 375}},
    {ids::kEditCommand6, "Add All ->", {1800, 600, 1215, 375}},
    {ids::kEditCommand2, "<- Remove", {1800, 1080, 1215, 375}},
    {ids::kEditCommand3, "<- Remove All", {1800, 1560, 1215, 375}},
    {ids::kEditCommand4, "Ok", {1800, 2040, 1215, 375}},
    {ids::kEditCommand5, "Cancel", {1800, 2520, 1215, 375}},
};
// Each list sits inside its frame at (120, 240).
constexpr Control kLists[] = {
    {ids::kEditList1, "", {0 + 120, 240, 1455, 2595}},
    {ids::kEditList2, "", {3120 + 120, 240, 1455, 2595}},
};
// The frames span 0 to 1695 and 3120 to 4815. The buttons between them run from 1800 to 3015,
// which leaves 105 free on either side.
constexpr Control kFrames[] = {
    {ids::kEditFrame1, "Maps Available", {0, 0, 1695, 3015}},
    {ids::kEditFrame2, "Map Cycle List", {3120, 0, 1695, 3015}},
};

using Handler = void (editors::MapEditEvents::*)();
// The code is matched as well as the id, since a list box also reports events other than the
// double click.
struct Command {
    int id;
    int code;
    Handler handler;
};

constexpr Command kCommands[] = {
    {ids::kEditCommand1, BN_CLICKED, &editors::MapEditEvents::Command1_Click},
    {ids::kEditCommand6, BN_CLICKED, &editors::MapEditEvents::Command6_Click},
    {ids::kEditCommand2, BN_CLICKED, &editors::MapEditEvents::Command2_Click},
    {ids::kEditCommand3, BN_CLICKED, &editors::MapEditEvents::Command3_Click},
    {ids::kEditCommand4, BN_CLICKED, &editors::MapEditEvents::Command4_Click},
    {ids::kEditCommand5, BN_CLICKED, &editors::MapEditEvents::Command5_Click},
    {ids::kEditList1, LBN_DBLCLK, &editors::MapEditEvents::List1_DblClick},
    {ids::kEditList2, LBN_DBLCLK, &editors::MapEditEvents::List2_DblClick},
};

}  // namespace

// Makes no window yet. The owner is kept by reference and its handle read only in EnsureCreated,
// so it must outlive this object.
MapEditWindow::MapEditWindow(HINSTANCE instance, const Window& owner) : instance_(instance), owner_(owner) {}

MapEditWindow::~MapEditWindow() { DestroyHandle(); }

void MapEditWindow::EnsureCreated() {
    if (Exists()) {
        return;
    }
    RegisterWindowClass(instance_, kClassName);
    RegisterContainerClass(instance_);
    const Scale scale;
    // As an owned window it stays above the main window. If creation fails, no controls are built
    // and the lists stay unattached.
    if (!Create(instance_, kClassName, "Edit Mapcycle...", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, owner_.Handle(),
                nullptr, scale.X(kClientWidth), scale.Y(kClientHeight))) {
        return;
    }
    BuildControls();
}

void MapEditWindow::BuildControls() {
    const Scale scale;
    const HWND picture =
        CreateChild(Handle(), kContainerClass, nullptr, 0, WS_EX_CONTROLPARENT, ids::kEditPicture1, kPicture1, scale);
    for (const Control& button : kButtons) {
        CreateChild(picture, WC_BUTTONA, button.text, WS_TABSTOP | BS_PUSHBUTTON, 0, button.id, button.place, scale);
    }
    for (const Control& list : kLists) {
        // LBS_NOTIFY is what makes the lists report double clicks; LBS_NOINTEGRALHEIGHT keeps
        // their exact height instead of shrinking it to whole rows.
        CreateChild(picture, WC_LISTBOXA, list.text, WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                    WS_EX_CLIENTEDGE, list.id, list.place, scale);
    }
    // Behind the lists in the z-order, so that they never paint over them.
    for (const Control& frame : kFrames) {
        CreateChild(picture, WC_BUTTONA, frame.text, BS_GROUPBOX, 0, frame.id, frame.place, scale);
    }
    list1_.Attach(GetDlgItem(picture, ids::kEditList1));
    list2_.Attach(GetDlgItem(picture, ids::kEditList2));
}

void MapEditWindow::Show() {
    EnsureCreated();
    // The focus moves to the Add button only when the window was hidden and the focus is not
    // already inside it. Calling Show on a visible window just brings it to the front.
    if (!IsWindowVisible(Handle())) {
        ShowWindow(Handle(), SW_SHOW);
        const HWND focus = GetFocus();
        if (focus == nullptr || !IsChild(Handle(), focus)) {
            SetFocus(GetDlgItem(GetDlgItem(Handle(), ids::kEditPicture1), ids::kEditCommand1));
        }
    }
    SetForegroundWindow(Handle());
    BringWindowToTop(Handle());
}

void MapEditWindow::Hide() {
    if (Exists()) {
        ShowWindow(Handle(), SW_HIDE);
    }
}

void MapEditWindow::Destroy() { DestroyHandle(); }

LRESULT MapEditWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CLOSE:
        if (events_ != nullptr) {
            // Raised before the window is destroyed, so the handler can still read the lists.
            events_->MapEdit_Unload();
        }
        DestroyHandle();
        return 0;
    default:
        break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

void MapEditWindow::OnCommand(int id, int code) {
    if (events_ == nullptr) {
        return;
    }
    for (const Command& command : kCommands) {
        if (command.id == id && command.code == code) {
            (events_->*command.handler)();
            return;
        }
    }
}

}  // namespace kestrova::win32

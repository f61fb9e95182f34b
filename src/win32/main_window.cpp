/*
 * Builds the main window with its menu bar, two framed groups of fields and tooltips, and turns
 * Windows messages into calls on the MainEvents object in events_. The constant tables describe
 * fields, labels, frames and commands; the constructor builds the menus, creates the window and
 * then has BuildControls make the controls and attach the wrappers to them. ShowFirstTime comes
 * after start-up has filled the map list, and the tooltips follow by a posted message. Clicks and
 * menu choices meet in OnCommand, while the two Load menus go by item position and key presses in
 * the address and port fields pass through a subclass procedure. While events_ is null, these
 * events are dropped.
 */
#include "main_window.h"

#include <commctrl.h>

#include <cstdint>
#include <initializer_list>
#include <limits>

#include "window/texts.h"
#include "control_ids.h"

namespace kestrova::win32 {

namespace {

constexpr const char* kClassName = "Kestrova.Main";
// The two frames and their margins add up to this size: the Join frame ends at 2760 + 2535 = 5295,
// and 120 more gives 5415; downwards 120 + 1815 + 120 = 2055. At 96 dpi, with 15 twips to a pixel,
// that is 361 by 137 pixels.
constexpr int kClientWidth = 5415;  // twips
constexpr int kClientHeight = 2055;
constexpr int kMapnameListHeight = 1800;  // the drop-down part below the text

// A combo box's height is that of its closed text part; the item height sets
// it. Wine reports another item height than it was given, so the value set is
// corrected by what it gave.
int ClosedHeight(HWND combo) {
    RECT closed{};
    GetWindowRect(combo, &closed);
    return closed.bottom - closed.top;
}

// Item index -1 means the text part, not the list's items. Each pass adds the height still
// missing: wanting 21 while the box measures 24 with an item height of 18, it sets 15 and measures
// again. Three passes at most, so a control that never reaches the height cannot hold the loop.
void SetClosedHeight(HWND combo, int height) {
    auto itemHeight = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int attempt = 0; attempt < 3 && ClosedHeight(combo) != height; ++attempt) {
        itemHeight += height - ClosedHeight(combo);
        SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight);
    }
}

constexpr DWORD kLabel = SS_LEFTNOWORDWRAP;

// Posted by the first show: the tooltips come once the message loop runs.
constexpr UINT kAddTooltips = WM_APP;

enum class Kind { Combo, Edit, Password, Button };

// A field and its tooltip; created in this order, which is the Tab order.
struct Field {
    int id;
    Kind kind;
    const char* text;
    // In twips, relative to the container that holds the field, not to the window.
    TwipRect place;
    // Read for Edit and Password alone; CreateField ignores it for the other kinds.
    int limit;  // 0: none
    const char* tooltip;
};

// The button ends at 1080 + 375 = 1455 and is 2295 wide, just filling the container of
// kCreateFrame; a taller row or another field needs a larger container, frame and client height as
// well.
constexpr Field kCreateFields[] = {
    {ids::kMapname, Kind::Combo, "MapName", {1080, 0, 1215, 315}, 0, "Select the map name here"},
    {ids::kMaxplayers, Kind::Edit, "4", {1080, 360, 1215, 285}, 2, "Enter the maximum players for your server here"},
    {ids::kPassword, Kind::Password, "", {1080, 720, 1215, 285}, 20, "Enter your server password here"},
    {ids::kCommand1, Kind::Button, "Create and Play", {0, 1080, 2295, 375}, 0, "Click here to create your server!"},
};

constexpr Field kJoinFields[] = {
    {ids::kIptoconnect, Kind::Edit, "", {1080, 0, 1215, 285}, 16, "Enter the servers IP address here"},
    {ids::kIpport, Kind::Edit, "27015", {1080, 360, 1215, 285}, 5, "Enter the servers port number here"},
    {ids::kPasswordjoin, Kind::Password, "", {1080, 720, 1215, 285}, 20, "Enter the servers password here"},
    {ids::kCommand6, Kind::Button, "Join and Play", {0, 1080, 2295, 375}, 0, "Click here to join the server!"},
};

// Creates the control of one table row as a child of `container` and returns its handle. The id
// given here is what BuildControls later finds the control by and what OnCommand receives.
HWND CreateField(HWND container, const Field& field, const Scale& scale) {
    switch (field.kind) {
    case Kind::Combo: {
        TwipRect place = field.place;
        // The height a combo box is created with includes its dropped list: 315 + 1800 = 2115
        // twips here. The closed part gets its own height from SetClosedHeight below.
        place.height += kMapnameListHeight;
        const HWND combo =
            CreateChild(container, WC_COMBOBOXA, field.text, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                        0, field.id, place, scale);
        SetClosedHeight(combo, scale.Y(field.place.height));
        SetWindowTextA(combo, field.text);  // a combo box does not take its text from CreateWindow
        return combo;
    }
    case Kind::Edit:
    case Kind::Password: {
        const DWORD mask = field.kind == Kind::Password ? ES_PASSWORD : 0;
        const HWND edit = CreateChild(container, WC_EDITA, field.text, WS_TABSTOP | ES_AUTOHSCROLL | mask,
                                      WS_EX_CLIENTEDGE, field.id, field.place, scale);
        // Limits what the user types or pastes, not text the program sets: with 2, "99" fits and a
        // third digit is refused.
        SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(field.limit), 0);
        if (mask != 0) {
            // Fixes the asterisk as the mask, since the default character depends on the version
            // of the common controls.
            SendMessageA(edit, EM_SETPASSWORDCHAR, '*', 0);
        }
        return edit;
    }
    // Leaves the switch for the return after it, which creates the button and also gives the
    // function a result on every path.
    case Kind::Button:
        break;
    }
    return CreateChild(container, WC_BUTTONA, field.text, WS_TABSTOP | BS_PUSHBUTTON, 0, field.id, field.place, scale);
}

struct Label {
    int id;
    const char* text;
    DWORD style;
    TwipRect place;
};

// Label1 and Label6 see the mouse buttons (SS_NOTIFY), the others let it through.
constexpr Label kCreateLabels[] = {
    {ids::kMap, "Map               :", kLabel, {0, 0, 1095, 255}},
    {ids::kLabel2, "Max Players   :", kLabel, {0, 360, 1095, 255}},
    {ids::kLabel1, "Password      :", kLabel | SS_NOTIFY, {0, 720, 1095, 255}},
};

constexpr Label kJoinLabels[] = {
    {ids::kLabel4, "Server IP       :", kLabel, {0, 0, 1095, 255}},
    {ids::kLabel5, "Server Port    :", kLabel, {0, 360, 1215, 255}},
    {ids::kLabel6, "Password      :", kLabel | SS_NOTIFY, {0, 720, 1095, 255}},
};

// A frame and the borderless container inside it, which holds the fields.
struct Frame {
    int frameId;
    const char* caption;
    TwipRect frame;
    int containerId;
    TwipRect container;  // relative to the frame
};

// Both containers sit 120 to the right of and 240 below their frame's corner, which leaves room
// for the caption and border. The two frames differ only in ids, caption and left edge.
constexpr Frame kCreateFrame{
    ids::kFrame2, "Create Server", {120, 120, 2535, 1815}, ids::kPicture1, {120, 240, 2295, 1455}};
constexpr Frame kJoinFrame{
    ids::kFrame3, "Join Server", {2760, 120, 2535, 1815}, ids::kPicture2, {120, 240, 2295, 1455}};

using Handler = void (window::MainEvents::*)();
// Ties a command id to the event it raises, for buttons and menu items alike.
struct Command {
    int id;
    Handler handler;
};

// A new button or menu item needs a row here, or OnCommand drops its click. The Load menus' ids
// have none, because OnMenuCommand handles those menus by position.
constexpr Command kCommands[] = {
    {ids::kCommand1, &window::MainEvents::Command1_Click},
    {ids::kCommand6, &window::MainEvents::Command6_Click},
    {ids::kSavecreatemenu, &window::MainEvents::savecreatemenu_Click},
    {ids::kLangamemenu, &window::MainEvents::langamemenu_Click},
    {ids::kSavegetmenu, &window::MainEvents::savegetmenu_Click},
    {ids::kFindlanmenu, &window::MainEvents::findlanmenu_Click},
    {ids::kSavedmenu, &window::MainEvents::savedmenu_Click},
    {ids::kRecentmenu, &window::MainEvents::recentmenu_Click},
    {ids::kIPXmenu, &window::MainEvents::IPXmenu_Click},
    {ids::kJoystickmenu, &window::MainEvents::joystickmenu_Click},
    {ids::kUsingdialupmenu, &window::MainEvents::Usingdialupmenu_Click},
    {ids::kLoggingmenu, &window::MainEvents::loggingmenu_Click},
    {ids::kDisplayip, &window::MainEvents::displayip_Click},
    {ids::kMapcycle, &window::MainEvents::mapcycle_Click},
    {ids::kScreenname, &window::MainEvents::screenname_Click},
    {ids::kAboutbox, &window::MainEvents::aboutbox_Click},
};

// Once appended, the submenu belongs to `parent`: destroying the menu bar destroys the whole tree,
// so the handles kept in Menus must not be destroyed separately.
HMENU AddSubmenu(HMENU parent, const char* caption) {
    const HMENU submenu = CreatePopupMenu();
    AppendMenuA(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu), caption);
    return submenu;
}

void AddItem(HMENU menu, int id, const char* caption) {
    AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(id), caption);
}

// VB's button argument: 1 left, 2 right, 4 middle; 0 for other messages.
int ButtonOf(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
        return 2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
        return 4;
    default:
        return 0;
    }
}

// The second press of a quick pair arrives as a double-click message in place of a button-down, so
// it counts as a press too; otherwise every other fast click would be missed.
bool IsButtonPress(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

bool IsButtonRelease(UINT message) {
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

// Turns a place relative to a frame into one relative to the window, keeping the inner size: the
// Join container's left is 2760 + 120 = 2880 and its top 120 + 240 = 360.
TwipRect Offset(const TwipRect& inner, const TwipRect& outer) {
    return {outer.left + inner.left, outer.top + inner.top, inner.width, inner.height};
}

}  // namespace

// The menu wrappers take handles out of menus_, and members are initialised in the order the class
// declares them, so menus_ has to be declared ahead of them. The field wrappers get their windows
// only later, in BuildControls.
MainWindow::MainWindow(HINSTANCE instance)
    : menus_(BuildMenus()),
      ipxMenu_(menus_.extra, ids::kIPXmenu),
      joystickMenu_(menus_.extra, ids::kJoystickmenu),
      dialupMenu_(menus_.extra, ids::kUsingdialupmenu),
      loggingMenu_(menus_.extra, ids::kLoggingmenu),
      langameMenu_(menus_.create, ids::kLangamemenu),
      loadcreate_(menus_.loadcreate, ids::kLoadcreate),
      loadjoin_(menus_.loadjoin, ids::kLoadjoin),
      controls_{mapname_, maxplayers_,   password_,   iptoconnect_, ipport_,      passwordjoin_, frame2_,   frame3_,
                ipxMenu_, joystickMenu_, dialupMenu_, loggingMenu_, langameMenu_, loadcreate_,   loadjoin_, window_} {
    // Both classes must be registered before a window of them is created: this one for Create, the
    // container's for BuildControls.
    RegisterWindowClass(instance, kClassName);
    RegisterContainerClass(instance);
    const Scale scale;
    if (!Create(instance, kClassName, window::kAppTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                nullptr, menus_.bar, scale.X(kClientWidth), scale.Y(kClientHeight))) {
        DestroyMenu(menus_.bar);  // a menu of no window is nobody's
        return;
    }
    // From here on the window owns the menu bar and destroys it with itself.
    window_.Attach(Handle());
    BuildControls();
}

// Done here rather than left to a base class, so that messages sent during destruction still find
// this class's members alive.
MainWindow::~MainWindow() { DestroyHandle(); }

// Touches no member, since it runs while the members are still being initialised; it returns the
// handles that the wrappers and the message handlers need later.
MainWindow::Menus MainWindow::BuildMenus() {
    Menus menus{};
    menus.bar = CreateMenu();

    menus.create = AddSubmenu(menus.bar, "Create Server");
    menus.loadcreate = AddSubmenu(menus.create, "Load...");
    // The first item of a Load menu has position 0, so choosing it reaches loadcreate_Click with
    // index 0; items appended after it count on from 1. The Join menu's "Blank Parameters" works
    // alike.
    AddItem(menus.loadcreate, ids::kLoadcreate, "Blank Parameters");
    AddItem(menus.create, ids::kSavecreatemenu, "Save...");
    AppendMenuA(menus.create, MF_SEPARATOR, 0, nullptr);
    AddItem(menus.create, ids::kLangamemenu, "LAN Game Only");

    const HMENU join = AddSubmenu(menus.bar, "Join Server");
    menus.loadjoin = AddSubmenu(join, "Load");
    AddItem(menus.loadjoin, ids::kLoadjoin, "Blank Parameters");
    AddItem(join, ids::kSavegetmenu, "Save...");
    AddItem(join, ids::kFindlanmenu, "Find LAN Servers...");
    AddItem(join, ids::kSavedmenu, "Saved Servers...");
    AddItem(join, ids::kRecentmenu, "Recent Servers...");

    menus.extra = AddSubmenu(menus.bar, "Extra Options");
    AddItem(menus.extra, ids::kIPXmenu, "IPX Support");
    AddItem(menus.extra, ids::kJoystickmenu, "Joystick Support");
    AddItem(menus.extra, ids::kUsingdialupmenu, "Using Dialup");
    AddItem(menus.extra, ids::kLoggingmenu, "Logging");
    AddItem(menus.extra, ids::kDisplayip, "Display My IP");

    const HMENU advanced = AddSubmenu(menus.bar, "Advanced");
    AddItem(advanced, ids::kMapcycle, "Edit Mapcycle..");
    AddItem(advanced, ids::kScreenname, "Change Screen Name...");

    const HMENU about = AddSubmenu(menus.bar, "About");
    AddItem(about, ids::kAboutbox, "Kestrova");

    // A chosen item is reported by its position (WM_MENUCOMMAND), so a Load
    // menu needs no command per item and holds as many as its index reaches.
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_STYLE;
    // A style of the whole menu tree, set on the bar; it has no effect when set on a single
    // submenu.
    info.dwStyle = MNS_NOTIFYBYPOS;
    SetMenuInfo(menus.bar, &info);
    return menus;
}

void MainWindow::BuildControls() {
    const Scale scale;
    // Makes one frame and returns its group box. The container comes first, then its fields in
    // table order for the Tab key, then the labels; WS_EX_CONTROLPARENT lets Tab move into the
    // container.
    const auto buildFrame = [&](const Frame& frame, const auto& fields, const auto& labels) {
        const HWND container = CreateChild(Handle(), kContainerClass, nullptr, 0, WS_EX_CONTROLPARENT,
                                           frame.containerId, Offset(frame.container, frame.frame), scale);
        for (const Field& field : fields) {
            // Kept until AddTooltips runs. The texts are string literals, so the stored pointers
            // stay valid.
            tooltips_.push_back({CreateField(container, field, scale), field.tooltip});
        }
        for (const Label& label : labels) {
            CreateChild(container, WC_STATICA, label.text, label.style, 0, label.id, label.place, scale);
        }
        // Behind the container in the z-order, so that it never paints over the fields.
        return CreateChild(Handle(), WC_BUTTONA, frame.caption, BS_GROUPBOX, 0, frame.frameId, frame.frame, scale);
    };
    frame2_.Attach(buildFrame(kCreateFrame, kCreateFields, kCreateLabels));
    frame3_.Attach(buildFrame(kJoinFrame, kJoinFields, kJoinLabels));

    // GetDlgItem looks only among direct children, and the fields are children of a container,
    // hence the two steps.
    const auto find = [this](int containerId, int id) { return GetDlgItem(GetDlgItem(Handle(), containerId), id); };
    mapname_.Attach(find(ids::kPicture1, ids::kMapname));
    // Start-up fills the map list before the window is first shown; drawing
    // each of thousands of entries on the way would only cost time.
    SendMessageA(mapname_.Handle(), WM_SETREDRAW, FALSE, 0);
    maxplayers_.Attach(find(ids::kPicture1, ids::kMaxplayers));
    password_.Attach(find(ids::kPicture1, ids::kPassword));
    iptoconnect_.Attach(find(ids::kPicture2, ids::kIptoconnect));
    ipport_.Attach(find(ids::kPicture2, ids::kIpport));
    passwordjoin_.Attach(find(ids::kPicture2, ids::kPasswordjoin));

    // The combo box's text part takes the mouse, so it carries the tooltip too.
    COMBOBOXINFO combo{};
    combo.cbSize = sizeof(combo);
    // When this fails, the text part merely goes without a tooltip.
    if (GetComboBoxInfo(mapname_.Handle(), &combo)) {
        tooltips_.push_back({combo.hwndItem, "Select the map name here"});
    }
    // The port and address fields are subclassed for their key presses, the two password labels
    // for their mouse buttons. The control's id serves as the subclass id, which tells
    // FieldProcedure whose message it has; `this` is passed as a raw pointer, so the object must
    // neither move nor end before these controls.
    for (const HWND subclassed : {ipport_.Handle(), iptoconnect_.Handle(), find(ids::kPicture1, ids::kLabel1),
                                  find(ids::kPicture2, ids::kLabel6)}) {
        SetWindowSubclass(subclassed, &MainWindow::FieldProcedure, static_cast<UINT_PTR>(GetDlgCtrlID(subclassed)),
                          reinterpret_cast<DWORD_PTR>(this));
    }
}

// The tooltip window is owned by the main window and is destroyed with it. It must exist before
// AddTooltip, which sends each tool to tooltip_.
void MainWindow::AddTooltips() {
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(Handle(), GWLP_HINSTANCE)), nullptr);
    for (const auto& [control, text] : tooltips_) {
        AddTooltip(control, text);
    }
}

void MainWindow::AddTooltip(HWND control, const char* text) {
    TOOLINFOA tool{};
    // The size without the structure's newest member, which older versions of the common controls
    // accept too; they refuse a tool with a larger size, and no tooltip would show.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    // TTF_IDISHWND says that uId is a window handle rather than a number, and TTF_SUBCLASS lets
    // the tooltip watch that window's mouse messages itself, so nothing here has to relay them.
    tool.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<char*>(text);
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// To be called once, after the map list is filled: each call posts kAddTooltips, and each of those
// messages creates a tooltip window. Drawing of the list, switched off in BuildControls, has to
// come back on before the window is shown.
void MainWindow::ShowFirstTime() {
    SendMessageA(mapname_.Handle(), WM_SETREDRAW, TRUE, 0);
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
    SetFocus(mapname_.Handle());
    // A subclassing tooltip makes every message to its control cost much more
    // (filling the map list at start-up took seconds), and no tooltip shows
    // before the mouse rests on a painted field: the tooltips come after
    // start-up, with the first message the loop takes.
    PostMessageA(Handle(), kAddTooltips, 0, 0);
}

// Both targets lie in the Join frame's container: passwordjoin goes to the password field, any
// other value to the "Join and Play" button.
void MainWindow::Focus(window::MainField field) {
    const int id = field == window::MainField::passwordjoin ? ids::kPasswordjoin : ids::kCommand6;
    FocusControl(GetDlgItem(GetDlgItem(Handle(), ids::kPicture2), id));
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    // Sent in place of WM_COMMAND because of MNS_NOTIFYBYPOS: wParam holds the item's position and
    // lParam its menu.
    case WM_MENUCOMMAND:
        OnMenuCommand(reinterpret_cast<HMENU>(lParam), static_cast<int>(wParam));
        return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
        return 0;
    case kAddTooltips:
        AddTooltips();
        return 0;
    case WM_CLOSE:
        // Raised while the window and its controls still exist, so the handler can still read the
        // fields.
        if (events_ != nullptr) {
            events_->Main_Unload();
        }
        DestroyHandle();  // the map editor is owned by this window and goes with it
        return 0;
    case WM_DESTROY:
        // Ends the message loop whichever way the window was destroyed.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

// Takes button clicks, field notifications and the menu choices that OnMenuCommand hands on with
// code 0, which equals BN_CLICKED. The change of maxplayers is tested first, because the click
// test below drops every other notification. An id without a row in kCommands does nothing.
void MainWindow::OnCommand(int id, int code) {
    if (events_ == nullptr) {
        return;
    }
    if (id == ids::kMaxplayers && code == EN_CHANGE) {
        events_->maxplayers_Change();
        return;
    }
    if (code != BN_CLICKED) {  // menu items send 0 as well
        return;
    }
    for (const Command& command : kCommands) {
        if (command.id == id) {
            (events_->*command.handler)();
            return;
        }
    }
}

// For an ordinary menu the position is turned back into the item's id: "Saved Servers..." is at
// position 3 of the Join Server menu, giving kSavedmenu and so savedmenu_Click. In the two Load
// menus all items share one id, so there the position itself is the argument.
void MainWindow::OnMenuCommand(HMENU menu, int position) {
    if (events_ == nullptr) {
        return;
    }
    if (menu != menus_.loadcreate && menu != menus_.loadjoin) {
        OnCommand(static_cast<int>(GetMenuItemID(menu, position)), 0);
        return;
    }
    // Position 32767 still fits; 32768 would turn into a negative index in the cast below.
    if (position > std::numeric_limits<std::int16_t>::max()) {
        return;  // beyond the index the Click handlers take; the logic adds no such item
    }
    const auto index = static_cast<std::int16_t>(position);
    if (menu == menus_.loadcreate) {
        events_->loadcreate_Click(index);
    } else {
        events_->loadjoin_Click(index);
    }
}

// Comes just before a submenu opens, so items the handler changes already show in it. Other
// submenus raise nothing.
void MainWindow::OnInitMenuPopup(HMENU menu) {
    if (events_ == nullptr) {
        return;
    }
    if (menu == menus_.loadcreate) {
        events_->loadcreatemenu_Click();
    } else if (menu == menus_.loadjoin) {
        events_->loadgetmenu_Click();
    }
}

// Runs ahead of the control's own procedure. A true result from OnFieldMessage swallows the
// message; otherwise it goes on with wParam as the handler left it. WM_NCDESTROY is the last
// message a window gets, so the subclass is removed there and the message still passed on.
LRESULT CALLBACK MainWindow::FieldProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                            DWORD_PTR self) noexcept {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &MainWindow::FieldProcedure, id);
    } else if (reinterpret_cast<MainWindow*>(self)->OnFieldMessage(static_cast<int>(id), message, wParam)) {
        return 0;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// `wParam` is a reference so that a key replaced by the handler reaches the control in place of
// the one typed. Returns true only when the control must not see the message.
bool MainWindow::OnFieldMessage(int id, UINT message, WPARAM& wParam) {
    if (events_ == nullptr) {
        return false;
    }
    if (message == WM_CHAR && (id == ids::kIpport || id == ids::kIptoconnect)) {
        // The handler may change the key through this variable: left at 53, the "5" is entered as
        // typed; set to 0, the character is dropped.
        auto keyAscii = static_cast<std::int16_t>(wParam);
        if (id == ids::kIpport) {
            events_->ipport_KeyPress(keyAscii);
        } else {
            events_->iptoconnect_KeyPress(keyAscii);
        }
        // Going through the unsigned 16-bit type keeps a negative value from filling the upper
        // bits: -1 becomes 65535.
        wParam = static_cast<WPARAM>(static_cast<std::uint16_t>(keyAscii));
        return keyAscii == 0;
    }
    // The first label reacts to the release of a button and the other to its press. Both messages
    // still go on to the label, as the result stays false.
    if (id == ids::kLabel1 && IsButtonRelease(message)) {
        events_->Label1_MouseUp(ButtonOf(message));
    } else if (id == ids::kLabel6 && IsButtonPress(message)) {
        events_->Label6_MouseDown(ButtonOf(message));
    }
    return false;
}

}  // namespace kestrova::win32

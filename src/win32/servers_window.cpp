#include "servers_window.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "control_ids.h"
#include "wide_text.h"

namespace kestrova::win32 {

namespace {

constexpr const char* kClassName = "Kestrova.ServersDialog";
constexpr int kClientWidth = 7800;  // twips
constexpr int kClientHeight = 7110;
constexpr UINT_PTR kSearchTimer = 1;
// Under Wine a list view takes some 40 ms to fit its scroll bar to new rows
// once it has one; paid for every row, a flood of answers would hold the
// window up for seconds. While a search runs the list draws its new rows at
// most this often.
constexpr DWORD kRedrawMs = 100;

constexpr TwipRect kListPlace{120, 120, 7560, 3180};
constexpr TwipRect kStatusPlace{120, 3390, 7560, 255};
constexpr TwipRect kEveryAddressPlace{120, 3705, 4500, 285};
constexpr TwipRect kPlayersStatusPlace{120, 4080, 7560, 255};
constexpr TwipRect kPlayerListPlace{120, 4395, 7560, 2100};

struct Button {
    int id;
    const char* text;
    DWORD style;
    TwipRect place;
};

// In Tab order, after the lists: the check box under the servers' list, then the buttons.
constexpr Button kButtons[] = {
    {ids::kLanEveryAddress, "Also ask every address of this network", BS_AUTOCHECKBOX, kEveryAddressPlace},
    {ids::kLanOk, "OK", BS_DEFPUSHBUTTON, {4155, 6615, 1095, 375}},
    {ids::kLanRefresh, "Refresh", BS_PUSHBUTTON, {5370, 6615, 1095, 375}},
    {ids::kLanCancel, "Cancel", BS_PUSHBUTTON, {6585, 6615, 1095, 375}},
};

// The widest "Address" of all, which its column must show whole.
constexpr const char* kWidestAddress = "255.255.255.255:65535";
// Beside its text, a cell's margins, and a header's with room for the sort arrow.
constexpr int kCellMargin = 180;  // twips
constexpr int kHeaderMargin = 420;

struct ListColumn {
    const char* caption;
    int width;  // twips
};

using Handler = void (servers::ServersDialogEvents::*)();
struct Command {
    int id;
    Handler handler;
};

constexpr Command kCommands[] = {
    {ids::kLanOk, &servers::ServersDialogEvents::OkButton_Click},
    {ids::kLanRefresh, &servers::ServersDialogEvents::RefreshButton_Click},
    {ids::kLanCancel, &servers::ServersDialogEvents::CancelButton_Click},
    {ids::kLanEveryAddress, &servers::ServersDialogEvents::EveryAddressBox_Click},
};

// A list view in report view, full-row select and single selection, with `columns`.
HWND CreateList(HWND parent, int id, const TwipRect& place, std::span<const ListColumn> columns, const Scale& scale) {
    const HWND list = CreateChild(parent, WC_LISTVIEWA, "", WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                  WS_EX_CLIENTEDGE, id, place, scale);
    // A cell cut short shows its whole text in a tip while the pointer rests on it.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP,
                 LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(columns[i].caption);
        column.cx = scale.X(columns[i].width);
        column.iSubItem = static_cast<int>(i);
        SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
    return list;
}

// Sets the texts of row `index`, a column each.
void SetCells(HWND list, int index, std::span<const std::string> row) {
    for (std::size_t column = 0; column < row.size(); ++column) {
        std::wstring text = FromUtf8(row[column]);
        LVITEMW item{};
        item.iSubItem = static_cast<int>(column);
        item.pszText = text.data();
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
}

// Inserts a row of `row`'s texts at `index`.
void InsertItem(HWND list, int index, std::span<const std::string> row) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    std::wstring first = FromUtf8(row[0]);
    item.pszText = first.data();
    const auto inserted = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (inserted >= 0) {
        SetCells(list, inserted, row);
    }
}

int SelectedItem(HWND list) {
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectItem(HWND list, int index) {
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// The key::k*Mask of the shift keys held down as the current message was sent.
std::int16_t ShiftState() {
    std::int16_t shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) {
        shift |= platform::key::kShiftMask;
    }
    if (GetKeyState(VK_CONTROL) < 0) {
        shift |= platform::key::kCtrlMask;
    }
    if (GetKeyState(VK_MENU) < 0) {
        shift |= platform::key::kAltMask;
    }
    return shift;
}

// Owns a popup menu while it is shown.
struct PopupMenu {
    PopupMenu() : handle(CreatePopupMenu()) {}
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;
    ~PopupMenu() { DestroyMenu(handle); }
    HMENU handle;
};

}  // namespace

struct ServerColumn {
    servers::Column column;
    ListColumn shown;
};

namespace {

// Each use's columns, in their order in its list.
constexpr ServerColumn kLanColumns[] = {
    {servers::Column::Server, {"Server", 1900}},   {servers::Column::Map, {"Map", 1150}},
    {servers::Column::Players, {"Players", 900}},  {servers::Column::Password, {"Password", 1050}},
    {servers::Column::Address, {"Address", 1600}}, {servers::Column::Ping, {"Ping", 700}},
};
// Within the list's width, as the LAN search's, so that no scroll bar across
// it makes each new row slow to add under Wine.
constexpr ServerColumn kSavedColumns[] = {
    {servers::Column::Preset, {"Preset", 950}},     {servers::Column::Server, {"Server", 1150}},
    {servers::Column::Map, {"Map", 850}},           {servers::Column::Players, {"Players", 750}},
    {servers::Column::Password, {"Password", 950}}, {servers::Column::Address, {"Address", 1450}},
    {servers::Column::Ping, {"Ping", 1200}},
};
// Seven columns, "Address" wide enough for "255.255.255.255:65535" and "Last
// played" for a date and time: the dialog is wider by kRecentWiderBy.
constexpr ServerColumn kRecentColumns[] = {
    {servers::Column::Server, {"Server", 1800}},          {servers::Column::Map, {"Map", 1000}},
    {servers::Column::Players, {"Players", 800}},         {servers::Column::Password, {"Password", 950}},
    {servers::Column::Address, {"Address", 1950}},        {servers::Column::Ping, {"Ping", 1250}},
    {servers::Column::LastPlayed, {"Last played", 1800}},
};
constexpr int kRecentWiderBy = 2300;  // twips

// What sets one use of the dialog apart: its title, its columns, how much
// wider than "LAN Servers" its lists are, and whether it has the check box.
struct Use {
    const char* title;
    std::span<const ServerColumn> columns;
    int widerBy;
    bool everyAddress;
};

Use UseOf(servers::ServersSource source) {
    switch (source) {
    case servers::ServersSource::Saved:
        return {"Saved Servers", kSavedColumns, 0, false};
    case servers::ServersSource::Recent:
        return {"Recent Servers", kRecentColumns, kRecentWiderBy, false};
    case servers::ServersSource::Lan:
        break;
    }
    return {"LAN Servers", kLanColumns, 0, true};
}

TwipRect Widened(TwipRect place, int by) {
    place.width += by;
    return place;
}

// In the order of servers::PlayerColumn.
constexpr ListColumn kPlayerColumns[servers::kPlayerColumns] = {{"Player", 4600}, {"Score", 1200}, {"Time", 1300}};

}  // namespace

ServersWindow::ServersWindow(HINSTANCE instance, const Window& owner) : instance_(instance), owner_(owner) {}

ServersWindow::~ServersWindow() { DestroyHandle(); }

void ServersWindow::ShowModal(servers::ServersSource source) {
    RegisterWindowClass(instance_, kClassName);
    const Scale scale;
    const Use use = UseOf(source);
    columns_ = use.columns;
    widerBy_ = use.widerBy;
    if (!Create(instance_, kClassName, use.title, WS_POPUP | WS_CAPTION | WS_SYSMENU, owner_.Handle(), nullptr,
                scale.X(kClientWidth + widerBy_), scale.Y(kClientHeight), WS_EX_DLGMODALFRAME)) {
        return;
    }
    BuildControls(use.everyAddress);
    FitColumns();
    CentreOn(Handle(), owner_.Handle());
    EnableWindow(owner_.Handle(), FALSE);
    ShowWindow(Handle(), SW_SHOW);
    FocusControl(list_);
    open_ = true;
    OnSearch(&servers::ServersDialogEvents::ServersDialog_Load);  // which may lay out hundreds of saved servers' rows
    RunModalLoop(Handle(), open_, [this](const MSG& message) { return OnKeyDown(message); });
    // The owner takes input again before this window goes, so that it is the
    // window activated next.
    EnableWindow(owner_.Handle(), TRUE);
    DestroyHandle();
}

bool ServersWindow::OnKeyDown(const MSG& message) {
    if (events_ == nullptr || (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) ||
        (message.hwnd != Handle() && IsChild(Handle(), message.hwnd) == FALSE)) {
        return false;
    }
    auto keyCode = static_cast<std::int16_t>(message.wParam);
    const std::int16_t shift = ShiftState();
    OnSearch([&] {  // F5 starts a search
        events_->ServersDialog_KeyDown(keyCode, shift);
        if (keyCode != 0 && message.hwnd == list_) {
            events_->ServerList_KeyDown(keyCode, shift);
        } else if (keyCode != 0 && message.hwnd == players_) {
            events_->PlayerList_KeyDown(keyCode, shift);
        }
    });
    if (keyCode == VK_F10 && shift == platform::key::kShiftMask) {
        // Taken here, as Windows' lists do: under Wine the F10 would go on
        // to open the window menu once the shortcut menu has closed.
        OnContextMenu(message.hwnd, std::nullopt);
        return true;
    }
    return keyCode == 0;
}

void ServersWindow::Close() {
    StopTimer();
    open_ = false;
}

void ServersWindow::BuildControls(bool everyAddress) {
    const Scale scale;
    std::vector<ListColumn> shown;
    for (const ServerColumn& column : columns_) {
        shown.push_back(column.shown);
    }
    list_ = CreateList(Handle(), ids::kLanServerList, Widened(kListPlace, widerBy_), shown, scale);
    players_ = CreateList(Handle(), ids::kLanPlayerList, Widened(kPlayerListPlace, widerBy_), kPlayerColumns, scale);
    for (const Button& button : kButtons) {
        if (button.id == ids::kLanEveryAddress && !everyAddress) {
            continue;  // the sweep is the LAN search's
        }
        TwipRect place = button.place;
        if (button.id != ids::kLanEveryAddress) {
            place.left += widerBy_;  // the buttons stay at the right edge
        }
        CreateChild(Handle(), WC_BUTTONA, button.text, WS_TABSTOP | button.style, 0, button.id, place, scale);
    }
    status_ = CreateChild(Handle(), WC_STATICA, "", SS_LEFTNOWORDWRAP, 0, ids::kLanStatus,
                          Widened(kStatusPlace, widerBy_), scale);
    playersStatus_ = CreateChild(Handle(), WC_STATICA, "", SS_LEFTNOWORDWRAP, 0, ids::kLanPlayersStatus,
                                 Widened(kPlayersStatusPlace, widerBy_), scale);
}

void ServersWindow::FitColumns() {
    const Scale scale;
    const auto textWidth = [this](const char* text) {
        return static_cast<int>(SendMessageA(list_, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
    };
    std::vector<int> needs;
    std::vector<int> widths;
    for (const ServerColumn& column : columns_) {
        int need = textWidth(column.shown.caption) + scale.X(kHeaderMargin);
        if (column.column == servers::Column::Address) {
            need = std::max(need, textWidth(kWidestAddress) + scale.X(kCellMargin));
        }
        needs.push_back(need);
        widths.push_back(std::max(need, scale.X(column.shown.width)));
    }
    // Within the list's width, room left for its scroll bar down: a scroll
    // bar across it would make each new row slow to add under Wine. The
    // columns of free text give the room, down to their captions' width.
    RECT client{};
    GetClientRect(list_, &client);
    int excess = std::accumulate(widths.begin(), widths.end(), 0) - (client.right - GetSystemMetrics(SM_CXVSCROLL));
    for (const servers::Column giving :
         {servers::Column::Server, servers::Column::Preset, servers::Column::Map, servers::Column::Ping}) {
        for (std::size_t i = 0; i < columns_.size() && excess > 0; ++i) {
            if (columns_[i].column == giving) {
                const int given = std::min(excess, widths[i] - needs[i]);
                widths[i] -= given;
                excess -= given;
            }
        }
    }
    for (std::size_t i = 0; i < widths.size(); ++i) {
        SendMessageA(list_, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(widths[i], 0));
    }
}

LRESULT ServersWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->code == NM_RCLICK) {
            const auto& click = *reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            OnContextMenu(click.hdr.hwndFrom, click.ptAction);
            return TRUE;  // no WM_CONTEXTMENU after it: the menu is open already
        }
        OnNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
        return 0;
    case WM_CONTEXTMENU:
        if (LOWORD(lParam) == 0xFFFF && HIWORD(lParam) == 0xFFFF) {  // (-1, -1): Shift+F10 or the menu key
            OnContextMenu(reinterpret_cast<HWND>(wParam), std::nullopt);
        }
        return 0;
    case DM_GETDEFID:
        return MAKELRESULT(ids::kLanOk, DC_HASDEFID);
    case WM_TIMER:
        if (wParam == kSearchTimer) {
            OnSearch(&servers::ServersDialogEvents::SearchTimer_Timer);
        }
        return 0;
    case kSocketMessage:
        OnSearch(&servers::ServersDialogEvents::SearchSocket_DataArrival);
        return 0;
    case WM_CLOSE:
        if (events_ != nullptr) {
            events_->ServersDialog_Unload();
        }
        return 0;
    case WM_DESTROY:
        StopTimer();
        open_ = false;
        list_ = nullptr;
        status_ = nullptr;
        players_ = nullptr;
        playersStatus_ = nullptr;
        return 0;
    default:
        break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

void ServersWindow::OnSearch(void (servers::ServersDialogEvents::*event)()) {
    if (events_ != nullptr) {
        OnSearch([this, event] { (events_->*event)(); });
    }
}

void ServersWindow::OnSearch(const std::function<void()>& raise) {
    // Only a change of the servers' rows pauses the list's drawing: a tick
    // for the players' query alone leaves it drawn. A shortcut menu's own
    // loop runs the timer's events within another.
    const bool outer = inSearchEvent_;
    inSearchEvent_ = true;
    raise();
    inSearchEvent_ = outer;
    if (!outer) {
        ResumeRedrawWhenDue();
    }
}

void ServersWindow::OnContextMenu(HWND source, std::optional<POINT> clicked) {
    if (events_ == nullptr || (source != list_ && source != players_)) {
        return;  // the headers' own
    }
    int row = -1;
    POINT at{};
    if (clicked) {
        LVHITTESTINFO hit{};
        hit.pt = *clicked;
        SendMessageA(source, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        row = (hit.flags & LVHT_ONITEM) != 0 ? hit.iItem : -1;
        at = *clicked;
    } else {
        // At the selected row, scrolled into sight.
        row = SelectedItem(source);
        RECT rect{LVIR_LABEL, 0, 0, 0};
        if (row >= 0) {
            SendMessageA(source, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
            SendMessageA(source, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
        }
        at = {rect.left, rect.bottom};
    }
    ClientToScreen(source, &at);
    menuAt_ = at;
    if (source == list_) {
        OnSearch([this, row] { events_->ServerList_ContextMenu(row); });  // Refresh This Server asks
    } else {
        events_->PlayerList_ContextMenu(row);
    }
}

std::optional<std::size_t> ServersWindow::ShowShortcutMenu(const std::vector<platform::MenuItem>& items) {
    const PopupMenu menu;
    for (std::size_t i = 0; i < items.size(); ++i) {
        AppendMenuA(menu.handle, MF_STRING | (items[i].enabled ? MF_ENABLED : MF_GRAYED), i + 1,
                    items[i].caption.c_str());
    }
    const auto chosen = static_cast<UINT>(
        TrackPopupMenu(menu.handle, TPM_RETURNCMD | TPM_RIGHTBUTTON, menuAt_.x, menuAt_.y, 0, Handle(), nullptr));
    return chosen == 0 ? std::nullopt : std::optional<std::size_t>(chosen - 1);
}

void ServersWindow::OnCommand(int id, int code) {
    if (events_ == nullptr || code != BN_CLICKED) {
        return;
    }
    for (const Command& command : kCommands) {
        if (command.id == id) {
            OnSearch(command.handler);  // Refresh starts a search
            return;
        }
    }
}

void ServersWindow::OnNotify(const NMHDR& header, LPARAM lParam) {
    if (events_ != nullptr && header.idFrom == static_cast<UINT_PTR>(ids::kLanPlayerList)) {
        OnPlayerListNotify(header, lParam);
        return;
    }
    if (events_ == nullptr || header.idFrom != static_cast<UINT_PTR>(ids::kLanServerList)) {
        return;
    }
    if (header.code == NM_DBLCLK) {
        events_->ServerList_DblClick();
    } else if (header.code == LVN_COLUMNCLICK) {
        const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
        if (column >= 0 && column < static_cast<int>(columns_.size())) {
            events_->ServerList_ColumnClick(columns_[static_cast<std::size_t>(column)].column);
        }
    } else if (header.code == LVN_ITEMCHANGED) {
        const auto& change = *reinterpret_cast<const NMLISTVIEW*>(lParam);
        if ((change.uChanged & LVIF_STATE) != 0 && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0) {
            events_->ServerList_SelectionChange();
        }
    }
}

void ServersWindow::OnPlayerListNotify(const NMHDR& header, LPARAM lParam) {
    if (header.code == LVN_COLUMNCLICK) {
        const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
        if (column >= 0 && column < servers::kPlayerColumns) {
            events_->PlayerList_ColumnClick(static_cast<servers::PlayerColumn>(column));
        }
    }
}

std::vector<std::string> ServersWindow::Shown(const servers::RowTexts& row) const {
    std::vector<std::string> texts;
    for (const ServerColumn& column : columns_) {
        texts.push_back(row[static_cast<std::size_t>(column.column)]);
    }
    return texts;
}

void ServersWindow::InsertRow(int index, const servers::RowTexts& row) {
    PauseRedrawInSearchEvent();
    InsertItem(list_, index, Shown(row));
}

void ServersWindow::SetRow(int index, const servers::RowTexts& row) {
    PauseRedrawInSearchEvent();
    SetCells(list_, index, Shown(row));
}

void ServersWindow::RemoveRow(int index) {
    PauseRedrawInSearchEvent();
    SendMessageA(list_, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
}

void ServersWindow::ClearRows() { SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0); }

int ServersWindow::SelectedRow() const { return SelectedItem(list_); }

void ServersWindow::SelectRow(int index) { SelectItem(list_, index); }

int ServersWindow::SelectedPlayerRow() const { return SelectedItem(players_); }

void ServersWindow::SelectPlayerRow(int index) { SelectItem(players_, index); }

void ServersWindow::SetStatus(const std::string& text) { SetWindowTextA(status_, text.c_str()); }

void ServersWindow::ShowSortArrow(servers::Column column, bool falling) {
    const auto header = reinterpret_cast<HWND>(SendMessageA(list_, LVM_GETHEADER, 0, 0));
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (columns_[static_cast<std::size_t>(i)].column == column) {
            item.fmt |= falling ? HDF_SORTDOWN : HDF_SORTUP;
        }
        SendMessageA(header, HDM_SETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
}

bool ServersWindow::EveryAddressChecked() const {
    return IsDlgButtonChecked(Handle(), ids::kLanEveryAddress) == BST_CHECKED;
}

void ServersWindow::SetPlayerRows(const std::vector<servers::PlayerTexts>& rows) {
    SendMessageA(players_, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        InsertItem(players_, static_cast<int>(i), rows[i]);
    }
}

void ServersWindow::SetPlayersStatus(const std::string& text) { SetWindowTextA(playersStatus_, text.c_str()); }

void ServersWindow::PauseRedraw() {
    if (!redrawPaused_) {
        SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
        redrawPaused_ = true;
        pausedAt_ = GetTickCount();
    }
}

void ServersWindow::PauseRedrawInSearchEvent() {
    if (inSearchEvent_) {
        PauseRedraw();
    }
}

void ServersWindow::ResumeRedraw() {
    if (redrawPaused_) {
        redrawPaused_ = false;
        SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list_, nullptr, FALSE);
    }
}

void ServersWindow::ResumeRedrawWhenDue() {
    if (!timing_ || GetTickCount() - pausedAt_ >= kRedrawMs) {
        ResumeRedraw();
    }
}

void ServersWindow::StartTimer(std::uint32_t intervalMs) {
    timing_ = SetTimer(Handle(), kSearchTimer, intervalMs, nullptr) != 0;
}

void ServersWindow::StopTimer() {
    if (timing_) {
        KillTimer(Handle(), kSearchTimer);
        timing_ = false;
    }
    ResumeRedraw();  // the search has ended: every row shows
}

}  // namespace kestrova::win32

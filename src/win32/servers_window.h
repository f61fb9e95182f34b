// The modal dialog of servers, "LAN Servers", "Saved Servers" or "Recent
// Servers": a list view of the servers (with the presets' names first in
// "Saved Servers", the time of the last game last in "Recent Servers"), a status
// text, in "LAN Servers" the check box "Also ask every address of this
// network", the players' list view of the server chosen with its state above
// it, and the buttons OK, Refresh and Cancel. It raises servers::ServersDialogEvents,
// among them the search's timer and the arrival of its datagrams, all on the
// user-interface thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <functional>
#include <string>
#include <vector>

#include "servers/servers_dialog_view.h"
#include "win32_window.h"

namespace kestrova::win32 {

// A column of the servers' list: what it shows, its caption and width.
struct ServerColumn;

class ServersWindow : public Window, public servers::ServersDialogView {
public:
    // Posted to the dialog when a datagram reaches the search's socket.
    static constexpr UINT kSocketMessage = WM_APP + 1;

    ServersWindow(HINSTANCE instance, const Window& owner);
    ~ServersWindow() override;

    // Events are raised on `events` from now on; before, they are dropped.
    void Connect(servers::ServersDialogEvents& events) { events_ = &events; }

    void ShowModal(servers::ServersSource source) override;
    void Close() override;
    void InsertRow(int index, const servers::RowTexts& row) override;
    void SetRow(int index, const servers::RowTexts& row) override;
    void RemoveRow(int index) override;
    void ClearRows() override;
    int SelectedRow() const override;
    void SelectRow(int index) override;
    void SetStatus(const std::string& text) override;
    // HDF_SORTUP or HDF_SORTDOWN in the list header's format of that column.
    void ShowSortArrow(servers::Column column, bool falling) override;
    bool EveryAddressChecked() const override;
    void SetPlayerRows(const std::vector<servers::PlayerTexts>& rows) override;
    void SetPlayersStatus(const std::string& text) override;
    int SelectedPlayerRow() const override;
    void SelectPlayerRow(int index) override;
    // TrackPopupMenu at the place of the latest WM_CONTEXTMENU.
    std::optional<std::size_t> ShowShortcutMenu(const std::vector<platform::MenuItem>& items) override;
    void StartTimer(std::uint32_t intervalMs) override;
    void StopTimer() override;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void BuildControls(bool everyAddress);
    // `row`'s texts in the order of the list's columns.
    std::vector<std::string> Shown(const servers::RowTexts& row) const;
    // Raises the KeyDown events of a key pressed in the dialog; true when they took it.
    bool OnKeyDown(const MSG& message);
    // The shortcut menu asked for on a list: by a click at `clicked` (in the
    // list's client area), or from the keyboard.
    void OnContextMenu(HWND source, std::optional<POINT> clicked);
    // Sizes the servers' columns to their texts (see kWidestAddress).
    void FitColumns();
    void OnCommand(int id, int code);
    // The search's load, buttons, timer and socket messages: its new rows drawn together.
    void OnSearch(void (servers::ServersDialogEvents::*event)());
    void OnSearch(const std::function<void()>& raise);
    void OnNotify(const NMHDR& header, LPARAM lParam);
    void OnPlayerListNotify(const NMHDR& header, LPARAM lParam);
    // The list's drawing while a search adds rows (see kRedrawMs).
    void PauseRedraw();
    void PauseRedrawInSearchEvent();
    void ResumeRedraw();
    void ResumeRedrawWhenDue();

    HINSTANCE instance_;
    const Window& owner_;
    servers::ServersDialogEvents* events_ = nullptr;
    std::span<const ServerColumn> columns_;  // of the dialog shown
    int widerBy_ = 0;                        // than "LAN Servers", in twips
    HWND list_ = nullptr;
    HWND status_ = nullptr;
    HWND players_ = nullptr;
    HWND playersStatus_ = nullptr;
    POINT menuAt_{};  // where the shortcut menu opens, on the screen
    bool open_ = false;
    bool timing_ = false;
    bool redrawPaused_ = false;
    bool inSearchEvent_ = false;
    DWORD pausedAt_ = 0;
};

}  // namespace kestrova::win32

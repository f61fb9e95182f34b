// The dialog of servers as its logic sees it, and the events it raises: "LAN
// Servers", "Saved Servers" and "Recent Servers", one window with three
// sources of rows. Below the servers' list, the players' list of the server
// chosen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "servers/players_view.h"

namespace kestrova::servers {

// The list's columns, in their order; "Saved Servers" shows Preset first,
// before the others, "Recent Servers" shows LastPlayed last, "LAN Servers"
// neither.
enum class Column { Server, Map, Players, Password, Address, Ping, Preset, LastPlayed };
inline constexpr int kColumns = 8;

// Where the dialog's rows come from: the LAN search ("LAN Servers"), the
// Join presets ("Saved Servers") or the servers joined ("Recent Servers").
enum class ServersSource { Lan, Saved, Recent };

// One row's texts, a column each, in UTF-8.
using RowTexts = std::array<std::string, kColumns>;

class ServersDialogView : public PlayersView {
public:
    ~ServersDialogView() override = default;

    // Makes the dialog of `source`, titled and with the columns of its use,
    // the check box only in "LAN Servers", modal and centred on the main window, raises
    // ServersDialog_Load, and returns once the dialog has been closed and the
    // main window takes input again. The timer ends with the dialog.
    virtual void ShowModal(ServersSource source) = 0;
    // Closes the dialog; ShowModal returns.
    virtual void Close() = 0;

    virtual void InsertRow(int index, const RowTexts& row) = 0;
    virtual void SetRow(int index, const RowTexts& row) = 0;
    virtual void RemoveRow(int index) = 0;
    virtual void ClearRows() = 0;
    virtual int SelectedRow() const = 0;  // -1: none
    virtual void SelectRow(int index) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    // The standard sort arrow in `column`'s header, up when rising, down when
    // falling, and none in the other headers. A new dialog shows none.
    virtual void ShowSortArrow(Column column, bool falling) = 0;
    // The check box "Also ask every address of this network", clear when the
    // dialog opens (and never ticked in "Saved Servers", which has none).
    virtual bool EveryAddressChecked() const = 0;
    // SearchTimer_Timer every `intervalMs` from now on, until StopTimer.
    virtual void StartTimer(std::uint32_t intervalMs) = 0;
    virtual void StopTimer() = 0;
};

class ServersDialogEvents {
public:
    virtual ~ServersDialogEvents() = default;

    virtual void ServersDialog_Load() = 0;
    // The close box and Esc, as Cancel.
    virtual void ServersDialog_Unload() = 0;
    virtual void OkButton_Click() = 0;  // the default button: Enter on a row
    virtual void RefreshButton_Click() = 0;
    virtual void CancelButton_Click() = 0;
    virtual void ServerList_DblClick() = 0;
    virtual void ServerList_ColumnClick(Column column) = 0;
    // The Delete key in the servers' list, or "Remove from List" of a row's
    // shortcut menu: in "Recent Servers", the chosen row goes from the list
    // and from the file (from neither when the file cannot be written).
    virtual void ServerList_Delete() = 0;
    // A row of the servers' list became selected, or none is: by the mouse,
    // the keyboard or the program.
    virtual void ServerList_SelectionChange() = 0;
    virtual void PlayerList_ColumnClick(PlayerColumn column) = 0;
    // A shortcut menu asked for on row `row` of a list (-1: on no row): by a
    // right click, or by Shift+F10 or the menu key on the selected row.
    virtual void ServerList_ContextMenu(int row) = 0;
    virtual void PlayerList_ContextMenu(int row) = 0;
    // A key pressed anywhere in the dialog, before the control with the focus
    // has it; `keyCode` set to 0 keeps it from that control. `shift` holds
    // the key::k*Mask of Shift, Ctrl and Alt held down.
    virtual void ServersDialog_KeyDown(std::int16_t& keyCode, std::int16_t shift) = 0;
    // A key pressed in a list, after ServersDialog_KeyDown let it through.
    virtual void ServerList_KeyDown(std::int16_t& keyCode, std::int16_t shift) = 0;
    virtual void PlayerList_KeyDown(std::int16_t& keyCode, std::int16_t shift) = 0;
    // The check box "Also ask every address of this network" ticked or cleared.
    virtual void EveryAddressBox_Click() = 0;
    virtual void SearchTimer_Timer() = 0;
    // A datagram has arrived at the search's socket or the players' query's.
    virtual void SearchSocket_DataArrival() = 0;
};

}  // namespace kestrova::servers

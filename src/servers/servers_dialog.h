// The dialog of servers of the Join Server menu, in three uses: "LAN
// Servers", the servers of the local network as they answer the search, whose
// chosen one's address and port go into the Join Server frame; "Saved
// Servers", the Join presets each asked whether it is up, whose chosen one is
// loaded as its item of the "Load" menu loads it; and "Recent Servers", the
// servers joined, asked as the saved ones are, whose chosen one's address and
// port go into the frame as in "LAN Servers". The rows sorted by a column;
// below them, the players of the server chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "servers/lan_search.h"
#include "servers/recent_servers.h"
#include "servers/servers_dialog_view.h"
#include "servers/saved_servers.h"
#include "servers/server_players.h"
#include "servers/servers_texts.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/local_clock.h"
#include "platform/network.h"
#include "platform/text_encoding.h"
#include "presets/preset_menus.h"
#include "window/main_controls.h"
#include "window/main_focus.h"

namespace kestrova::servers {

inline constexpr const char* kSearching = "Searching...";
inline constexpr const char* kNoServer = "No server answered. A server on another network is joined by its address.";
inline constexpr const char* kNoRecent = "No server joined yet. Join and Play adds each server you join.";
inline constexpr const char* kNoRecentAddress = "No recent server holds a server address.";
inline constexpr const char* kCopyAddress = "Copy Address";
inline constexpr const char* kRefreshServer = "Refresh This Server";
inline constexpr const char* kRemoveFromList = "Remove from List";

// "1 server found." or "N servers found."
std::string FoundText(std::size_t count);
// The dotted address and the port: "198.18.0.2:27015".
std::string AddressText(const Sender& sender);

class ServersDialog : public ServersDialogEvents {
public:
    // How often the search looks at the clock and its socket while it runs,
    // besides each datagram's arrival.
    static constexpr std::uint32_t kTimerMs = 10;

    // `encoding` turns the presets' ANSI texts into the rows' UTF-8.
    ServersDialog(ServersDialogView& view, platform::LanNetwork& network, platform::Clipboard& clipboard,
                  window::MainControls& controls, window::MainFocus& focus, presets::PresetMenus& presetMenus,
                  RecentServers& recentServers, platform::LocalClock& clock, platform::TextEncoding& encoding);

    // The menu item "Find LAN Servers...": the dialog, until it closes.
    void findlanmenu_Click();
    // The menu item "Saved Servers...": the dialog, until it closes.
    void savedmenu_Click();
    // The menu item "Recent Servers...": the dialog, until it closes.
    void recentmenu_Click();

    void ServersDialog_Load() override;
    void ServersDialog_Unload() override { view_.Close(); }
    void OkButton_Click() override;
    void RefreshButton_Click() override { StartSearch(); }
    void CancelButton_Click() override { view_.Close(); }
    void ServerList_DblClick() override { OkButton_Click(); }
    void ServerList_ColumnClick(Column column) override;
    void ServerList_Delete() override;
    void EveryAddressBox_Click() override { StartSearch(); }
    void ServerList_SelectionChange() override;
    void PlayerList_ColumnClick(PlayerColumn column) override { players_.PlayerList_ColumnClick(column); }
    // The row selected and its shortcut menu (RowMenu).
    void ServerList_ContextMenu(int row) override;
    void PlayerList_ContextMenu(int row) override { players_.PlayerList_ContextMenu(row); }
    // F5 refreshes, as "Refresh" does.
    void ServersDialog_KeyDown(std::int16_t& keyCode, std::int16_t shift) override;
    // Ctrl+C copies the chosen row's address, as "Copy Address" does.
    void ServerList_KeyDown(std::int16_t& keyCode, std::int16_t shift) override;
    void PlayerList_KeyDown(std::int16_t& keyCode, std::int16_t shift) override {
        players_.PlayerList_KeyDown(keyCode, shift);
    }
    // The chosen row's "Address" text on the clipboard, as the column shows it.
    void CopyAddressItem_Click();
    // Asks the chosen row's server again, alone, as the search asks each; the
    // other rows stay. A server of the network that no longer answers leaves
    // the list, as the search would not list it.
    void RefreshServerItem_Click();
    void SearchTimer_Timer() override { Poll(); }
    // Only the sockets that tell of arrivals are read: a message posted
    // before a flood turned theirs off waits for the timer (see ArrivalSwitch).
    void SearchSocket_DataArrival() override;

private:
    struct Row {
        // Who the row is: its server's address and port in "LAN Servers",
        // its preset's slot in "Saved Servers", its entry's place in the
        // file in "Recent Servers", whose first order it is.
        std::uint64_t key = 0;
        std::optional<Sender> server;  // where it is asked, when it holds an address
        std::optional<FoundServer> answer;
        RowTexts texts;
    };

    // An item of a row's shortcut menu and its handler.
    struct RowMenuItem {
        platform::MenuItem item;
        void (ServersDialog::*click)();
    };

    // The items of `row`'s shortcut menu in the dialog's use, in their order:
    // "Refresh This Server" greyed for a row without an address, and while
    // the dialog asks servers (a search or a refresh runs).
    std::vector<RowMenuItem> RowMenu(const Row& row) const;
    // The row chosen, or none.
    const Row* SelectedRow() const;
    // The dialog of `source`, until it closes; true when a row was chosen.
    bool ShowDialog(ServersSource source);
    // The chosen row's address and port into the Join fields, the focus by
    // whether its server wants a password.
    void FillJoinFields(const std::string& address, const std::string& port);
    void StartSearch();
    // The saved servers' search over the Join presets or the recent servers.
    void StartSavedSearch();
    bool Searching() const { return search_.Running() || saved_.Running() || refresh_.Running(); }
    // The players' query and the search of the dialog's rows, each unless told not to read.
    // Keeps the timer as they need it after.
    void Poll(bool players = true, bool search = true);
    void PollLan();
    void PollSaved();
    void PollRefresh();
    // "N servers found.", or that none answered.
    void ShowFound();
    void Show(Row row);
    // The row of the saved servers' row `index`.
    Row SavedRow(std::size_t index) const;
    // The recent servers as the saved servers' search asks them, each by its place.
    std::vector<presets::SavedServer> RecentAsPresets() const;
    // The players of the row selected, or none.
    void ChooseSelected();
    // The timer runs exactly while the search or the players' query needs
    // the clock: while either waits for its time, and whenever one of their
    // sockets' messages are off, whatever turned them off (see
    // ArrivalSwitch). Each event that may change either ends with it.
    void KeepTimer();
    // True when `a` comes before `b` in the order chosen.
    bool Before(const Row& a, const Row& b) const;

    ServersDialogView& view_;
    window::MainControls& controls_;
    window::MainFocus& focus_;
    presets::PresetMenus& presetMenus_;
    platform::Clipboard& clipboard_;
    platform::TextEncoding& encoding_;
    RecentServers& recentServers_;
    platform::LocalClock& clock_;
    ServersSource source_ = ServersSource::Lan;
    LanSearch search_;
    SavedServers saved_;
    SavedServerSearch refresh_;  // of a row of the network's
    std::uint64_t refreshed_ = 0;
    bool refreshAnswered_ = false;
    // The recent servers as read at the latest search, in the file's order;
    // an entry removed is left out of the file and of the rows.
    std::vector<RecentServer> recent_;
    std::vector<bool> removed_;
    std::vector<Row> rows_;             // in the list's order
    std::optional<Column> sortColumn_;  // none: the first order
    bool descending_ = false;
    std::optional<Row> chosen_;
    ServerPlayers players_;
    // The list's rows are being changed: its selection follows its row.
    bool updating_ = false;
    bool timerOn_ = false;
};

}  // namespace kestrova::servers

// The dialog "LAN Servers" of the Join Server menu: the servers of the local
// network as they answer the search, sorted by a column; the chosen one's
// address and port go into the Join Server frame. Below them, the players of
// the server chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lan/lan_search.h"
#include "lan/lan_servers_view.h"
#include "lan/server_players.h"
#include "platform/network.h"
#include "window/main_controls.h"
#include "window/main_focus.h"

namespace kestrova::lan {

inline constexpr const char* kSearching = "Searching...";
inline constexpr const char* kNoServer = "No server answered. A server on another network is joined by its address.";
inline constexpr const char* kNoSocket = "The network could not be searched.";

// "1 server found." or "N servers found."
std::string FoundText(std::size_t count);
// The dotted address and the port: "198.18.0.2:27015".
std::string AddressText(const Sender& sender);

class LanServers : public LanServersEvents {
public:
    // How often the search looks at the clock and its socket while it runs,
    // besides each datagram's arrival.
    static constexpr std::uint32_t kTimerMs = 10;

    LanServers(LanServersView& view, platform::LanNetwork& network, window::MainControls& controls,
               window::MainFocus& focus);

    // The menu item "Find LAN Servers...": the dialog, until it closes.
    void findlanmenu_Click();

    void LanServers_Load() override;
    void LanServers_Unload() override { view_.Close(); }
    void OkButton_Click() override;
    void RefreshButton_Click() override { StartSearch(); }
    void CancelButton_Click() override { view_.Close(); }
    void ServerList_DblClick() override { OkButton_Click(); }
    void ServerList_ColumnClick(Column column) override;
    void EveryAddressBox_Click() override { StartSearch(); }
    void ServerList_SelectionChange() override;
    void PlayerList_ColumnClick(PlayerColumn column) override { players_.PlayerList_ColumnClick(column); }
    void SearchTimer_Timer() override { Poll(); }
    void SearchSocket_DataArrival() override { Poll(); }

private:
    struct Row {
        Sender sender;
        query::ServerInfo info;
        std::uint32_t pingMs;
        RowTexts texts;
    };

    void StartSearch();
    void Poll();
    void Show(const FoundServer& server);
    // The players of the row selected, or none.
    void ChooseSelected();
    // The timer ends once neither the search nor the players' query needs it.
    void StopTimerWhenIdle();
    // True when `a` comes before `b` in the order chosen.
    bool Before(const Row& a, const Row& b) const;

    LanServersView& view_;
    window::MainControls& controls_;
    window::MainFocus& focus_;
    LanSearch search_;
    std::vector<Row> rows_;             // in the list's order
    std::optional<Column> sortColumn_;  // none: by ping, then by server name
    bool descending_ = false;
    std::optional<Row> chosen_;
    ServerPlayers players_;
    // The list's rows are being changed: its selection follows its row.
    bool updating_ = false;
};

}  // namespace kestrova::lan

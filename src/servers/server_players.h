// The players' list of a dialog of servers: the players of the server row
// chosen, asked when it becomes chosen, listed in the order of the list's
// headers, and the text that says how the asking stands. It takes the row's
// address and port and what the row says of its players, wherever the rows
// come from.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clipboard.h"
#include "servers/player_rows.h"
#include "servers/players_query.h"
#include "servers/players_view.h"

namespace kestrova::servers {

inline constexpr const char* kCopyName = "Copy Name";

// Whether a KeyDown is Ctrl+C, the copy of a list's chosen row.
bool CopyKey(std::int16_t keyCode, std::int16_t shift);

class ServerPlayers {
public:
    // Without an answer this long after the choice, the server did not list its players.
    static constexpr std::uint32_t kGiveUpMs = 1000;

    ServerPlayers(PlayersView& view, platform::LanNetwork& network, platform::Clipboard& clipboard);

    // The dialog opens: no server chosen, the order by default.
    void Open();
    // `server` is the row chosen now, whose info answer counts `players`.
    // The same server again changes nothing; a server of no players is not
    // asked.
    void Choose(const Sender& server, int players, std::uint32_t giveUpMs = kGiveUpMs);
    // No row is chosen.
    void Clear();
    // The row chosen has no server that answered: it lists no players.
    void NotListed();
    // What has arrived and the clock.
    void Poll();
    // Whether the query's socket tells of arrivals (see PlayersQuery).
    bool Notifying() const { return query_.Notifying(); }
    // The clock matters: the timer must tick.
    bool Waiting() const { return query_.Waiting(); }
    void PlayerList_ColumnClick(PlayerColumn column);
    // The row's shortcut menu, the row selected: "Copy Name".
    void PlayerList_ContextMenu(int row);
    // Ctrl+C copies the chosen player's name, as "Copy Name" does.
    void PlayerList_KeyDown(std::int16_t& keyCode, std::int16_t shift);
    // The chosen player's name on the clipboard, as the list shows it.
    void CopyNameItem_Click();
    // The dialog has closed: the query's socket ends.
    void Close() { query_.Stop(); }

private:
    void Show(const std::vector<query::Player>& players);
    void ShowRows();

    PlayersView& view_;
    platform::Clipboard& clipboard_;
    PlayersQuery query_;
    std::optional<Sender> chosen_;
    std::vector<PlayerRow> rows_;
    PlayersOrder order_;
};

}  // namespace kestrova::servers

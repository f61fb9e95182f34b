/*
 * Keeps the players of one chosen server and the text that says how the asking for them stands.
 * Choose stops the query before it, empties the list and asks anew; Poll then leads to Show when
 * players arrive, or to a changed status text. Rows reach the view through ShowRows.
 */
#include "servers/server_players.h"

#include <algorithm>

namespace kestrova::servers {

bool CopyKey(std::int16_t keyCode, std::int16_t shift) {
    return keyCode == platform::key::kC && shift == platform::key::kCtrlMask;
}

ServerPlayers::ServerPlayers(PlayersView& view, platform::LanNetwork& network, platform::Clipboard& clipboard)
    : view_(view), clipboard_(clipboard), query_(network) {}

void ServerPlayers::Open() {
    order_ = {};
    Clear();
}

void ServerPlayers::Choose(const Sender& server, int players, std::uint32_t giveUpMs) {
    // The dialog may choose the same row again after each poll, which must not restart a query
    // under way. chosen_ stays set even when Ask fails, until Clear or another choice.
    if (chosen_ == server) {
        return;
    }
    chosen_ = server;
    query_.Stop();
    rows_.clear();
    ShowRows();
    if (players == 0) {  // some servers do not answer at all when empty
        view_.SetPlayersStatus(kNobodyPlaying);
        return;
    }
    view_.SetPlayersStatus(query_.Ask(server, giveUpMs) ? kAskingPlayers : kPlayersNotListed);
}

void ServerPlayers::Clear() {
    chosen_.reset();
    query_.Stop();
    rows_.clear();
    ShowRows();
    view_.SetPlayersStatus(kChooseServer);
}

void ServerPlayers::NotListed() {
    // Clear also forgets the chosen server, so that it can be asked once its row has an answer.
    // The status set next replaces the one from Clear.
    Clear();
    view_.SetPlayersStatus(kPlayersNotListed);
}

void ServerPlayers::Poll() {
    query_.Poll([this](const std::vector<query::Player>& players) { Show(players); },
                [this] { view_.SetPlayersStatus(kPlayersNotListed); });
}

void ServerPlayers::PlayerList_ColumnClick(PlayerColumn column) {
    order_.Click(column);
    ShowRows();
}

void ServerPlayers::PlayerList_ContextMenu(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    if (view_.SelectedPlayerRow() != row) {
        view_.SelectPlayerRow(row);
    }
    if (view_.ShowShortcutMenu({{kCopyName}}) == 0u) {
        CopyNameItem_Click();
    }
}

void ServerPlayers::PlayerList_KeyDown(std::int16_t& keyCode, std::int16_t shift) {
    if (CopyKey(keyCode, shift)) {
        keyCode = 0;
        CopyNameItem_Click();
    }
}

void ServerPlayers::CopyNameItem_Click() {
    const int row = view_.SelectedPlayerRow();
    if (row >= 0 && row < static_cast<int>(rows_.size())) {
        (void)clipboard_.CopyText(
            rows_[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(PlayerColumn::Player)]);
    }
}

void ServerPlayers::Show(const std::vector<query::Player>& players) {
    rows_ = PlayerRows(players);
    ShowRows();
    view_.SetPlayersStatus(PlayersText(rows_.size()));
}

void ServerPlayers::ShowRows() {
    // Sorting rows_ itself keeps its indexes equal to the view's, on which CopyNameItem_Click
    // relies.
    order_.Sort(rows_);
    std::vector<PlayerTexts> texts(rows_.size());
    std::transform(rows_.begin(), rows_.end(), texts.begin(), [](const PlayerRow& row) { return row.texts; });
    view_.SetPlayerRows(texts);
}

}  // namespace kestrova::servers

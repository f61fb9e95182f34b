/*
 * Runs the modal list of servers that answer a LAN search and copies the chosen one's address and
 * port into the main window. Timer ticks and arriving datagrams both lead to Poll, which has the
 * search pass its answers to Show; Show puts each into rows_ at its sorted place and makes the
 * same change in the view. Row numbers from the view index rows_ directly, so both must keep the
 * same order. While polling or sorting changes rows, updating_ keeps selection events from being
 * taken for the user's choice.
 */
#include "lan/lan_servers.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "lan/shown_text.h"

namespace kestrova::lan {

namespace {

// Compares instead of subtracting, since an unsigned 10 - 20 would wrap to a large number.
int Compare(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Before indexes these texts by Column, so their order here must match the values of that enum.
RowTexts TextsOf(const FoundServer& server) {
    const query::ServerInfo& info = server.info;
    return {ShownText(info.name),
            ShownText(info.map),
            std::to_string(info.players) + "/" + std::to_string(info.maxPlayers),
            info.password ? "yes" : "",
            AddressText(server.sender),
            std::to_string(server.pingMs) + " ms"};
}

}  // namespace

std::string FoundText(std::size_t count) {
    return count == 1 ? "1 server found." : std::to_string(count) + " servers found.";
}

// The address is held in network order, so its bytes in memory are the dotted numbers from left to
// right.
std::string AddressText(const Sender& sender) {
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &sender.first, sizeof sender.first);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]) + ":" + std::to_string(sender.second);
}

LanServers::LanServers(LanServersView& view, platform::LanNetwork& network, window::MainControls& controls,
                       window::MainFocus& focus)
    : view_(view), controls_(controls), focus_(focus), search_(network), players_(view, network) {}

// The dialog's events run inside ShowModal. Unless Ok took a row, chosen_ is still empty
// afterwards and the Join Server fields keep what they held.
void LanServers::findlanmenu_Click() {
    chosen_.reset();
    rows_.clear();
    sortColumn_.reset();  // each opening starts in the first order; Refresh keeps the one chosen
    descending_ = false;
    view_.ShowModal();
    search_.Stop();  // however the dialog ended
    players_.Close();
    if (!chosen_) {
        return;
    }
    const std::string address = AddressText(chosen_->sender);
    const std::size_t colon = address.find(':');
    controls_.iptoconnect.SetText(address.substr(0, colon));
    controls_.ipport.SetText(address.substr(colon + 1));
    focus_.Focus(chosen_->info.password ? window::MainField::passwordjoin : window::MainField::Command6);
}

void LanServers::LanServers_Load() {
    players_.Open();
    StartSearch();
}

void LanServers::OkButton_Click() {
    const int selected = view_.SelectedRow();
    if (selected < 0 || selected >= static_cast<int>(rows_.size())) {
        return;
    }
    // A copy, so the choice does not depend on later changes to rows_.
    chosen_ = rows_[static_cast<std::size_t>(selected)];
    view_.Close();
}

void LanServers::StartSearch() {
    // Stopped before anything else, so that no timer is left running when no socket can be opened.
    view_.StopTimer();
    rows_.clear();
    view_.ClearRows();
    players_.Clear();
    if (!search_.Start(view_.EveryAddressChecked())) {
        view_.SetStatus(kNoSocket);
        return;
    }
    view_.SetStatus(kSearching);
    view_.StartTimer(kTimerMs);
    Poll();  // the first answers, before the window paints
}

void LanServers::Poll() {
    players_.Poll();
    // Ticks still come after the search has ended while the players' query waits for its answer.
    if (!search_.Running()) {
        StopTimerWhenIdle();
        return;
    }
    updating_ = true;
    search_.Poll([this](const FoundServer& server) { Show(server); });
    updating_ = false;
    if (!search_.Running()) {
        StopTimerWhenIdle();
        view_.SetStatus(rows_.empty() ? kNoServer : FoundText(rows_.size()));
    }
}

void LanServers::StopTimerWhenIdle() {
    if (!search_.Running() && !players_.Waiting()) {
        view_.StopTimer();
    }
}

void LanServers::ServerList_SelectionChange() {
    if (!updating_) {
        ChooseSelected();
    }
}

void LanServers::ChooseSelected() {
    const int selected = view_.SelectedRow();
    if (selected < 0 || selected >= static_cast<int>(rows_.size())) {
        players_.Clear();
        return;
    }
    const Row& row = rows_[static_cast<std::size_t>(selected)];
    players_.Choose(row.sender, row.info.players);
    // The timer may have stopped with the search, and the players' query needs it again.
    if (players_.Waiting()) {
        view_.StartTimer(kTimerMs);
    }
}

// A server that answers again replaces its row. With pings 10, 20 and 30, a new answer of 15 from
// the third erases index 2 and finds place 1, so the view removes row 2 and inserts row 1. Both
// indexes fit the view only in that order: the old one counts the old row, the new one does not.
void LanServers::Show(const FoundServer& server) {
    Row row{server.sender, server.info, server.pingMs, TextsOf(server)};
    const auto same = [&](const Row& r) { return r.sender == server.sender; };
    const auto old = std::find_if(rows_.begin(), rows_.end(), same);
    const bool known = old != rows_.end();
    const int oldIndex = known ? static_cast<int>(old - rows_.begin()) : -1;
    const bool wasSelected = known && view_.SelectedRow() == oldIndex;
    if (known) {
        rows_.erase(old);
    }
    const auto place =
        std::upper_bound(rows_.begin(), rows_.end(), row, [this](const Row& a, const Row& b) { return Before(a, b); });
    const int index = static_cast<int>(place - rows_.begin());
    rows_.insert(place, std::move(row));
    // Read from rows_, as the local row has been moved from.
    const RowTexts& texts = rows_[static_cast<std::size_t>(index)].texts;
    if (index == oldIndex) {
        view_.SetRow(index, texts);
        return;
    }
    if (known) {
        view_.RemoveRow(oldIndex);
    }
    view_.InsertRow(index, texts);
    if (wasSelected) {
        view_.SelectRow(index);
    }
}

void LanServers::ServerList_ColumnClick(Column column) {
    // Needs the previous sortColumn_, so it comes before the assignment: a new column starts
    // ascending, and further clicks on the same one alternate.
    descending_ = sortColumn_ == column && !descending_;
    sortColumn_ = column;
    view_.ShowSortArrow(column, descending_);
    const int selected = view_.SelectedRow();
    // The selection is remembered by sender, since sorting gives the row another index.
    const std::optional<Sender> kept = selected >= 0 && selected < static_cast<int>(rows_.size())
                                           ? std::optional<Sender>(rows_[static_cast<std::size_t>(selected)].sender)
                                           : std::nullopt;
    std::stable_sort(rows_.begin(), rows_.end(), [this](const Row& a, const Row& b) { return Before(a, b); });
    updating_ = true;
    view_.ClearRows();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        view_.InsertRow(static_cast<int>(i), rows_[i].texts);
        if (kept && rows_[i].sender == *kept) {
            view_.SelectRow(static_cast<int>(i));
        }
    }
    updating_ = false;
}

// Descending reverses the chosen column alone: two servers with 12 players and pings 20 and 35
// stay in that order either way. The final comparison by sender keeps rows of different servers
// from ever being equal, so the order does not depend on which answered first.
bool LanServers::Before(const Row& a, const Row& b) const {
    const auto column = [](const Row& r, Column c) -> const std::string& {
        return r.texts[static_cast<std::size_t>(c)];
    };
    if (sortColumn_) {
        int order = 0;
        switch (*sortColumn_) {
        case Column::Players:
            // Compared as numbers, because as text "12/16" would come before "9/16".
            order = Compare(static_cast<std::uint32_t>(a.info.players), static_cast<std::uint32_t>(b.info.players));
            break;
        case Column::Ping:
            order = Compare(a.pingMs, b.pingMs);
            break;
        default:
            order = CompareIgnoringCase(column(a, *sortColumn_), column(b, *sortColumn_));
            break;
        }
        if (order != 0) {
            return descending_ ? order > 0 : order < 0;
        }
    }
    // The order the list starts in, which also settles ties.
    if (const int ping = Compare(a.pingMs, b.pingMs); ping != 0) {
        return ping < 0;
    }
    if (const int name = CompareIgnoringCase(column(a, Column::Server), column(b, Column::Server)); name != 0) {
        return name < 0;
    }
    return a.sender < b.sender;
}

}  // namespace kestrova::lan

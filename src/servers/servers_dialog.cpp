/*
 * Runs the modal list of servers for three sources, the local network, the saved presets and the
 * recent servers, and fills the join fields from the row chosen. A menu handler calls ShowDialog,
 * which returns when the dialog has closed; meanwhile StartSearch and Poll bring in answers and
 * Show puts each at its sorted place. rows_ and the view's list hold the same rows at the same
 * indexes, so a change to one needs the same change to the other. While updating_ is set,
 * selection changes come from the code and not from the user, and are ignored. OkButton_Click
 * copies the selected row to chosen_, which the menu handler reads afterwards.
 */
#include "servers/servers_dialog.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "query/shown_text.h"

namespace kestrova::servers {

namespace {

// Compares instead of subtracting, since unsigned values wrap around: 20 - 50 would come out as a
// huge positive number.
int Compare(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

RowTexts TextsOf(const FoundServer& server) {
    const query::ServerInfo& info = server.info;
    return {query::ShownText(info.name),
            query::ShownText(info.map),
            std::to_string(info.players) + "/" + std::to_string(info.maxPlayers),
            info.password ? "yes" : "",
            AddressText(server.sender),
            PingText(server.pingMs),
            ""};
}

// A server's address and port as one key, in the order of the pair.
std::uint64_t KeyOf(const Sender& sender) { return std::uint64_t{sender.first} << 16 | sender.second; }

// The columns filled from a server's answer, by which rows without one sort last.
bool FromTheAnswer(Column column) {
    return column != Column::Preset && column != Column::Address && column != Column::LastPlayed;
}

}  // namespace

std::string FoundText(std::size_t count) {
    return count == 1 ? "1 server found." : std::to_string(count) + " servers found.";
}

// The address is in network byte order, so its bytes in memory are already in the order they are
// written, whatever the byte order of the machine. A shift would depend on it.
std::string AddressText(const Sender& sender) {
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &sender.first, sizeof sender.first);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]) + ":" + std::to_string(sender.second);
}

ServersDialog::ServersDialog(ServersDialogView& view, platform::LanNetwork& network, platform::Clipboard& clipboard,
                             window::MainControls& controls, window::MainFocus& focus,
                             presets::PresetMenus& presetMenus, RecentServers& recentServers,
                             platform::LocalClock& clock, platform::TextEncoding& encoding)
    : view_(view),
      controls_(controls),
      focus_(focus),
      presetMenus_(presetMenus),
      clipboard_(clipboard),
      encoding_(encoding),
      recentServers_(recentServers),
      clock_(clock),
      search_(network),
      saved_(network),
      refresh_(network),
      players_(view, network, clipboard) {}

void ServersDialog::findlanmenu_Click() {
    if (!ShowDialog(ServersSource::Lan)) {
        return;
    }
    // The answer needs no check here: PollLan and PollRefresh, which fill the list for this
    // source, build each row from an answer. The colon is the one AddressText writes before the
    // port.
    const std::string address = AddressText(chosen_->answer->sender);
    const std::size_t colon = address.find(':');
    FillJoinFields(address.substr(0, colon), address.substr(colon + 1));
}

void ServersDialog::recentmenu_Click() {
    if (!ShowDialog(ServersSource::Recent)) {
        return;
    }
    // For this source a row's key is its index in recent_. Removing a row from the list leaves
    // recent_ as it was read, so the index still fits.
    const RecentServer& entry = recent_[static_cast<std::size_t>(chosen_->key)];
    FillJoinFields(entry.address, entry.port);
}

void ServersDialog::FillJoinFields(const std::string& address, const std::string& port) {
    controls_.iptoconnect.SetText(address);
    controls_.ipport.SetText(port);
    const bool passwordWanted = chosen_->answer && chosen_->answer->info.password;
    focus_.Focus(passwordWanted ? window::MainField::passwordjoin : window::MainField::Command6);
}

void ServersDialog::savedmenu_Click() {
    if (!ShowDialog(ServersSource::Saved)) {
        return;
    }
    // For this source the key is the preset's slot. The preset is loaded first because it may fill
    // the password field: the focus goes there only if a password is wanted and the field is still
    // empty.
    presetMenus_.loadjoin_Click(static_cast<std::int16_t>(chosen_->key));
    const bool passwordWanted = chosen_->answer && chosen_->answer->info.password;
    focus_.Focus(passwordWanted && controls_.passwordjoin.Text().empty() ? window::MainField::passwordjoin
                                                                         : window::MainField::Command6);
}

// Returns true only if OkButton_Click chose a row. All that an earlier opening left behind is
// reset before ShowModal, because the search starts while that call runs and reads source_ and the
// sort order.
bool ServersDialog::ShowDialog(ServersSource source) {
    source_ = source;
    chosen_.reset();
    rows_.clear();
    sortColumn_.reset();  // each opening starts in the first order; Refresh keeps the one chosen
    descending_ = false;
    view_.ShowModal(source);
    // Left true, this would make KeepTimer believe at the next opening that the timer already
    // runs, and it would not start it.
    timerOn_ = false;  // the timer ends with the dialog
    search_.Stop();    // however the dialog ended
    saved_.Stop();
    refresh_.Stop();
    players_.Close();
    return chosen_.has_value();
}

void ServersDialog::ServersDialog_Load() {
    players_.Open();
    StartSearch();
}

void ServersDialog::OkButton_Click() {
    const int selected = view_.SelectedRow();
    if (selected < 0 || selected >= static_cast<int>(rows_.size())) {
        return;
    }
    // A copy, not an index or a pointer: it stays valid whatever happens to rows_ until the menu
    // handler has read it.
    chosen_ = rows_[static_cast<std::size_t>(selected)];
    view_.Close();
}

void ServersDialog::StartSearch() {
    // While refresh_ runs, Poll serves it in place of search_, so a new search of the network
    // would go unread until the refresh ended.
    refresh_.Stop();
    rows_.clear();
    view_.ClearRows();
    players_.Clear();
    if (source_ != ServersSource::Lan) {
        StartSavedSearch();
    } else if (search_.Start(view_.EveryAddressChecked())) {
        view_.SetStatus(kSearching);
        Poll();  // the first answers, before the window paints
    } else {
        view_.SetStatus(kNoSocket);
    }
    KeepTimer();
}

void ServersDialog::StartSavedSearch() {
    const bool recent = source_ == ServersSource::Recent;
    recent_ = recent ? recentServers_.Read() : std::vector<RecentServer>{};
    // Runs parallel to recent_, one mark for each entry. An entry removed by the user is only
    // marked, because the indexes of recent_ serve as row keys and as the indexes that saved_
    // reports.
    removed_.assign(recent_.size(), false);
    const auto laidOut = [this] {
        updating_ = true;
        for (std::size_t index = 0; index < saved_.Rows().size(); ++index) {
            Show(SavedRow(index));
        }
        updating_ = false;
    };
    // Recent servers are given the form of presets so that one search serves both sources; only
    // the texts for having nothing to ask differ.
    saved_.Start(recent ? RecentAsPresets() : presetMenus_.SavedServers(), laidOut,
                 recent ? NothingToAskTexts{kNoRecent, kNoRecentAddress} : NothingToAskTexts{});
    view_.SetStatus(saved_.Status());
    if (saved_.Running()) {
        Poll();
    }
}

// Polls only the parts whose sockets tell of arrivals at this moment; a message posted before they
// stopped is no reason to read. Both flags are taken before Poll begins, so polling the players
// does not alter the choice for the search.
void ServersDialog::SearchSocket_DataArrival() {
    const bool search = source_ != ServersSource::Lan ? saved_.Notifying()
                        : refresh_.Running()          ? refresh_.Notifying()
                                                      : search_.Notifying();
    Poll(players_.Notifying(), search);
}

void ServersDialog::Poll(bool players, bool search) {
    if (players) {
        players_.Poll();
    }
    if (search && source_ != ServersSource::Lan) {
        PollSaved();
    } else if (search && refresh_.Running()) {
        PollRefresh();
    } else if (search) {
        PollLan();
    }
    // Comes last, since the polls above can end a search or start a query for players, and either
    // may change whether the timer is needed.
    KeepTimer();
}

void ServersDialog::PollLan() {
    if (!search_.Running()) {
        return;
    }
    // Show may remove the selected row and insert it elsewhere. Without the flag, a selection
    // change reported in between would find no row selected and clear the players' list.
    updating_ = true;
    search_.Poll([this](const FoundServer& server) {
        Show({KeyOf(server.sender), server.sender, server, TextsOf(server)});
    });
    updating_ = false;
    // Reached with the search ended only in the poll that ended it, as the check at the top stops
    // later ones, so the final text is set once for each search.
    if (!search_.Running()) {
        ShowFound();
    }
}

void ServersDialog::PollRefresh() {
    updating_ = true;
    refresh_.Poll([this](const FoundServer& server) {
        refreshAnswered_ = true;
        Show({KeyOf(server.sender), server.sender, server, TextsOf(server)});
    });
    updating_ = false;
    if (refresh_.Running()) {
        return;
    }
    // Only a finished refresh decides the row's fate: a server that gave no answer in all that
    // time leaves the list. The row is found by its key, as its index may have changed since the
    // refresh began.
    const auto gone = std::find_if(rows_.begin(), rows_.end(), [this](const Row& r) { return r.key == refreshed_; });
    if (!refreshAnswered_ && gone != rows_.end()) {
        const int index = static_cast<int>(gone - rows_.begin());
        rows_.erase(gone);
        view_.RemoveRow(index);
        ChooseSelected();  // a list drops the selection of a row it removes without a word
    }
    ShowFound();
}

void ServersDialog::ShowFound() { view_.SetStatus(rows_.empty() ? kNoServer : FoundText(rows_.size())); }

void ServersDialog::PollSaved() {
    if (!saved_.Running()) {
        return;
    }
    bool changed = false;
    updating_ = true;
    saved_.Poll([&](std::size_t index) {
        // saved_ still asks the entries removed from the list and may report an answer from one.
        // Show would find no row with that key and insert it again.
        if (source_ == ServersSource::Recent && removed_[index]) {
            return;
        }
        Show(SavedRow(index));
        changed = true;
    });
    updating_ = false;
    if (changed) {
        ChooseSelected();  // a row chosen while it was asked may have answered
    }
    if (!saved_.Running()) {
        view_.SetStatus(saved_.Status());
    }
}

// Builds a row in layers: first the texts of the answer, if there is one, then the stored address
// and the saved row's ping over them, then the columns of the source. A row without an answer thus
// still shows its address.
ServersDialog::Row ServersDialog::SavedRow(std::size_t index) const {
    const SavedServerRow& saved = saved_.Rows()[index];
    Row row{static_cast<std::uint64_t>(saved.preset.slot), saved.server, saved.answer, {}};
    if (saved.answer) {
        row.texts = TextsOf(*saved.answer);
    }
    row.texts[static_cast<std::size_t>(Column::Address)] = encoding_.AnsiToUtf8(StoredAddressText(saved.preset));
    row.texts[static_cast<std::size_t>(Column::Ping)] = PingText(saved);
    if (source_ != ServersSource::Recent) {
        // A preset's texts are ANSI, as the Load menu shows them.
        row.texts[static_cast<std::size_t>(Column::Preset)] = encoding_.AnsiToUtf8(saved.preset.name);
        return row;
    }
    const RecentServer& entry = recent_[index];
    // A server that has not answered goes by the name stored with the entry; an answer brings the
    // current name.
    if (!saved.answer) {
        row.texts[static_cast<std::size_t>(Column::Server)] = query::ShownText(entry.name);
    }
    const auto played = PlayedTime(entry.played);
    // A time that cannot be read is shown as it is stored.
    row.texts[static_cast<std::size_t>(Column::LastPlayed)] = played ? clock_.DateAndTimeText(*played) : entry.played;
    return row;
}

std::vector<presets::SavedServer> ServersDialog::RecentAsPresets() const {
    std::vector<presets::SavedServer> servers;
    for (std::size_t index = 0; index < recent_.size(); ++index) {
        const RecentServer& entry = recent_[index];
        // The index takes the place of the slot, and SavedRow makes the slot the row's key. That
        // is how a row leads back to its entry in recent_.
        servers.push_back({static_cast<int>(index), entry.name, entry.address, entry.port});
    }
    return servers;
}

void ServersDialog::KeepTimer() {
    const bool needed = Searching() || players_.Waiting();
    if (needed == timerOn_) {
        return;  // started again, a running timer would put its next tick off
    }
    timerOn_ = needed;
    if (needed) {
        view_.StartTimer(kTimerMs);
    } else {
        view_.StopTimer();
    }
}

void ServersDialog::ServerList_SelectionChange() {
    if (!updating_) {
        ChooseSelected();
        KeepTimer();
    }
}

// Brings the players' list in line with the selection: empty without a row, "not listed" for a row
// without an answer, else asked. Calling it again for the same answered server does no harm, as
// Choose ignores a repeat.
void ServersDialog::ChooseSelected() {
    const int selected = view_.SelectedRow();
    if (selected < 0 || selected >= static_cast<int>(rows_.size())) {
        players_.Clear();
        return;
    }
    const Row& row = rows_[static_cast<std::size_t>(selected)];
    if (!row.answer) {
        players_.NotListed();
        return;
    }
    // Servers on the Internet are farther away than those of the local network.
    const std::uint32_t giveUpMs = source_ != ServersSource::Lan
                                       ? std::max(ServerPlayers::kGiveUpMs, 3 * row.answer->pingMs)
                                       : ServerPlayers::kGiveUpMs;
    // Three times the ping counts only where it exceeds the usual 1000 ms: a ping of 400 ms gives
    // 1200 ms, while one of 200 ms gives 600 and so stays at 1000.
    players_.Choose(row.answer->sender, row.answer->info.players, giveUpMs);
}

// Inserts a row, or replaces the one with the same key and moves it to where it now belongs. With
// rows A, B, C, D, a B that now sorts after C is taken out at 1, finds its place at 2 among A, C,
// D, and the view repeats both steps. Callers set updating_ around it.
void ServersDialog::Show(Row row) {
    const auto old = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.key == row.key; });
    const bool known = old != rows_.end();
    const int oldIndex = known ? static_cast<int>(old - rows_.begin()) : -1;
    const bool wasSelected = known && view_.SelectedRow() == oldIndex;
    if (known) {
        rows_.erase(old);
    }
    // The search by halves needs rows_ sorted by Before, so any change of the order must sort all
    // rows again, as ServerList_ColumnClick does. The old row is erased first, so that its
    // outdated values do not disturb the search.
    const auto place =
        std::upper_bound(rows_.begin(), rows_.end(), row, [this](const Row& a, const Row& b) { return Before(a, b); });
    // Taken before the insertion, which may invalidate the iterator.
    const int index = static_cast<int>(place - rows_.begin());
    rows_.insert(place, std::move(row));
    const RowTexts& texts = rows_[static_cast<std::size_t>(index)].texts;
    // The place is the same, so the texts are replaced without removing the row, and a selection
    // on it needs no restoring.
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

void ServersDialog::ServerList_Delete() {
    const int selected = view_.SelectedRow();
    if (source_ != ServersSource::Recent || selected < 0 || selected >= static_cast<int>(rows_.size())) {
        return;
    }
    const auto entry = static_cast<std::size_t>(rows_[static_cast<std::size_t>(selected)].key);
    removed_[entry] = true;
    // Built from recent_ as it was read, without any entry marked since the search started, so
    // earlier removals stay in effect. The row leaves the list only after the write has succeeded.
    std::vector<RecentServer> kept;
    for (std::size_t index = 0; index < recent_.size(); ++index) {
        if (!removed_[index]) {
            kept.push_back(recent_[index]);
        }
    }
    if (!recentServers_.Write(kept)) {
        removed_[entry] = false;  // the list goes on showing what the file holds
        return;
    }
    rows_.erase(rows_.begin() + selected);
    updating_ = true;
    view_.RemoveRow(selected);
    // Reset before the next row is selected, so that this selection counts as a choice and its
    // players are asked. With three rows, removing index 2 selects min(2, 1) = 1; removing index 0
    // selects the new row 0.
    updating_ = false;
    if (rows_.empty()) {
        players_.Clear();
        return;
    }
    // The next row, or the one before when the last went.
    view_.SelectRow(std::min(selected, static_cast<int>(rows_.size()) - 1));
}

// A click on the column already sorted by turns the direction round; another column starts
// ascending, except the time last played, which starts descending. The old sortColumn_ is needed
// for this, so it is replaced only afterwards.
void ServersDialog::ServerList_ColumnClick(Column column) {
    // The latest game first: a history is read from its end.
    descending_ = sortColumn_ == column ? !descending_ : column == Column::LastPlayed;
    sortColumn_ = column;
    view_.ShowSortArrow(column, descending_);
    const int selected = view_.SelectedRow();
    // The selection is remembered by key, since the sort changes the indexes, and is set again as
    // the rows are filled in.
    const std::optional<std::uint64_t> kept =
        selected >= 0 && selected < static_cast<int>(rows_.size())
            ? std::optional<std::uint64_t>(rows_[static_cast<std::size_t>(selected)].key)
            : std::nullopt;
    std::stable_sort(rows_.begin(), rows_.end(), [this](const Row& a, const Row& b) { return Before(a, b); });
    updating_ = true;
    view_.ClearRows();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        view_.InsertRow(static_cast<int>(i), rows_[i].texts);
        if (kept && rows_[i].key == *kept) {
            view_.SelectRow(static_cast<int>(i));
        }
    }
    updating_ = false;
}

// The pointer goes into rows_ and is good only until a row is inserted or erased.
const ServersDialog::Row* ServersDialog::SelectedRow() const {
    const int selected = view_.SelectedRow();
    return selected >= 0 && selected < static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(selected)]
                                                                      : nullptr;
}

// Each item stands beside its handler, so the index the menu returns picks the right one even
// though the items differ by source.
std::vector<ServersDialog::RowMenuItem> ServersDialog::RowMenu(const Row& row) const {
    std::vector<RowMenuItem> items{
        {{kCopyAddress}, &ServersDialog::CopyAddressItem_Click},
        {{kRefreshServer, row.server.has_value() && !Searching()}, &ServersDialog::RefreshServerItem_Click}};
    if (source_ == ServersSource::Recent) {
        items.push_back({{kRemoveFromList}, &ServersDialog::ServerList_Delete});
    }
    return items;
}

void ServersDialog::ServerList_ContextMenu(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    // The handlers act on the view's selected row, not on the row clicked, so the two must agree
    // before the menu opens.
    if (view_.SelectedRow() != row) {
        view_.SelectRow(row);
    }
    const std::vector<RowMenuItem> menu = RowMenu(rows_[static_cast<std::size_t>(row)]);
    std::vector<platform::MenuItem> items(menu.size());
    std::transform(menu.begin(), menu.end(), items.begin(), [](const RowMenuItem& entry) { return entry.item; });
    const std::optional<std::size_t> chosen = view_.ShowShortcutMenu(items);
    if (chosen && *chosen < menu.size() && menu[*chosen].item.enabled) {
        (this->*menu[*chosen].click)();
    }
}

void ServersDialog::ServersDialog_KeyDown(std::int16_t& keyCode, std::int16_t shift) {
    if (keyCode == platform::key::kF5 && shift == 0) {
        keyCode = 0;
        RefreshButton_Click();
    }
}

void ServersDialog::ServerList_KeyDown(std::int16_t& keyCode, std::int16_t shift) {
    if (CopyKey(keyCode, shift)) {
        keyCode = 0;
        // Delete is taken only in the list of recent servers; for the other sources keyCode is
        // left as it came.
        CopyAddressItem_Click();
    } else if (keyCode == platform::key::kDelete && shift == 0 && source_ == ServersSource::Recent) {
        keyCode = 0;
        ServerList_Delete();
    }
}

void ServersDialog::CopyAddressItem_Click() {
    if (const Row* row = SelectedRow()) {
        (void)clipboard_.CopyText(row->texts[static_cast<std::size_t>(Column::Address)]);
    }
}

void ServersDialog::RefreshServerItem_Click() {
    const Row* row = SelectedRow();
    if (row == nullptr || !row->server || Searching()) {
        return;  // greyed in its menu
    }
    // Copied out because Show, called during the refresh, erases and inserts rows, after which the
    // pointer no longer serves.
    const Sender server = *row->server;
    if (source_ != ServersSource::Lan) {
        updating_ = true;
        saved_.Refresh(server, [this](std::size_t index) { Show(SavedRow(index)); });
        updating_ = false;
        view_.SetStatus(saved_.Status());
    } else {
        // Both are set before the start, because PollRefresh uses them at the end to decide
        // whether the row stays.
        refreshed_ = row->key;
        refreshAnswered_ = false;
        if (!refresh_.Start({server})) {
            view_.SetStatus(kNoSocket);
            return;
        }
        view_.SetStatus(AskingText(1));
    }
    if (Searching()) {
        Poll();  // the answers of the first few milliseconds, before the window paints
    }
}

// The one order used for both inserting and sorting. The clicked column decides first, if there is
// one; ties fall through to the starting order, which descending_ does not reverse.
bool ServersDialog::Before(const Row& a, const Row& b) const {
    const auto column = [](const Row& r, Column c) -> const std::string& {
        return r.texts[static_cast<std::size_t>(c)];
    };
    if (sortColumn_) {
        // Decided before descending_ is looked at, so rows without an answer stay at the end
        // whichever way the arrow points. Two such rows are compared by their texts, or count as
        // equal by players and ping.
        if (FromTheAnswer(*sortColumn_) && a.answer.has_value() != b.answer.has_value()) {
            return a.answer.has_value();  // in either direction
        }
        int order = 0;
        switch (*sortColumn_) {
        case Column::Players:
            order = a.answer && b.answer ? Compare(static_cast<std::uint32_t>(a.answer->info.players),
                                                   static_cast<std::uint32_t>(b.answer->info.players))
                                         : 0;
            break;
        case Column::Ping:
            order = a.answer && b.answer ? Compare(a.answer->pingMs, b.answer->pingMs) : 0;
            break;
        case Column::LastPlayed: {
            // A time that cannot be read counts as the oldest.
            const auto played = [this](const Row& r) {
                return PlayedTime(recent_[static_cast<std::size_t>(r.key)].played);
            };
            const auto earlier = played(a);
            const auto later = played(b);
            // An empty optional is less than any time, which is what places unreadable times first
            // when ascending.
            order = earlier < later ? -1 : (later < earlier ? 1 : 0);
            break;
        }
        default:
            order = query::CompareIgnoringCase(column(a, *sortColumn_), column(b, *sortColumn_));
            break;
        }
        if (order != 0) {
            return descending_ ? order > 0 : order < 0;
        }
    }
    // The order the list starts in, which also settles ties: the menu's for
    // the saved servers, by ping and then by name for those of the network.
    if (source_ == ServersSource::Lan) {
        if (const int ping = Compare(a.answer->pingMs, b.answer->pingMs); ping != 0) {
            return ping < 0;
        }
        if (const int name = query::CompareIgnoringCase(column(a, Column::Server), column(b, Column::Server));
            name != 0) {
            return name < 0;
        }
    }
    // Keys differ between rows, so no two rows are equal and a row's place does not depend on the
    // order in which answers arrive. For saved and recent servers this gives the order of slots or
    // of entries.
    return a.key < b.key;
}

}  // namespace kestrova::servers

/*
 * Lays out stored servers as rows and fills them from one shared search. Start notes in rowsOf_
 * which rows belong to each distinct server; Poll spreads an answer over those rows and, when the
 * search ends, marks the unanswered ones. Poll has to be called until Running is false, or rows
 * stay at asking.
 */
#include "servers/saved_servers.h"

#include <utility>

#include "servers/servers_texts.h"

namespace kestrova::servers {

std::string AskingText(std::size_t asked) {
    return asked == 1 ? "Asking 1 server..." : "Asking " + std::to_string(asked) + " servers...";
}

std::string AnsweredText(std::size_t answered, std::size_t asked) {
    return std::to_string(answered) + " of " + std::to_string(asked) + (asked == 1 ? " server" : " servers") +
           " answered.";
}

std::string StoredAddressText(const presets::SavedServer& preset) {
    const std::string address = presets::WithoutMarker(preset.address);
    const std::string port = presets::WithoutMarker(preset.port);
    return port.empty() ? address : address + ":" + port;
}

bool SavedServerSearch::Start(std::vector<Sender> servers) {
    Stop();
    // Both members are filled before Begin because SendRound and Counts read them. asked_ is built
    // from servers_, as the parameter has been moved from.
    servers_ = std::move(servers);
    asked_ = std::set<Sender>(servers_.begin(), servers_.end());
    return Begin(network_.OpenSocket());
}

void SavedServerSearch::SendRound(bool second) {
    for (const Sender& server : servers_) {
        if (!second || !Listed(server)) {
            Queue(server);
        }
    }
}

std::string PingText(const SavedServerRow& row) {
    switch (row.state) {
    case SavedServerRow::State::Answered:
        // The answer is there in this state: Poll sets the two together and Refresh clears them
        // together.
        return PingText(row.answer->pingMs);
    case SavedServerRow::State::NoAnswer:
        return kNoAnswer;
    case SavedServerRow::State::NotAnAddress:
        return kNotAnAddress;
    case SavedServerRow::State::NotAsked:
        return kNotAsked;
    case SavedServerRow::State::Asking:
        break;
    }
    return {};
}

void SavedServers::Start(std::vector<presets::SavedServer> presets, const std::function<void()>& laidOut,
                         NothingToAskTexts texts) {
    // Stopped before the rows are cleared, so that no search runs for servers that rowsOf_ no
    // longer holds.
    search_.Stop();
    texts_ = texts;
    rows_.clear();
    rowsOf_.clear();
    answered_.clear();
    noSocket_ = false;
    std::vector<Sender> servers;
    for (presets::SavedServer& preset : presets) {
        SavedServerRow row;
        row.preset = std::move(preset);
        row.server = ServerAddress(row.preset.address, row.preset.port);
        if (row.server) {
            // Taken before rowsOf_ gains the entry below. The limit counts distinct servers, not
            // rows: when it is reached, a preset that repeats a listed server still shares its
            // query, while a new server becomes NotAsked.
            const bool known = rowsOf_.contains(*row.server);
            if (known || servers.size() < ServerAsking::kMostServers) {
                row.state = SavedServerRow::State::Asking;
                rowsOf_[*row.server].push_back(rows_.size());
                if (!known) {
                    servers.push_back(*row.server);
                }
            } else {
                row.state = SavedServerRow::State::NotAsked;
            }
        }
        rows_.push_back(std::move(row));
    }
    if (laidOut) {
        laidOut();
    }
    if (!servers.empty()) {
        // Counted before the list is moved into the search.
        asking_ = servers.size();
        noSocket_ = !search_.Start(std::move(servers));
    }
}

void SavedServers::Refresh(const Sender& server, const std::function<void(std::size_t row)>& changed) {
    // Creates the entry for a server that was not asked before, which also raises the total in the
    // status: after 8 of 10, an answer from such a server gives 9 of 11.
    std::vector<std::size_t>& rows = rowsOf_[server];
    rows.clear();
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (rows_[index].server == server) {
            rows_[index].state = SavedServerRow::State::Asking;
            rows_[index].answer.reset();
            rows.push_back(index);
            changed(index);
        }
    }
    // The server counts as unanswered until it answers again, so the total answered does not count
    // it from the earlier round.
    answered_.erase(server);
    asking_ = 1;
    noSocket_ = !search_.Start({server});
}

void SavedServers::Poll(const std::function<void(std::size_t row)>& changed) {
    if (!search_.Running()) {
        return;
    }
    search_.Poll([&](const FoundServer& server) {
        answered_.insert(server.sender);
        // at() relies on each server of the search having an entry, which Start and Refresh add
        // before they start it.
        for (const std::size_t index : rowsOf_.at(server.sender)) {
            rows_[index].state = SavedServerRow::State::Answered;
            rows_[index].answer = server;
            changed(index);
        }
    });
    if (search_.Running()) {
        return;
    }
    // Reached only in the Poll during which the search ended, since later calls return at the top.
    // Rows not asked or without an address keep their state.
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (rows_[index].state == SavedServerRow::State::Asking) {
            rows_[index].state = SavedServerRow::State::NoAnswer;
            changed(index);
        }
    }
}

std::string SavedServers::Status() const {
    // The order matters: without rows rowsOf_ is empty too, and without a socket the last line
    // would report 0 servers answered.
    if (rows_.empty()) {
        return texts_.noEntry;
    }
    if (rowsOf_.empty()) {
        return texts_.noAddress;
    }
    if (noSocket_) {
        return kNoSocket;
    }
    return search_.Running() ? AskingText(asking_) : AnsweredText(answered_.size(), rowsOf_.size());
}

}  // namespace kestrova::servers

// The saved servers: the Join presets as the "Load" menu of "Join Server"
// lists them, each asked, unicast only, whether it is up. The rows of the
// dialog's second use, beside those of the LAN search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "servers/server_address.h"
#include "servers/server_asking.h"
#include "platform/network.h"
#include "presets/preset_menus.h"

namespace kestrova::servers {

inline constexpr const char* kNoAddress = "No saved preset holds a server address.";
inline constexpr const char* kNoPreset = "No server is saved. Join Server, Save... saves the one you join.";
inline constexpr const char* kNotAnAddress = "not an address";
inline constexpr const char* kNotAsked = "not asked";
inline constexpr const char* kNoAnswer = "no answer";

// "Asking 1 server..." or "Asking N servers...".
std::string AskingText(std::size_t asked);
// "N of M servers answered.", or "1 of 1 server answered." when one is asked.
std::string AnsweredText(std::size_t answered, std::size_t asked);

// The "Address" column: "address:port" as stored, the address alone when the
// port is empty; a key the preset lacks is an empty text.
std::string StoredAddressText(const presets::SavedServer& preset);

// The query sent to each of a list of servers from a socket without
// broadcast permission: to all at 0 ms, again at kSecondRoundMs to those that
// have not answered; only their answers are read.
class SavedServerSearch : public ServerAsking {
public:
    explicit SavedServerSearch(platform::LanNetwork& network) : ServerAsking(network) {}

    // Opens the socket and asks `servers` (distinct, at most kMostServers);
    // false when no socket can be opened. A search that runs is ended first.
    bool Start(std::vector<Sender> servers);

private:
    void SendRound(bool second) override;
    bool Counts(const Sender& sender) const override { return asked_.contains(sender); }

    std::vector<Sender> servers_;
    std::set<Sender> asked_;
};

// One preset's row and how its asking stands.
struct SavedServerRow {
    enum class State { NotAnAddress, NotAsked, Asking, Answered, NoAnswer };

    presets::SavedServer preset;
    State state = State::NotAnAddress;
    std::optional<Sender> server;       // its address and port, when they are one
    std::optional<FoundServer> answer;  // the latest, once answered
};

// The "Ping" column: "N ms" once answered, "no answer", "not an address",
// "not asked", or nothing while asking.
std::string PingText(const SavedServerRow& row);

// The status texts of a list of stored servers that asks none: without any
// entry, and with entries none of which holds a server address.
struct NothingToAskTexts {
    const char* noEntry = kNoPreset;
    const char* noAddress = kNoAddress;
};

// The rows of the saved servers and the search that fills them: presets with
// the same address and port share one query and its answer. The recent
// servers are asked by the same rows, each entry as a preset of its own.
class SavedServers {
public:
    explicit SavedServers(platform::LanNetwork& network) : search_(network) {}

    // Lays out one row for each preset, in order, calls `laidOut` (so that
    // the rows can show before the pings' clock runs), and starts asking the
    // first kMostServers distinct servers among them; a search that runs is
    // ended first. Opens no socket when there is nothing to ask; Status then
    // says so with `texts`.
    void Start(std::vector<presets::SavedServer> presets, const std::function<void()>& laidOut = {},
               NothingToAskTexts texts = {});
    // Reads what has arrived (as SavedServerSearch::Poll) and calls `changed`
    // with the index of each row that an answer or the search's end changed.
    void Poll(const std::function<void(std::size_t row)>& changed);
    // Asks `server` again, alone, as Start asks each (nothing else may run),
    // its rows back to asking (a row not asked before among them) and
    // `changed` called with each; the other rows stay as they are.
    void Refresh(const Sender& server, const std::function<void(std::size_t row)>& changed);
    bool Running() const { return search_.Running(); }
    // Whether its sockets tell of arrivals (see ServerAsking::Notifying).
    bool Notifying() const { return search_.Notifying(); }
    void Stop() { search_.Stop(); }

    const std::vector<SavedServerRow>& Rows() const { return rows_; }
    // The status text as the asking stands.
    std::string Status() const;

private:
    SavedServerSearch search_;
    std::vector<SavedServerRow> rows_;
    std::map<Sender, std::vector<std::size_t>> rowsOf_;  // of each server asked
    std::set<Sender> answered_;
    std::size_t asking_ = 0;  // the servers the search runs for
    bool noSocket_ = false;
    NothingToAskTexts texts_;
};

}  // namespace kestrova::servers

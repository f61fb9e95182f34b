// The search of the local network for game servers: the server query sent
// to the broadcast addresses in two rounds, challenges answered, and the info
// answers that come back, each by the address and port it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/network.h"
#include "query/server_query.h"

namespace kestrova::lan {

// A server by the address (network byte order) and port its answer came from.
using Sender = std::pair<std::uint32_t, std::uint16_t>;

struct FoundServer {
    Sender sender;
    query::ServerInfo info;
    std::uint32_t pingMs = 0;  // from the latest request the server could have answered
};

// The broadcast addresses a search sends to: 255.255.255.255, then the
// directed broadcast address of each adapter (its address with the host bits
// set), each once. Adapters whose network has no broadcast address (a prefix
// of 31 or 32 bits) add none.
std::vector<std::uint32_t> BroadcastAddresses(const std::vector<platform::AdapterAddress>& adapters);

class LanSearch {
public:
    static constexpr std::uint16_t kFirstPort = 27015;
    static constexpr std::uint16_t kLastPort = 27020;
    static constexpr std::uint32_t kSecondRoundMs = 300;
    static constexpr std::uint32_t kLengthMs = 1500;
    // The longest one Poll reads answers, so that the window goes on
    // answering input and painting under a flood of them.
    static constexpr std::uint32_t kSliceMs = 5;
    static constexpr int kChallengesPerServer = 2;
    static constexpr std::size_t kMostServers = 256;

    explicit LanSearch(platform::LanNetwork& network);

    // Opens the socket and sends the first round; false when no socket can
    // be opened. A search that runs is ended first.
    bool Start();
    // Reads what has arrived, for at most kSliceMs, and keeps the second
    // round and the end by the clock, which it looks at before each read.
    // Within kSliceMs of a round it waits for answers, the rest of the slice.
    // Each info answer, from a new sender or again from a known one, goes to
    // `found`. Does nothing once the search has ended.
    // A slice that does not find the sockets empty stops their messages,
    // which would otherwise come before every key, click and repaint of the
    // window; the timer's polls go on until one finds them empty and turns
    // them on again.
    void Poll(const std::function<void(const FoundServer&)>& found);
    bool Running() const { return socket_ != nullptr; }
    // Ends the search and closes its socket.
    void Stop();

private:
    void SendRound();
    // The messages of every socket of the search, on or off.
    void NotifyArrivals(bool on);
    void Read(const platform::Datagram& datagram, const std::function<void(const FoundServer&)>& found);

    platform::LanNetwork& network_;
    std::unique_ptr<platform::DatagramSocket> socket_;
    std::vector<std::uint32_t> targets_;
    std::uint32_t startedAt_ = 0;
    std::uint32_t roundAt_ = 0;  // the latest round
    bool secondRoundSent_ = false;
    bool notifying_ = true;  // the sockets' messages
    std::map<Sender, int> challenges_;
    std::map<Sender, std::uint32_t> challengedAt_;
    std::set<Sender> listed_;
};

}  // namespace kestrova::lan

// The search of the local network for game servers: the server query sent
// to the broadcast addresses in two rounds and, when asked for, to each host
// of the local networks by unicast; challenges answered, and the info
// answers that come back, each by the address and port it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "lan/arrival_switch.h"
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

// The hosts a sweep asks, adapters in their order: every host address of an
// adapter's network when its prefix is 24 to 30 bits long, the 254 host
// addresses of the /24 that holds the adapter's address when it is shorter;
// never an adapter's own address nor the network or broadcast address of an
// adapter's network; each host once, at most LanSearch::kMostHosts of them.
std::vector<std::uint32_t> SweptHosts(const std::vector<platform::AdapterAddress>& adapters);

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
    // Challenged requests in one search, whoever sent the challenges.
    static constexpr int kMostChallenged = 512;
    static constexpr std::size_t kMostServers = 256;
    // The senders of answers one search keeps in mind; others are passed over.
    static constexpr std::size_t kMostSenders = 1024;
    static constexpr std::size_t kMostHosts = 1024;
    // The sweep's datagrams one Poll sends, so that answers are read and the
    // window answers between them.
    static constexpr std::size_t kSweepSendsPerPoll = 64;

    explicit LanSearch(platform::LanNetwork& network);

    // Opens the socket and sends the first round; with `sweep`, also opens a
    // socket for the sweep of the hosts of SweptHosts, so that the broadcasts
    // never wait behind datagrams to hosts whose addresses are being
    // resolved. False when a socket cannot be opened. A search that runs is
    // ended first, and what it knew is forgotten.
    bool Start(bool sweep = false);
    // Sends the sweep's datagrams due, reads what has arrived on both
    // sockets, for at most kSliceMs, and keeps the second round and the end
    // by the clock, which it looks at before each read: what has arrived by
    // then is read first. Within kSliceMs of a round it waits for answers,
    // the rest of the slice. Only answers from the ports asked and from
    // inside an adapter's network count. Each info answer, from a new sender
    // or again from a known one, goes to `found`. Does nothing once the
    // search has ended.
    // A slice that does not find the sockets empty stops their messages (see
    // ArrivalSwitch).
    void Poll(const std::function<void(const FoundServer&)>& found);
    bool Running() const { return socket_ != nullptr; }
    // Whether the sockets tell of arrivals: a socket's message while they do
    // not was posted before, and is no reason to poll.
    bool Notifying() const { return arrivals_.On(); }
    // Ends the search and closes its sockets.
    void Stop();

private:
    struct Known {
        int challenges = 0;
        std::optional<std::uint32_t> challengedAt;
        bool listed = false;
    };

    void SendRound();
    // Sends the sweep's datagrams due, until one would block.
    void SendSweep();
    // One datagram of either socket read, or a receive that failed with an
    // earlier datagram's error read past; false when nothing waits.
    bool ReadOne(std::uint32_t waitMs, const std::function<void(const FoundServer&)>& found);
    void Read(const platform::Datagram& datagram, const std::function<void(const FoundServer&)>& found);
    bool Counts(const Sender& sender) const;
    // The time of the latest request `sender` could have answered.
    std::uint32_t AskedAt(const Sender& sender, const Known& known, std::uint32_t now) const;

    platform::LanNetwork& network_;
    std::unique_ptr<platform::DatagramSocket> socket_;
    std::unique_ptr<platform::DatagramSocket> sweepSocket_;
    std::vector<platform::AdapterAddress> adapters_;
    std::vector<std::uint32_t> targets_;
    std::vector<std::uint32_t> hosts_;
    std::deque<Sender> sweepDue_;            // in the order to send
    std::map<Sender, std::uint32_t> swept_;  // when each was last asked by unicast
    std::uint32_t startedAt_ = 0;
    std::uint32_t roundAt_ = 0;  // the latest round
    bool secondRoundSent_ = false;
    ArrivalSwitch arrivals_;                      // the sockets' messages
    std::optional<std::uint32_t> markReachedAt_;  // the second round's or the end's
    std::map<Sender, Known> known_;
    std::set<std::uint32_t> answered_;  // hosts
    int challenged_ = 0;
    std::size_t listed_ = 0;
};

}  // namespace kestrova::lan

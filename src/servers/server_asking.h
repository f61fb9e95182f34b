// What every search for game servers shares: the server query in two rounds
// by the clock, to broadcast addresses and to servers one by one, challenges
// answered, the answers read in short slices with the sockets' messages
// stopped under a flood, hostile hosts held to limits, and each info answer
// by the address and port it came from, with its ping.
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

#include "servers/arrival_switch.h"
#include "platform/network.h"
#include "query/server_query.h"

namespace kestrova::servers {

// A server by the address (network byte order) and port its answer came from.
using Sender = std::pair<std::uint32_t, std::uint16_t>;

struct FoundServer {
    Sender sender;
    query::ServerInfo info;
    std::uint32_t pingMs = 0;  // from the latest request the server could have answered
};

class ServerAsking {
public:
    static constexpr std::uint32_t kSecondRoundMs = 300;
    static constexpr std::uint32_t kLengthMs = 1500;
    // The longest one Poll reads answers, so that the window goes on
    // answering input and painting under a flood of them.
    static constexpr std::uint32_t kSliceMs = 5;
    // The datagrams to single servers one Poll sends, so that answers are
    // read and the window answers between them: under Wine 256 sends in one
    // go held the window up for some 70 ms.
    static constexpr std::size_t kUnicastsPerPoll = 64;
    static constexpr int kChallengesPerServer = 2;
    // Challenged requests in one search, whoever sent the challenges.
    static constexpr int kMostChallenged = 512;
    static constexpr std::size_t kMostServers = 256;
    // The senders of answers one search keeps in mind; others are passed over.
    static constexpr std::size_t kMostSenders = 1024;

    virtual ~ServerAsking() = default;
    ServerAsking(const ServerAsking&) = delete;
    ServerAsking& operator=(const ServerAsking&) = delete;

    // Sends the datagrams to single servers that are due, reads what has
    // arrived on the sockets, for at most kSliceMs, and keeps the second
    // round and the end by the clock, which it looks at before each read:
    // what has arrived by then is read first. Within kSliceMs of a round it
    // waits for answers, the rest of the slice. Only answers from senders
    // that Counts lets through are read. Each info answer, from a new sender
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

protected:
    explicit ServerAsking(platform::LanNetwork& network) : network_(network) {}

    // Ends a search that runs, takes the sockets, forgets what it knew and
    // sends the first round; false (and nothing runs) without `socket`. The
    // datagrams to single servers go from `unicastSocket` when there is one,
    // so that those to broadcast addresses never wait behind them, else from
    // `socket`, which sends everything else.
    bool Begin(std::unique_ptr<platform::DatagramSocket> socket,
               std::unique_ptr<platform::DatagramSocket> unicastSocket = nullptr);
    // Sends the first round, or the second one, by Broadcast and Queue.
    virtual void SendRound(bool second) = 0;
    // Whether an answer from `sender`, a challenge or an info answer, is read.
    virtual bool Counts(const Sender& sender) const = 0;

    // The request to a broadcast address, from which the ping of every
    // server then runs; a failed send leaves the others.
    void Broadcast(std::uint32_t address, std::uint16_t port);
    // The request to one server, sent by Poll in queue order; its ping runs
    // from when it is sent.
    void Queue(const Sender& server) { due_.push_back(server); }
    // Whether a counted answer, a challenge or an info answer, came from
    // the host, or an info answer from the sender.
    bool HostAnswered(std::uint32_t host) const { return answered_.contains(host); }
    bool Listed(const Sender& sender) const;

    platform::LanNetwork& network_;

private:
    struct Known {
        int challenges = 0;
        std::optional<std::uint32_t> challengedAt;
        bool listed = false;
    };

    void StartRound(bool second);
    // Sends the datagrams due, until one would block.
    void SendDue();
    // One datagram of either socket read, or a receive that failed with an
    // earlier datagram's error read past; false when nothing waits.
    bool ReadOne(std::uint32_t waitMs, const std::function<void(const FoundServer&)>& found);
    void Read(const platform::Datagram& datagram, const std::function<void(const FoundServer&)>& found);
    // The time of the latest request `sender` could have answered.
    std::uint32_t AskedAt(const Sender& sender, const Known& known, std::uint32_t now) const;

    std::unique_ptr<platform::DatagramSocket> socket_;
    std::unique_ptr<platform::DatagramSocket> unicastSocket_;
    std::deque<Sender> due_;                   // in the order to send
    std::map<Sender, std::uint32_t> unicast_;  // when each was last asked by unicast
    std::uint32_t startedAt_ = 0;
    std::uint32_t roundAt_ = 0;                 // the latest round
    std::optional<std::uint32_t> broadcastAt_;  // the latest broadcast
    bool secondRoundSent_ = false;
    ArrivalSwitch arrivals_;                      // the sockets' messages
    std::optional<std::uint32_t> markReachedAt_;  // the second round's or the end's
    std::map<Sender, Known> known_;
    std::set<std::uint32_t> answered_;  // hosts
    int challenged_ = 0;
    std::size_t listed_ = 0;
};

}  // namespace kestrova::servers

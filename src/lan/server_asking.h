// What every search for game servers shares: one socket, the server query in
// two rounds by the clock, challenges answered, and the info answers read in
// short slices, each by the address and port it came from, with its ping.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

class ServerAsking {
public:
    static constexpr std::uint32_t kSecondRoundMs = 300;
    static constexpr std::uint32_t kLengthMs = 1500;
    // The longest one Poll reads answers, so that the window goes on
    // answering input and painting under a flood of them.
    static constexpr std::uint32_t kSliceMs = 5;
    static constexpr int kChallengesPerServer = 2;

    virtual ~ServerAsking() = default;
    ServerAsking(const ServerAsking&) = delete;
    ServerAsking& operator=(const ServerAsking&) = delete;

    // Reads what has arrived, for at most kSliceMs, and keeps the second
    // round and the end by the clock, which it looks at before each read.
    // Within kSliceMs of a round it waits for answers, the rest of the slice.
    // Each info answer that Take lets through, from a new sender or again
    // from a known one, goes to `found`. Does nothing once the search has
    // ended.
    void Poll(const std::function<void(const FoundServer&)>& found);
    bool Running() const { return socket_ != nullptr; }
    // Ends the search and closes its socket.
    void Stop() { socket_.reset(); }

protected:
    explicit ServerAsking(platform::LanNetwork& network) : network_(network) {}

    // Ends a search that runs, takes `socket` and sends the first round;
    // false without a socket.
    bool Begin(std::unique_ptr<platform::DatagramSocket> socket);
    // Sends the first round, or the second one.
    virtual void SendRound(bool second) = 0;
    // Whether an answer from `sender`, a challenge or an info answer, is read.
    virtual bool Asked(const Sender& sender) const = 0;
    // Whether the info answer of `sender` goes to `found`.
    virtual bool Take(const Sender& sender) = 0;

    // The request to one server, whose ping then runs from now; a failed
    // send leaves the others.
    void Ask(const Sender& server, const std::vector<std::uint8_t>& request);
    // The request to a broadcast address, from which the ping of every
    // server then runs.
    void Broadcast(std::uint32_t address, std::uint16_t port, const std::vector<std::uint8_t>& request);

    platform::LanNetwork& network_;

private:
    void StartRound(bool second);
    void Read(const platform::Datagram& datagram, const std::function<void(const FoundServer&)>& found);

    std::unique_ptr<platform::DatagramSocket> socket_;
    std::uint32_t startedAt_ = 0;
    std::uint32_t roundAt_ = 0;  // the latest round
    bool secondRoundSent_ = false;
    std::optional<std::uint32_t> broadcastAt_;
    std::map<Sender, std::uint32_t> askedAt_;
    std::map<Sender, int> challenges_;
};

}  // namespace kestrova::lan

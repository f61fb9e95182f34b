// The players' query of one server: the request sent to its address and
// port, its challenges answered, the request sent once more when no answer
// has come, and the players' answer. Only datagrams from that server count.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "servers/arrival_switch.h"
#include "servers/lan_search.h"
#include "platform/network.h"
#include "query/server_query.h"

namespace kestrova::servers {

class PlayersQuery {
public:
    static constexpr std::uint32_t kResendMs = 300;
    static constexpr int kChallenges = 2;

    explicit PlayersQuery(platform::LanNetwork& network);

    // Ends the query under way and asks `server`, which gives up `giveUpMs`
    // from now; false when no socket can be opened.
    bool Ask(const Sender& server, std::uint32_t giveUpMs);
    // Reads what has arrived, for at most LanSearch::kSliceMs, and sends the
    // request again by the clock. The players' answer goes to `answered`,
    // after which the query ends; the give-up, once, to `gaveUp`, after which
    // an answer still counts. A slice that does not find the socket empty
    // stops its messages, as the search's do (see ArrivalSwitch).
    void Poll(const std::function<void(const std::vector<query::Player>&)>& answered,
              const std::function<void()>& gaveUp);
    // Asking and neither answered nor given up, or its socket's messages
    // off: the clock matters.
    bool Waiting() const { return socket_ != nullptr && (!gaveUp_ || !arrivals_.On()); }
    // Whether the socket tells of arrivals: a socket's message while it does
    // not was posted before, and is no reason to poll.
    bool Notifying() const { return arrivals_.On(); }
    // Ends the query and closes its socket.
    void Stop() { socket_.reset(); }

private:
    void Send();

    platform::LanNetwork& network_;
    std::unique_ptr<platform::DatagramSocket> socket_;
    ArrivalSwitch arrivals_;
    Sender server_{};
    std::uint32_t askedAt_ = 0;
    std::uint32_t giveUpMs_ = 0;
    bool resent_ = false;
    bool gaveUp_ = false;
    int challenges_ = 0;
    std::optional<query::ChallengeBytes> challenge_;
};

}  // namespace kestrova::servers

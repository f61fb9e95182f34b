/*
 * Asks one server at a time for its players, with a socket opened anew for each query. Ask resets
 * the state and sends the request; Poll, called again and again, reads datagrams, answers
 * challenges, repeats the request and reports through its callbacks. The open socket marks a query
 * as under way.
 */
#include "servers/players_query.h"

namespace kestrova::servers {

PlayersQuery::PlayersQuery(platform::LanNetwork& network) : network_(network) {}

bool PlayersQuery::Ask(const Sender& server, std::uint32_t giveUpMs) {
    Stop();  // what comes later for the earlier server is dropped with its socket
    socket_ = network_.OpenSocket();
    if (!socket_) {
        return false;
    }
    arrivals_.Watch({socket_.get()});
    server_ = server;
    askedAt_ = network_.Milliseconds();
    giveUpMs_ = giveUpMs;
    resent_ = false;
    gaveUp_ = false;
    challenges_ = 0;
    challenge_.reset();
    Send();
    return true;
}

void PlayersQuery::Send() { (void)socket_->SendTo(server_.first, server_.second, query::PlayersRequest(challenge_)); }

void PlayersQuery::Poll(const std::function<void(const std::vector<query::Player>&)>& answered,
                        const std::function<void()>& gaveUp) {
    const std::uint32_t pollStart = network_.Milliseconds();
    while (socket_) {
        // The unsigned difference stays right when the millisecond counter wraps around to 0.
        if (network_.Milliseconds() - pollStart >= LanSearch::kSliceMs) {
            arrivals_.SliceEnded(false);
            break;
        }
        const auto datagram = socket_->Receive(0);
        if (!datagram) {
            arrivals_.SliceEnded(true);
            break;
        }
        if (datagram->address != server_.first || datagram->port != server_.second) {
            continue;
        }
        query::PlayersAnswer answer = query::ReadPlayersAnswer(datagram->bytes);
        if (answer.kind == query::PlayersAnswer::Kind::Players) {
            // Ended before the callback, so that a new Ask made from within `answered` keeps its
            // socket.
            Stop();
            answered(answer.players);
            return;
        }
        // A third challenge gets no reply and the clock simply runs on. The last one is kept in
        // challenge_, so the timed resend below carries it too.
        if (answer.kind == query::PlayersAnswer::Kind::Challenge && challenges_ < kChallenges) {
            ++challenges_;
            challenge_ = answer.challenge;
            Send();
        }
    }
    if (!Waiting()) {
        return;
    }
    const std::uint32_t since = network_.Milliseconds() - askedAt_;
    if (!resent_ && since >= kResendMs) {
        resent_ = true;
        Send();
    }
    if (since >= giveUpMs_) {
        gaveUp_ = true;
        gaveUp();
    }
}

}  // namespace kestrova::servers

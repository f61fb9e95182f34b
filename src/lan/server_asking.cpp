#include "lan/server_asking.h"

namespace kestrova::lan {

bool ServerAsking::Begin(std::unique_ptr<platform::DatagramSocket> socket) {
    Stop();
    if (!socket) {
        return false;
    }
    socket_ = std::move(socket);
    startedAt_ = network_.Milliseconds();
    secondRoundSent_ = false;
    broadcastAt_.reset();
    askedAt_.clear();
    challenges_.clear();
    StartRound(false);
    return true;
}

void ServerAsking::StartRound(bool second) {
    roundAt_ = network_.Milliseconds();
    SendRound(second);
}

void ServerAsking::Ask(const Sender& server, const std::vector<std::uint8_t>& request) {
    askedAt_[server] = network_.Milliseconds();
    (void)socket_->SendTo(server.first, server.second, request);
}

void ServerAsking::Broadcast(std::uint32_t address, std::uint16_t port, const std::vector<std::uint8_t>& request) {
    broadcastAt_ = network_.Milliseconds();
    (void)socket_->SendTo(address, port, request);
}

void ServerAsking::Poll(const std::function<void(const FoundServer&)>& found) {
    const std::uint32_t pollStart = network_.Milliseconds();
    // Right after a round the answers of the local network are a millisecond
    // or two away: waiting for them here, within the slice, reads them before
    // the window paints, and so gives them their true ping.
    bool roundSent = network_.Milliseconds() - roundAt_ < kSliceMs;
    while (socket_) {
        const std::uint32_t now = network_.Milliseconds();
        if (!secondRoundSent_ && now - startedAt_ >= kSecondRoundMs) {
            secondRoundSent_ = true;
            StartRound(true);
            roundSent = true;
        }
        if (now - startedAt_ >= kLengthMs) {
            Stop();
            return;
        }
        const std::uint32_t spent = now - pollStart;
        if (spent >= kSliceMs) {
            return;
        }
        const auto datagram = socket_->Receive(roundSent ? kSliceMs - spent : 0);
        if (!datagram) {
            return;
        }
        Read(*datagram, found);
    }
}

void ServerAsking::Read(const platform::Datagram& datagram, const std::function<void(const FoundServer&)>& found) {
    const Sender sender{datagram.address, datagram.port};
    if (!Asked(sender)) {
        return;
    }
    const query::InfoAnswer answer = query::ReadInfoAnswer(datagram.bytes);
    if (answer.kind == query::InfoAnswer::Kind::Challenge) {
        if (challenges_[sender] < kChallengesPerServer) {
            ++challenges_[sender];
            Ask(sender, query::InfoRequest(answer.challenge));
        }
        return;
    }
    const auto info = query::ReadServerInfo(datagram.bytes);
    if (!info || !Take(sender)) {
        return;
    }
    // The latest request that reached the server, by distance from now so
    // that a clock that wraps around still orders them.
    const std::uint32_t now = network_.Milliseconds();
    std::optional<std::uint32_t> ping;
    if (broadcastAt_) {
        ping = now - *broadcastAt_;
    }
    if (const auto asked = askedAt_.find(sender); asked != askedAt_.end() && (!ping || now - asked->second < *ping)) {
        ping = now - asked->second;
    }
    found({sender, *info, ping.value_or(0)});
}

}  // namespace kestrova::lan

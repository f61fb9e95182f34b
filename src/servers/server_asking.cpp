#include "servers/server_asking.h"

#include <algorithm>

namespace kestrova::servers {

bool ServerAsking::Begin(std::unique_ptr<platform::DatagramSocket> socket,
                         std::unique_ptr<platform::DatagramSocket> unicastSocket) {
    Stop();
    if (!socket) {
        return false;
    }
    socket_ = std::move(socket);
    unicastSocket_ = std::move(unicastSocket);
    startedAt_ = network_.Milliseconds();
    broadcastAt_.reset();
    secondRoundSent_ = false;
    arrivals_.Watch({socket_.get(), unicastSocket_.get()});
    markReachedAt_.reset();
    known_.clear();
    answered_.clear();
    unicast_.clear();
    challenged_ = 0;
    listed_ = 0;
    StartRound(false);
    return true;
}

void ServerAsking::Stop() {
    socket_.reset();
    unicastSocket_.reset();
    due_.clear();
}

bool ServerAsking::Listed(const Sender& sender) const {
    const auto known = known_.find(sender);
    return known != known_.end() && known->second.listed;
}

void ServerAsking::StartRound(bool second) {
    roundAt_ = network_.Milliseconds();
    due_.clear();
    SendRound(second);
    SendDue();
}

void ServerAsking::Broadcast(std::uint32_t address, std::uint16_t port) {
    broadcastAt_ = network_.Milliseconds();
    (void)socket_->SendTo(address, port, query::InfoRequest());  // a failed send leaves the others
}

void ServerAsking::SendDue() {
    platform::DatagramSocket& socket = unicastSocket_ ? *unicastSocket_ : *socket_;
    const std::vector<std::uint8_t> request = query::InfoRequest();
    for (std::size_t sent = 0; sent < kUnicastsPerPoll && !due_.empty(); ++sent) {
        const Sender to = due_.front();
        const platform::SendResult result = socket.SendTo(to.first, to.second, request);
        if (result == platform::SendResult::WouldBlock) {
            return;  // tried again at the next poll
        }
        if (result == platform::SendResult::Sent) {
            unicast_[to] = network_.Milliseconds();
        }
        due_.pop_front();
    }
}

void ServerAsking::Poll(const std::function<void(const FoundServer&)>& found) {
    if (!socket_) {
        return;
    }
    SendDue();
    const std::uint32_t pollStart = network_.Milliseconds();
    // Right after a round the answers of the local network are a millisecond
    // or two away: waiting for them here, within the slice, reads them before
    // the window paints, and so gives them their true ping.
    bool roundSent = network_.Milliseconds() - roundAt_ < kSliceMs;
    bool foundEmpty = false;  // by the latest read
    while (socket_) {
        const std::uint32_t now = network_.Milliseconds();
        const std::uint32_t since = now - startedAt_;
        const std::uint32_t spent = now - pollStart;
        if (since >= kLengthMs || (!secondRoundSent_ && since >= kSecondRoundMs)) {
            // What has arrived by the mark is read first, for at most a
            // slice, so that it counts from the request it answers.
            if (!markReachedAt_) {
                markReachedAt_ = now;
            }
            const bool reading = now - *markReachedAt_ < kSliceMs;
            if (reading && spent >= kSliceMs) {
                return;
            }
            if (reading && ReadOne(0, found)) {
                continue;
            }
            markReachedAt_.reset();
            if (since >= kLengthMs) {
                Stop();
                return;
            }
            secondRoundSent_ = true;
            StartRound(true);
            roundSent = true;
            continue;
        }
        if (spent >= kSliceMs) {
            arrivals_.SliceEnded(foundEmpty);
            return;
        }
        // With two sockets, a wait on one leaves the other unread: a
        // millisecond at a time.
        std::uint32_t waitMs = roundSent ? kSliceMs - spent : 0;
        if (unicastSocket_) {
            waitMs = std::min<std::uint32_t>(waitMs, 1);
        }
        foundEmpty = !ReadOne(waitMs, found);
        if (foundEmpty && !roundSent) {
            arrivals_.SliceEnded(true);
            return;
        }
    }
}

bool ServerAsking::ReadOne(std::uint32_t waitMs, const std::function<void(const FoundServer&)>& found) {
    platform::Received received;
    if (unicastSocket_) {
        received = unicastSocket_->Receive(0);
    }
    if (!received && received.failure == platform::ReceiveFailure::None) {
        received = socket_->Receive(waitMs);
    }
    if (received) {
        Read(*received, found);
    }
    // A reset tells of a datagram sent before; those that arrived wait behind it.
    return received || received.failure != platform::ReceiveFailure::None;
}

void ServerAsking::Read(const platform::Datagram& datagram, const std::function<void(const FoundServer&)>& found) {
    const Sender sender{datagram.address, datagram.port};
    if (!Counts(sender)) {
        return;
    }
    const query::InfoAnswer answer = query::ReadInfoAnswer(datagram.bytes);
    const bool challenge = answer.kind == query::InfoAnswer::Kind::Challenge;
    const auto info = challenge ? std::nullopt : query::ReadServerInfo(datagram.bytes);
    if (!challenge && !info) {
        return;
    }
    auto known = known_.find(sender);
    if (known == known_.end()) {
        if (known_.size() >= kMostSenders) {
            return;
        }
        known = known_.emplace(sender, Known{}).first;
        answered_.insert(sender.first);
    }
    Known& state = known->second;
    const std::uint32_t now = network_.Milliseconds();
    if (challenge) {
        if (state.challenges < kChallengesPerServer && challenged_ < kMostChallenged) {
            ++state.challenges;
            ++challenged_;
            state.challengedAt = now;
            (void)socket_->SendTo(sender.first, sender.second, query::InfoRequest(answer.challenge));
        }
        return;
    }
    if (!state.listed && listed_ >= kMostServers) {
        return;
    }
    if (!state.listed) {
        state.listed = true;
        ++listed_;
    }
    found({sender, *info, now - AskedAt(sender, state, now)});
}

std::uint32_t ServerAsking::AskedAt(const Sender& sender, const Known& known, std::uint32_t now) const {
    // By distance from now, so that a clock that wraps around still orders them.
    std::uint32_t askedAt = broadcastAt_.value_or(startedAt_);
    const auto later = [&](std::uint32_t at) {
        if (now - at < now - askedAt) {
            askedAt = at;
        }
    };
    if (known.challengedAt) {
        later(*known.challengedAt);
    }
    if (const auto unicast = unicast_.find(sender); unicast != unicast_.end()) {
        later(unicast->second);
    }
    return askedAt;
}

}  // namespace kestrova::servers

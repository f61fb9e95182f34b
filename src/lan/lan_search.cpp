#include "lan/lan_search.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kestrova::lan {

namespace {

constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFFu;

std::uint32_t ToHostOrder(std::uint32_t networkOrder) {
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &networkOrder, sizeof networkOrder);
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::uint32_t ToNetworkOrder(std::uint32_t hostOrder) {
    const std::array<std::uint8_t, 4> bytes{
        static_cast<std::uint8_t>(hostOrder >> 24), static_cast<std::uint8_t>(hostOrder >> 16),
        static_cast<std::uint8_t>(hostOrder >> 8), static_cast<std::uint8_t>(hostOrder)};
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

std::uint32_t MaskOf(int prefixLength) { return prefixLength <= 0 ? 0 : ~0u << (32 - prefixLength); }

}  // namespace

std::vector<std::uint32_t> BroadcastAddresses(const std::vector<platform::AdapterAddress>& adapters) {
    std::vector<std::uint32_t> addresses{kLimitedBroadcast};
    for (const platform::AdapterAddress& adapter : adapters) {
        if (adapter.prefixLength < 0 || adapter.prefixLength > 30) {
            continue;
        }
        const std::uint32_t hostBits = adapter.prefixLength == 0 ? ~0u : ~0u >> adapter.prefixLength;
        const std::uint32_t broadcast = ToNetworkOrder(ToHostOrder(adapter.address) | hostBits);
        if (std::find(addresses.begin(), addresses.end(), broadcast) == addresses.end()) {
            addresses.push_back(broadcast);
        }
    }
    return addresses;
}

std::vector<std::uint32_t> SweptHosts(const std::vector<platform::AdapterAddress>& adapters) {
    std::set<std::uint32_t> left;  // host order
    for (const platform::AdapterAddress& adapter : adapters) {
        const std::uint32_t own = ToHostOrder(adapter.address);
        const std::uint32_t mask = MaskOf(adapter.prefixLength);
        left.insert({own, own & mask, own | ~mask});
    }
    std::vector<std::uint32_t> hosts;
    for (const platform::AdapterAddress& adapter : adapters) {
        if (adapter.prefixLength > 30) {
            continue;
        }
        const std::uint32_t own = ToHostOrder(adapter.address);
        // A shorter prefix would make a sweep of up to millions of hosts.
        const std::uint32_t mask = MaskOf(std::max(adapter.prefixLength, 24));
        for (std::uint32_t host = (own & mask) + 1; host < (own | ~mask); ++host) {
            if (left.insert(host).second) {
                hosts.push_back(ToNetworkOrder(host));
                if (hosts.size() == LanSearch::kMostHosts) {
                    return hosts;
                }
            }
        }
    }
    return hosts;
}

LanSearch::LanSearch(platform::LanNetwork& network) : network_(network) {}

bool LanSearch::Start(bool sweep) {
    Stop();
    socket_ = network_.OpenBroadcastSocket();
    if (sweep && socket_) {
        sweepSocket_ = network_.OpenBroadcastSocket();
    }
    if (!socket_ || (sweep && !sweepSocket_)) {
        Stop();
        return false;
    }
    adapters_ = network_.AdapterAddresses();
    targets_ = BroadcastAddresses(adapters_);
    hosts_ = sweep ? SweptHosts(adapters_) : std::vector<std::uint32_t>{};
    startedAt_ = network_.Milliseconds();
    secondRoundSent_ = false;
    arrivals_.Watch({socket_.get(), sweepSocket_.get()});
    markReachedAt_.reset();
    known_.clear();
    answered_.clear();
    swept_.clear();
    challenged_ = 0;
    listed_ = 0;
    SendRound();
    return true;
}

void LanSearch::Stop() {
    socket_.reset();
    sweepSocket_.reset();
    sweepDue_.clear();
}

void LanSearch::SendRound() {
    roundAt_ = network_.Milliseconds();
    const std::vector<std::uint8_t> request = query::InfoRequest();
    for (const std::uint32_t address : targets_) {
        for (std::uint16_t port = kFirstPort; port <= kLastPort; ++port) {
            (void)socket_->SendTo(address, port, request);  // a failed send leaves the others
        }
    }
    // While Windows resolves a host's hardware address it keeps only the
    // last datagram sent to it: the first round asks one port, which also
    // makes the network resolve the host; the second asks every port of each
    // host that has not answered.
    sweepDue_.clear();
    for (const std::uint32_t host : hosts_) {
        if (!secondRoundSent_) {
            sweepDue_.emplace_back(host, kFirstPort);
        } else if (!answered_.contains(host)) {
            for (std::uint16_t port = kFirstPort; port <= kLastPort; ++port) {
                sweepDue_.emplace_back(host, port);
            }
        }
    }
    SendSweep();
}

void LanSearch::SendSweep() {
    const std::vector<std::uint8_t> request = query::InfoRequest();
    for (std::size_t sent = 0; sent < kSweepSendsPerPoll && !sweepDue_.empty(); ++sent) {
        const Sender to = sweepDue_.front();
        const platform::SendResult result = sweepSocket_->SendTo(to.first, to.second, request);
        if (result == platform::SendResult::WouldBlock) {
            return;  // tried again at the next poll
        }
        if (result == platform::SendResult::Sent) {
            swept_[to] = network_.Milliseconds();
        }
        sweepDue_.pop_front();
    }
}

void LanSearch::Poll(const std::function<void(const FoundServer&)>& found) {
    if (!socket_) {
        return;
    }
    SendSweep();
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
            SendRound();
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
        if (sweepSocket_) {
            waitMs = std::min<std::uint32_t>(waitMs, 1);
        }
        foundEmpty = !ReadOne(waitMs, found);
        if (foundEmpty && !roundSent) {
            arrivals_.SliceEnded(true);
            return;
        }
    }
}

bool LanSearch::ReadOne(std::uint32_t waitMs, const std::function<void(const FoundServer&)>& found) {
    platform::Received received;
    if (sweepSocket_) {
        received = sweepSocket_->Receive(0);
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

bool LanSearch::Counts(const Sender& sender) const {
    if (sender.second < kFirstPort || sender.second > kLastPort) {
        return false;
    }
    const std::uint32_t address = ToHostOrder(sender.first);
    return std::any_of(adapters_.begin(), adapters_.end(), [&](const platform::AdapterAddress& adapter) {
        const std::uint32_t mask = MaskOf(adapter.prefixLength);
        return (address & mask) == (ToHostOrder(adapter.address) & mask);
    });
}

void LanSearch::Read(const platform::Datagram& datagram, const std::function<void(const FoundServer&)>& found) {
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

std::uint32_t LanSearch::AskedAt(const Sender& sender, const Known& known, std::uint32_t now) const {
    std::uint32_t askedAt = roundAt_;
    const auto later = [&](std::uint32_t at) {
        if (now - at < now - askedAt) {
            askedAt = at;
        }
    };
    if (known.challengedAt) {
        later(*known.challengedAt);
    }
    if (const auto swept = swept_.find(sender); swept != swept_.end()) {
        later(swept->second);
    }
    return askedAt;
}

}  // namespace kestrova::lan

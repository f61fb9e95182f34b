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

LanSearch::LanSearch(platform::LanNetwork& network) : network_(network) {}

bool LanSearch::Start() {
    Stop();
    socket_ = network_.OpenBroadcastSocket();
    if (!socket_) {
        return false;
    }
    targets_ = BroadcastAddresses(network_.AdapterAddresses());
    startedAt_ = network_.Milliseconds();
    secondRoundSent_ = false;
    notifying_ = true;  // as a socket opens
    challenges_.clear();
    challengedAt_.clear();
    listed_.clear();
    SendRound();
    return true;
}

void LanSearch::Stop() { socket_.reset(); }

void LanSearch::SendRound() {
    roundAt_ = network_.Milliseconds();
    const std::vector<std::uint8_t> request = query::InfoRequest();
    for (const std::uint32_t address : targets_) {
        for (std::uint16_t port = kFirstPort; port <= kLastPort; ++port) {
            (void)socket_->SendTo(address, port, request);  // a failed send leaves the others
        }
    }
}

void LanSearch::Poll(const std::function<void(const FoundServer&)>& found) {
    const std::uint32_t pollStart = network_.Milliseconds();
    // Right after a round the answers of the local network are a millisecond
    // or two away: waiting for them here, within the slice, reads them before
    // the window paints, and so gives them their true ping.
    bool roundSent = network_.Milliseconds() - roundAt_ < kSliceMs;
    while (socket_) {
        const std::uint32_t now = network_.Milliseconds();
        if (!secondRoundSent_ && now - startedAt_ >= kSecondRoundMs) {
            secondRoundSent_ = true;
            SendRound();
            roundSent = true;
        }
        if (now - startedAt_ >= kLengthMs) {
            Stop();
            return;
        }
        const std::uint32_t spent = now - pollStart;
        if (spent >= kSliceMs) {
            NotifyArrivals(false);
            return;
        }
        const auto datagram = socket_->Receive(roundSent ? kSliceMs - spent : 0);
        if (!datagram) {
            NotifyArrivals(true);
            return;
        }
        Read(*datagram, found);
    }
}

void LanSearch::NotifyArrivals(bool on) {
    if (on != notifying_) {
        notifying_ = on;
        socket_->NotifyArrivals(on);
    }
}

void LanSearch::Read(const platform::Datagram& datagram, const std::function<void(const FoundServer&)>& found) {
    const Sender sender{datagram.address, datagram.port};
    const query::InfoAnswer answer = query::ReadInfoAnswer(datagram.bytes);
    if (answer.kind == query::InfoAnswer::Kind::Challenge) {
        if (challenges_[sender] < kChallengesPerServer) {
            ++challenges_[sender];
            challengedAt_[sender] = network_.Milliseconds();
            (void)socket_->SendTo(sender.first, sender.second, query::InfoRequest(answer.challenge));
        }
        return;
    }
    const auto info = query::ReadServerInfo(datagram.bytes);
    if (!info || (!listed_.contains(sender) && listed_.size() >= kMostServers)) {
        return;
    }
    listed_.insert(sender);
    const std::uint32_t now = network_.Milliseconds();
    std::uint32_t askedAt = roundAt_;
    if (const auto challenged = challengedAt_.find(sender);
        challenged != challengedAt_.end() && now - challenged->second < now - askedAt) {
        askedAt = challenged->second;
    }
    found({sender, *info, now - askedAt});
}

}  // namespace kestrova::lan

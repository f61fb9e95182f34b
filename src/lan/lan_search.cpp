/*
 * Works out which broadcast addresses reach the local networks and sends the info request to each
 * of them on a small range of ports. Start fills the target list and empties the set of listed
 * servers before it hands the socket to the base class, because the first round already reads
 * those targets through SendRound. Take then decides which senders are accepted.
 */
#include "lan/lan_search.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kestrova::lan {

namespace {

// Reads the same in either byte order, so it goes into the list unconverted.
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

bool LanSearch::Start() {
    targets_ = BroadcastAddresses(network_.AdapterAddresses());
    listed_.clear();
    return Begin(network_.OpenBroadcastSocket());
}

void LanSearch::SendRound(bool /*second*/) {
    const std::vector<std::uint8_t> request = query::InfoRequest();
    for (const std::uint32_t address : targets_) {
        for (std::uint16_t port = kFirstPort; port <= kLastPort; ++port) {
            Broadcast(address, port, request);
        }
    }
}

// The limit binds new senders alone: with 256 listed, a known one is still accepted and a 257th is
// refused.
bool LanSearch::Take(const Sender& sender) {
    if (!listed_.contains(sender) && listed_.size() >= kMostServers) {
        return false;
    }
    listed_.insert(sender);
    return true;
}

}  // namespace kestrova::lan

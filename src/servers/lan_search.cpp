/*
 * Works out from the adapters' addresses where a search of the local network sends its queries and
 * which answers it accepts. Start lists the adapters and derives the broadcast targets and, for a
 * sweep, the hosts, before Begin sets the asking going. SendRound then walks both lists, and
 * Counts holds a sender against the same adapters. Addresses are kept in network order and turned
 * to host order for masking and counting up.
 */
#include "servers/lan_search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>

namespace kestrova::servers {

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

// Prefix 0 is a case of its own because shifting 32 bits by 32 is undefined; 24 gives 0xFFFFFF00.
// The prefix must not exceed 32.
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
    // Filled from all adapters before a host is chosen, so that a sweep of one network also passes
    // over the own address of an adapter listed later.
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
            // The insertion fails for an excluded address and for a host already taken from an
            // overlapping network.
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

bool LanSearch::Start(bool sweep) {
    Stop();
    auto socket = network_.OpenBroadcastSocket();
    std::unique_ptr<platform::DatagramSocket> sweepSocket;
    if (sweep && socket) {
        sweepSocket = network_.OpenBroadcastSocket();
        if (!sweepSocket) {
            return false;
        }
    }
    adapters_ = network_.AdapterAddresses();
    targets_ = BroadcastAddresses(adapters_);
    hosts_ = sweep ? SweptHosts(adapters_) : std::vector<std::uint32_t>{};
    return Begin(std::move(socket), std::move(sweepSocket));
}

void LanSearch::SendRound(bool second) {
    for (const std::uint32_t address : targets_) {
        for (std::uint16_t port = kFirstPort; port <= kLastPort; ++port) {
            Broadcast(address, port);
        }
    }
    // While Windows resolves a host's hardware address it keeps only the
    // last datagram sent to it: the first round asks one port, which also
    // makes the network resolve the host; the second asks every port of each
    // host that has not answered.
    for (const std::uint32_t host : hosts_) {
        // A /24 queues 253 datagrams in the first round and up to 1518 in the second, six ports
        // for each silent host.
        if (!second) {
            Queue({host, kFirstPort});
        } else if (!HostAnswered(host)) {
            for (std::uint16_t port = kFirstPort; port <= kLastPort; ++port) {
                Queue({host, port});
            }
        }
    }
}

bool LanSearch::Counts(const Sender& sender) const {
    if (sender.second < kFirstPort || sender.second > kLastPort) {
        return false;
    }
    const std::uint32_t address = ToHostOrder(sender.first);
    // The adapter's real prefix applies here, not the sweep's /24: on a /16, servers outside the
    // swept part can still answer the broadcast. Without adapters no sender counts.
    return std::any_of(adapters_.begin(), adapters_.end(), [&](const platform::AdapterAddress& adapter) {
        const std::uint32_t mask = MaskOf(adapter.prefixLength);
        return (address & mask) == (ToHostOrder(adapter.address) & mask);
    });
}

}  // namespace kestrova::servers

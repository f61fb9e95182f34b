// The search of the local network for game servers: the server query sent
// to the broadcast addresses in two rounds and, when asked for, to each host
// of the local networks by unicast; challenges answered, and the info
// answers that come back, each by the address and port it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "servers/server_asking.h"
#include "platform/network.h"

namespace kestrova::servers {

// The broadcast addresses a search sends to: 255.255.255.255, then the
// directed broadcast address of each adapter (its address with the host bits
// set), each once. Adapters whose network has no broadcast address (a prefix
// of 31 or 32 bits) add none.
std::vector<std::uint32_t> BroadcastAddresses(const std::vector<platform::AdapterAddress>& adapters);

// The hosts a sweep asks, adapters in their order: every host address of an
// adapter's network when its prefix is 24 to 30 bits long, the 254 host
// addresses of the /24 that holds the adapter's address when it is shorter;
// never an adapter's own address nor the network or broadcast address of an
// adapter's network; each host once, at most LanSearch::kMostHosts of them.
std::vector<std::uint32_t> SweptHosts(const std::vector<platform::AdapterAddress>& adapters);

class LanSearch : public ServerAsking {
public:
    static constexpr std::uint16_t kFirstPort = 27015;
    static constexpr std::uint16_t kLastPort = 27020;
    static constexpr std::size_t kMostHosts = 1024;

    explicit LanSearch(platform::LanNetwork& network) : ServerAsking(network) {}

    // Opens the socket and sends the first round; with `sweep`, also opens a
    // socket for the sweep of the hosts of SweptHosts, so that the broadcasts
    // never wait behind datagrams to hosts whose addresses are being
    // resolved. False when a socket cannot be opened. A search that runs is
    // ended first, and what it knew is forgotten. Only answers from the
    // ports asked and from inside an adapter's network count.
    bool Start(bool sweep = false);

private:
    void SendRound(bool second) override;
    bool Counts(const Sender& sender) const override;

    std::vector<platform::AdapterAddress> adapters_;
    std::vector<std::uint32_t> targets_;
    std::vector<std::uint32_t> hosts_;
};

}  // namespace kestrova::servers

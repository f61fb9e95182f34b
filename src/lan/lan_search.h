// The search of the local network for game servers: the server query sent
// to the broadcast addresses in two rounds, challenges answered, and the info
// answers that come back, each by the address and port it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "lan/server_asking.h"
#include "platform/network.h"

namespace kestrova::lan {

// The broadcast addresses a search sends to: 255.255.255.255, then the
// directed broadcast address of each adapter (its address with the host bits
// set), each once. Adapters whose network has no broadcast address (a prefix
// of 31 or 32 bits) add none.
std::vector<std::uint32_t> BroadcastAddresses(const std::vector<platform::AdapterAddress>& adapters);

class LanSearch : public ServerAsking {
public:
    static constexpr std::uint16_t kFirstPort = 27015;
    static constexpr std::uint16_t kLastPort = 27020;
    static constexpr std::size_t kMostServers = 256;

    explicit LanSearch(platform::LanNetwork& network) : ServerAsking(network) {}

    // Opens the socket and sends the first round; false when no socket can
    // be opened. A search that runs is ended first.
    bool Start();

private:
    void SendRound(bool second) override;
    bool Asked(const Sender&) const override { return true; }
    bool Take(const Sender& sender) override;

    std::vector<std::uint32_t> targets_;
    std::set<Sender> listed_;
};

}  // namespace kestrova::lan

// The stand-in game server's script as a server of the fake network.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_network.h"
#include "query/server_query.h"
#include "server_script.h"
#include "servers/servers_dialog.h"

namespace kestrova::testing_support {

// Answers each request as the stand-in game server does, `delayMs` after it.
inline platform::fake::FakeServer StandIn(standin::GameAnswer answer, const standin::ServerDetails& details = {},
                                          std::uint32_t delayMs = 1) {
    const standin::Script script = standin::GameServer(answer, details);
    return [script, delayMs](const std::vector<std::uint8_t>& request) {
        std::vector<platform::fake::FakeAnswer> answers;
        for (auto& reply : script(request)) {
            answers.push_back({.bytes = reply.bytes, .delayMs = delayMs});
        }
        return answers;
    };
}

// The info requests sent since the `from`th datagram, as "address:port" and
// whether each is the plain request (else a challenged one).
inline std::vector<std::pair<std::string, bool>> InfoRequestsSince(const platform::fake::FakeReachability& network,
                                                                   std::size_t from) {
    const std::vector<std::uint8_t> plain = query::InfoRequest();
    std::vector<std::pair<std::string, bool>> sent;
    for (std::size_t i = from; i < network.Sent().size(); ++i) {
        const platform::fake::SentDatagram& datagram = network.Sent()[i];
        if (datagram.bytes.size() >= plain.size() && std::equal(plain.begin(), plain.end(), datagram.bytes.begin())) {
            sent.emplace_back(servers::AddressText({datagram.address, datagram.port}), datagram.bytes == plain);
        }
    }
    return sent;
}

}  // namespace kestrova::testing_support

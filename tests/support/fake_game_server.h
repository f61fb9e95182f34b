// The stand-in game server's script as a server of the fake network.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fake/fake_network.h"
#include "server_script.h"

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

}  // namespace kestrova::testing_support

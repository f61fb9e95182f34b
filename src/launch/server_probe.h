// Whether a game server is there before the game is started to join it: the
// ICMP echo and, at the same time, the game's own server query on the typed
// port, since many hosts drop ping. The first answer that says "there"
// decides, but for an echo reply that comes first: the query's answer then
// has a little longer to come, since it tells whether the server is full.
// The whole probe, failures included, ends within three seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/network.h"
#include "query/server_query.h"

namespace kestrova::launch {

// The port text as a port number: digits only, from 1 to 65535.
std::optional<std::uint16_t> PortNumber(const std::string& text);

class ServerProbe {
public:
    explicit ServerProbe(platform::Reachability& reachability);

    // `address` as inet_addr reads it; `port` as typed. A port text that is no
    // port number leaves the echo alone to decide. `clickedAt` is the moment
    // of the click on the clock of `reachability`: the budget runs from it.
    bool Answers(const std::string& address, const std::string& port, std::uint32_t clickedAt);
    // The server's info answer when the query's answer decided Answers, or
    // came within kAnswerAfterEchoMs of the echo's reply; otherwise nothing.
    const std::optional<query::ServerInfo>& Info() const { return info_; }

    // Measured from the click, so that what comes before the probe (the
    // window being minimised) counts too; what is left of three seconds is
    // room for the message box to come up on a busy machine.
    static constexpr std::uint32_t kBudgetMs = 2600;
    // A reply slower than this does not count.
    static constexpr std::uint32_t kEchoTimeoutMs = 1000;
    // The longest wait for a datagram before the echo is looked at again.
    static constexpr std::uint32_t kEchoPollMs = 10;
    // The request and two more sends of a datagram lost on the way.
    static constexpr int kSends = 3;
    // Challenges answered in one probe; more mean the server refuses ours.
    static constexpr int kChallenges = 2;
    // How much longer the query's answer may come once the echo has replied:
    // a server that answers both answers them within one round trip.
    static constexpr std::uint32_t kAnswerAfterEchoMs = 100;

private:
    bool QueryAnswers(platform::PendingEcho& echo, std::uint32_t address, std::uint16_t port, std::uint32_t clickedAt);

    platform::Reachability& reachability_;
    std::optional<query::ServerInfo> info_;
};

}  // namespace kestrova::launch

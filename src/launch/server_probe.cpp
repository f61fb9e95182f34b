#include "launch/server_probe.h"

#include "query/server_query.h"

namespace kestrova::launch {

namespace {
constexpr std::uint32_t kRejectedAddress = 0xFFFFFFFFu;  // also the broadcast address: no server to ask
constexpr std::uint32_t kHighestPort = 65535;

// The first answer from exactly `address` and `port` within `waitMs`;
// datagrams of other senders are passed over. Nothing when none comes.
std::optional<query::InfoAnswer> AwaitAnswer(platform::Reachability& reachability, platform::DatagramSocket& socket,
                                             std::uint32_t address, std::uint16_t port, std::uint32_t waitMs) {
    const std::uint32_t begin = reachability.Milliseconds();
    for (;;) {
        const std::uint32_t waited = reachability.Milliseconds() - begin;
        if (waited >= waitMs) {
            return std::nullopt;
        }
        const auto datagram = socket.Receive(waitMs - waited);
        if (!datagram) {
            return std::nullopt;
        }
        if (datagram->address == address && datagram->port == port) {
            return query::ReadInfoAnswer(datagram->bytes);
        }
    }
}
}  // namespace

std::optional<std::uint16_t> PortNumber(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > kHighestPort) {
            return std::nullopt;
        }
    }
    if (value == 0) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

ServerProbe::ServerProbe(platform::Reachability& reachability) : reachability_(reachability) {}

bool ServerProbe::Answers(const std::string& address, const std::string& port) {
    const std::uint32_t start = reachability_.Milliseconds();
    // A text that inet_addr rejects gives all bits set, which is echoed as it is.
    const std::uint32_t target = reachability_.InetAddr(address);
    if (reachability_.Echo(target, kEchoTimeoutMs)) {
        return true;
    }
    const auto portNumber = PortNumber(port);
    return portNumber && target != kRejectedAddress && QueryAnswers(target, *portNumber, start);
}

bool ServerProbe::QueryAnswers(std::uint32_t address, std::uint16_t port, std::uint32_t start) {
    const auto socket = reachability_.OpenDatagramSocket();
    if (!socket) {
        return false;
    }
    auto request = query::InfoRequest();
    int sendsLeft = kSends;
    int challengesLeft = kChallenges;
    while (sendsLeft > 0) {
        const std::uint32_t used = reachability_.Milliseconds() - start;
        if (used >= kBudgetMs || !socket->SendTo(address, port, request)) {
            return false;
        }
        --sendsLeft;
        // The time left is shared between this send and those still allowed,
        // so that a lost datagram leaves time to send it again.
        const std::uint32_t waitMs = (kBudgetMs - used) / static_cast<std::uint32_t>(sendsLeft + 1);
        const auto answer = AwaitAnswer(reachability_, *socket, address, port, waitMs);
        if (!answer) {
            continue;
        }
        if (answer->kind != query::InfoAnswer::Kind::Challenge) {
            return answer->kind == query::InfoAnswer::Kind::Present;
        }
        if (challengesLeft == 0) {
            return false;
        }
        --challengesLeft;
        ++sendsLeft;  // the challenged request is no retry: the first one was not lost
        request = query::InfoRequest(answer->challenge);
    }
    return false;
}

}  // namespace kestrova::launch

#include "launch/server_probe.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrova::launch {

namespace {
constexpr std::uint32_t kRejectedAddress = 0xFFFFFFFFu;  // also the broadcast address: no server to ask
constexpr std::uint32_t kHighestPort = 65535;

// What one wait for the server heard: the echo's reply with no answer from
// the server after it, or the first datagram from exactly the server's
// address and port; neither when the wait ran out.
struct Heard {
    bool echoReplied = false;
    std::optional<std::vector<std::uint8_t>> answer;
};

// Waits at most `waitMs` in short receives, so that an echo reply is seen as
// soon as the answer would be; datagrams of other senders are passed over.
// Once the echo has replied (at `echoAt`, kept from one wait to the next),
// the wait ends kAnswerAfterEchoMs after the reply instead.
Heard AwaitAnswer(platform::Reachability& reachability, platform::PendingEcho& echo, platform::DatagramSocket& socket,
                  std::uint32_t address, std::uint16_t port, std::uint32_t waitMs,
                  std::optional<std::uint32_t>& echoAt) {
    const std::uint32_t begin = reachability.Milliseconds();
    for (;;) {
        const std::uint32_t now = reachability.Milliseconds();
        if (!echoAt && echo.Wait(0) == platform::PendingEcho::Outcome::Replied) {
            echoAt = now;
        }
        const std::uint32_t waited = now - echoAt.value_or(begin);
        const std::uint32_t limit = echoAt ? ServerProbe::kAnswerAfterEchoMs : waitMs;
        if (waited >= limit) {
            return {.echoReplied = echoAt.has_value(), .answer = std::nullopt};
        }
        auto datagram = socket.Receive(std::min(limit - waited, ServerProbe::kEchoPollMs));
        if (datagram && datagram->address == address && datagram->port == port) {
            return {.echoReplied = false, .answer = std::move(datagram.datagram->bytes)};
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

bool ServerProbe::Answers(const std::string& address, const std::string& port, std::uint32_t clickedAt) {
    // A text that inet_addr rejects gives all bits set, which is echoed as it is.
    info_.reset();
    const std::uint32_t target = reachability_.InetAddr(address);
    const auto echo = reachability_.StartEcho(target, kEchoTimeoutMs);
    const auto portNumber = PortNumber(port);
    if (portNumber && target != kRejectedAddress && QueryAnswers(*echo, target, *portNumber, clickedAt)) {
        return true;
    }
    // The query has given up or was never sent: the echo decides in the time left.
    const std::uint32_t used = reachability_.Milliseconds() - clickedAt;
    return used < kBudgetMs && echo->Wait(kBudgetMs - used) == platform::PendingEcho::Outcome::Replied;
}

bool ServerProbe::QueryAnswers(platform::PendingEcho& echo, std::uint32_t address, std::uint16_t port,
                               std::uint32_t clickedAt) {
    const auto socket = reachability_.OpenDatagramSocket();
    if (!socket) {
        return false;
    }
    auto request = query::InfoRequest();
    int sendsLeft = kSends;
    int challengesLeft = kChallenges;
    std::optional<std::uint32_t> echoAt;
    while (sendsLeft > 0) {
        const std::uint32_t used = reachability_.Milliseconds() - clickedAt;
        if (used >= kBudgetMs || socket->SendTo(address, port, request) != platform::SendResult::Sent) {
            return false;
        }
        --sendsLeft;
        // The time left is shared between this send and those still allowed,
        // so that a lost datagram leaves time to send it again.
        const std::uint32_t waitMs = (kBudgetMs - used) / static_cast<std::uint32_t>(sendsLeft + 1);
        const Heard heard = AwaitAnswer(reachability_, echo, *socket, address, port, waitMs, echoAt);
        if (heard.echoReplied) {
            return true;
        }
        if (!heard.answer) {
            continue;
        }
        const query::InfoAnswer answer = query::ReadInfoAnswer(*heard.answer);
        if (answer.kind == query::InfoAnswer::Kind::Present) {
            info_ = query::ReadServerInfo(*heard.answer);
            return true;
        }
        if (answer.kind != query::InfoAnswer::Kind::Challenge || challengesLeft == 0) {
            return false;
        }
        --challengesLeft;
        ++sendsLeft;  // the challenged request is no retry: the first one was not lost
        request = query::InfoRequest(answer.challenge);
    }
    return false;
}

}  // namespace kestrova::launch

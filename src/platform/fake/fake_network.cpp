/*
 * Plays a network in memory: waiting for an echo or a datagram does not sleep but moves a shared
 * millisecond clock on to the event or past the timeout. A send runs the matching scripted servers
 * at once and queues their answers, with their delays, in the sending socket, where a later
 * receive takes the one due soonest. Echoes and sockets count themselves in the network while they
 * live, so it must outlive them. The LAN network wraps the same sockets and keeps a list of the
 * open ones to tell whether datagrams wait.
 */
#include "platform/fake/fake_network.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstring>

namespace kestrova::platform::fake {

namespace {
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::size_t kLongestDatagram = 65507;  // 65,535 less the IPv4 and UDP headers

int DigitValue(char c, unsigned base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    // A digit too large for the base ends the part: "018" is octal and stops at the 8, which
    // InetAddrOf then refuses because it is no dot.
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

// One part of the address from `pos` on, up to the first character that is no
// digit of its base; nothing when it holds no digit or does not fit 32 bits.
std::optional<std::uint64_t> ReadPart(const std::string& text, std::size_t& pos) {
    unsigned base = 10;
    if (pos < text.size() && text[pos] == '0') {
        // The leading 0 is not skipped here, so "0" alone still has a digit; "0x" is skipped, so
        // "0x" alone has none and fails.
        base = 8;
        if (pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
            base = 16;
            pos += 2;
        }
    }
    const std::size_t start = pos;
    std::uint64_t value = 0;
    for (int digit = 0; pos < text.size() && (digit = DigitValue(text[pos], base)) >= 0; ++pos) {
        value = value * base + static_cast<std::uint64_t>(digit);
        // Tested after each digit, so the value is below 2^32 before the next multiplication and
        // cannot overflow 64 bits.
        if (value > kNone) {
            return std::nullopt;
        }
    }
    if (pos == start) {
        return std::nullopt;
    }
    return value;
}

std::uint32_t ToNetworkOrder(std::uint32_t hostOrder) {
    return NetworkOrder(static_cast<std::uint8_t>(hostOrder >> 24), static_cast<std::uint8_t>(hostOrder >> 16),
                        static_cast<std::uint8_t>(hostOrder >> 8), static_cast<std::uint8_t>(hostOrder));
}
}  // namespace

std::uint32_t NetworkOrder(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    // The bytes lie in memory in the order a, b, c, d.
    const std::array<std::uint8_t, 4> bytes{a, b, c, d};
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// The first tick strictly after `ms`, cut to whole milliseconds: 0 gives 15, 15 gives 31, 31 gives
// 46.
std::uint32_t NextWindowsTick(std::uint32_t ms) {
    // Tick k lies at k * 15.625 ms = k * 125 / 8 ms.
    std::uint64_t tick = std::uint64_t{ms} * 8 / 125;
    // The estimate is rounded down and may lie at or before `ms`, so the loop steps on until the
    // cut tick time is later.
    while (tick * 125 / 8 <= ms) {
        ++tick;
    }
    return static_cast<std::uint32_t>(tick * 125 / 8);
}

WindowsTimer::WindowsTimer(std::uint32_t ms) { PassTo(ms); }

std::uint32_t WindowsTimer::Next(std::uint32_t ms) {
    // A caller that is on time gets the next tick; one that is late returns at once and the missed
    // ticks are dropped. With the last tick at 15, Next(20) gives 31, but Next(50) gives 50 and
    // moves the last tick to 46, so the following tick is 62.
    const std::uint32_t due = NextWindowsTick(lastTick_);
    if (due > ms) {
        lastTick_ = due;
        return due;
    }
    PassTo(ms);
    return ms;
}

void WindowsTimer::PassTo(std::uint32_t ms) {
    while (NextWindowsTick(lastTick_) <= ms) {
        lastTick_ = NextWindowsTick(lastTick_);
    }
}

// Takes one to four parts, each decimal, octal or hexadecimal, and returns the address in network
// order: "10.1" is 10.0.0.1. Empty text and a trailing dot fail, since a part must hold a digit.
std::uint32_t InetAddrOf(const std::string& text) {
    std::vector<std::uint64_t> parts;
    std::size_t pos = 0;
    for (;;) {
        const auto part = ReadPart(text, pos);
        if (!part || parts.size() == 4) {
            return kNone;
        }
        parts.push_back(*part);
        if (pos == text.size()) {
            break;
        }
        if (text[pos] != '.') {
            return kNone;
        }
        ++pos;
    }
    // Every part but the last is one byte; the last fills the remaining bytes.
    std::uint32_t address = 0;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] > 0xFF) {
            return kNone;
        }
        address |= static_cast<std::uint32_t>(parts[i]) << (24 - 8 * i);
    }
    const unsigned lastBits = 32 - 8 * static_cast<unsigned>(parts.size() - 1);
    if (lastBits < 32 && parts.back() >> lastBits != 0) {
        return kNone;
    }
    return ToNetworkOrder(address | static_cast<std::uint32_t>(parts.back()));
}

int FakeSockets::Startup(std::uint16_t version, SocketsVersionData& data) {
    ++startups_;
    requestedVersion_ = version;
    // A failed start still counts in startups_, but leaves `data` as the caller passed it.
    if (script.startupResult == 0) {
        data = script.granted;
    }
    return script.startupResult;
}

int FakeSockets::Cleanup() {
    ++cleanups_;
    return script.cleanupResult;
}

int FakeSockets::GetHostName(std::string& name, int bufferSize) {
    // The size is only recorded; a longer scripted name is still returned whole.
    hostNameBufferSize_ = bufferSize;
    if (script.hostNameResult == 0) {
        name = script.hostName;
    }
    return script.hostNameResult;
}

std::optional<HostAddress> FakeSockets::GetHostByName(const std::string& name) {
    lookedUp_.push_back(name);
    return script.hostAddress;
}

std::unique_ptr<PendingEcho> FakeReachability::StartEcho(std::uint32_t address, std::uint32_t timeoutMs) {
    probed_.push_back(address);
    echoTimeouts_.push_back(timeoutMs);
    const auto reply = replying_.find(address);
    // The outcome is settled at the start. A reply slower than the timeout counts as silence: one
    // due after 80 ms with a timeout of 50 ends unanswered, after echoMs_ if that is set,
    // otherwise after 50 ms.
    if (reply != replying_.end() && reply->second <= timeoutMs) {
        return std::make_unique<FakePendingEcho>(*this, reply->second, true);
    }
    return std::make_unique<FakePendingEcho>(*this, echoMs_.value_or(timeoutMs), false);
}

std::unique_ptr<DatagramSocket> FakeReachability::OpenDatagramSocket() { return OpenPlainSocket(); }

std::unique_ptr<FakeDatagramSocket> FakeReachability::OpenPlainSocket() {
    if (failSockets_) {
        return nullptr;
    }
    return std::make_unique<FakeDatagramSocket>(*this);
}

std::unique_ptr<FakeDatagramSocket> FakeReachability::OpenBroadcastSocket() {
    auto socket = OpenPlainSocket();
    if (socket) {
        // SendTo refuses broadcast addresses on a socket without this permission.
        socket->AllowBroadcast();
    }
    return socket;
}

void FakeReachability::Serve(std::uint32_t address, std::uint16_t port, FakeServer server) {
    servers_[{address, port}] = std::move(server);
}

FakePendingEcho::FakePendingEcho(FakeReachability& network, std::uint32_t endsIn, bool replies)
    : network_(network), startedAt_(network.now_), endsIn_(endsIn), replies_(replies) {
    ++network_.runningEchoes_;
}

FakePendingEcho::~FakePendingEcho() { --network_.runningEchoes_; }

PendingEcho::Outcome FakePendingEcho::Wait(std::uint32_t timeoutMs) {
    // Time that passed on the shared clock before this call counts too. Unsigned subtraction stays
    // right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const std::uint32_t since = network_.now_ - startedAt_;
    const std::uint32_t left = since >= endsIn_ ? 0 : endsIn_ - since;
    // An echo that ends exactly at the limit counts as ended. Once it has ended, further waits
    // return the same outcome without moving the clock.
    if (left > network_.Lasting(timeoutMs)) {
        network_.now_ += network_.TimedOut(timeoutMs);
        return Outcome::Waiting;
    }
    network_.now_ += left;
    return replies_ ? Outcome::Replied : Outcome::NoReply;
}

FakeDatagramSocket::FakeDatagramSocket(FakeReachability& network) : network_(network) { ++network_.openSockets_; }

FakeDatagramSocket::~FakeDatagramSocket() { --network_.openSockets_; }

SendResult FakeDatagramSocket::SendTo(std::uint32_t address, std::uint16_t port,
                                      const std::vector<std::uint8_t>& bytes) {
    const bool toBroadcast = network_.broadcasts_.contains(address);
    // Checked before the blocked sends, so a send that fails does not use one of them up.
    if ((toBroadcast && !broadcast_) || network_.failingSends_.contains(address) || bytes.size() > kLongestDatagram) {
        return SendResult::Failed;
    }
    if (network_.blockedSends_ > 0) {
        // Each refusal uses up one blocked send and records nothing, so a caller that keeps trying
        // gets through in the end.
        --network_.blockedSends_;
        return SendResult::WouldBlock;
    }
    // Recorded even when no server listens; the result is then still Sent, as with real UDP.
    network_.sent_.push_back({address, port, bytes});
    for (auto& [where, server] : network_.servers_) {
        const std::uint32_t serverAddress = where.first;
        const std::uint16_t serverPort = where.second;
        // A broadcast reaches each server on the port except those in boundToOne_. Their answers
        // carry the server's own address by default, not the broadcast address.
        const bool reached = serverAddress == address || (toBroadcast && !network_.boundToOne_.contains(where));
        if (serverPort != port || !reached) {
            continue;
        }
        auto answers = server(bytes);
        std::transform(answers.begin(), answers.end(), std::back_inserter(arriving_), [&](FakeAnswer& answer) {
            return Arrival{answer.delayMs,
                           network_.now_,
                           {std::move(answer.bytes), answer.fromAddress.value_or(serverAddress),
                            answer.fromPort.value_or(serverPort)}};
        });
    }
    return SendResult::Sent;
}

std::uint32_t FakeDatagramSocket::Remaining(const Arrival& arrival) const {
    // Times as distances from now, so that a clock that wraps around still orders them.
    const std::uint32_t since = network_.now_ - arrival.sentAt;
    return since >= arrival.dueIn ? 0 : arrival.dueIn - since;
}

bool FakeDatagramSocket::HasArrived() const {
    return std::any_of(arriving_.begin(), arriving_.end(), [this](const Arrival& a) { return Remaining(a) == 0; });
}

Received FakeDatagramSocket::Receive(std::uint32_t timeoutMs) {
    // Scripted failures come first, one for each call on whichever socket receives next; the clock
    // and the queued datagrams stay as they are.
    if (!network_.receiveFailures_.empty()) {
        Received failed;
        failed.failure = network_.receiveFailures_.front();
        network_.receiveFailures_.erase(network_.receiveFailures_.begin());
        return failed;
    }
    // Overdue datagrams all have 0 ms remaining, and the first of equals wins, so they come out in
    // queue order: after 40 ms, one due in 30 queued before one due in 10 is still taken first.
    const auto next = std::min_element(arriving_.begin(), arriving_.end(), [this](const Arrival& a, const Arrival& b) {
        return Remaining(a) < Remaining(b);
    });
    if (next == arriving_.end() || Remaining(*next) > network_.Lasting(timeoutMs)) {
        network_.now_ += network_.TimedOut(timeoutMs);
        return {};
    }
    network_.now_ += Remaining(*next);
    // Moved out before the erase, which destroys the queue entry.
    Datagram datagram = std::move(next->datagram);
    arriving_.erase(next);
    return {std::move(datagram)};
}

// Passes its calls on to a fake socket it owns, and lists that socket in lan_.sockets_ while it
// lives, so the LAN network must outlive it.
class FakeLanNetwork::Socket : public DatagramSocket {
public:
    Socket(FakeLanNetwork& lan, std::unique_ptr<FakeDatagramSocket> socket) : lan_(lan), socket_(std::move(socket)) {
        lan_.sockets_.push_back(socket_.get());
    }
    // Runs before socket_ is destroyed, so the list holds no dangling pointer.
    ~Socket() override { std::erase(lan_.sockets_, socket_.get()); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    SendResult SendTo(std::uint32_t address, std::uint16_t port, const std::vector<std::uint8_t>& bytes) override {
        return socket_->SendTo(address, port, bytes);
    }
    Received Receive(std::uint32_t timeoutMs) override {
        auto datagram = socket_->Receive(timeoutMs);
        // Taking a datagram costs receiveMs_ on top of the wait: with 5, one arriving at 120
        // leaves the clock at 125. An empty result adds nothing.
        if (datagram) {
            lan_.network_.SetClock(lan_.network_.Milliseconds() + lan_.receiveMs_);
        }
        return datagram;
    }
    void NotifyArrivals(bool on) override { socket_->NotifyArrivals(on); }

private:
    FakeLanNetwork& lan_;
    std::unique_ptr<FakeDatagramSocket> socket_;
};

std::unique_ptr<DatagramSocket> FakeLanNetwork::OpenBroadcastSocket() { return Wrap(network_.OpenBroadcastSocket()); }

std::unique_ptr<DatagramSocket> FakeLanNetwork::OpenSocket() { return Wrap(network_.OpenPlainSocket()); }

std::unique_ptr<DatagramSocket> FakeLanNetwork::Wrap(std::unique_ptr<FakeDatagramSocket> socket) {
    // A socket that could not be opened stays null for the caller; the wrapper would dereference
    // it.
    if (!socket) {
        return nullptr;
    }
    return std::make_unique<Socket>(*this, std::move(socket));
}

bool FakeLanNetwork::MessageWaiting() const {
    // Datagrams on a socket that is not notifying are left out here, though DatagramWaiting counts
    // them.
    return std::any_of(sockets_.begin(), sockets_.end(),
                       [](const FakeDatagramSocket* s) { return s->Notifying() && s->HasArrived(); });
}

bool FakeLanNetwork::DatagramWaiting() const {
    return std::any_of(sockets_.begin(), sockets_.end(), [](const FakeDatagramSocket* s) { return s->HasArrived(); });
}

bool FakeLanNetwork::Notifying() const {
    // Also true when no socket is open.
    return std::all_of(sockets_.begin(), sockets_.end(), [](const FakeDatagramSocket* s) { return s->Notifying(); });
}

}  // namespace kestrova::platform::fake

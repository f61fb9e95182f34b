// Scripted Windows Sockets and a scripted network for tests. The sockets
// answer each call from the script and count start-ups and clean-ups; the
// network reads addresses as inet_addr does, answers the echo from the
// addresses it was told reply, and delivers datagrams from scripted UDP
// servers, on a clock of its own that only waiting moves on. It counts the
// sockets and echoes still held, so that a test sees one left behind.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/network.h"

namespace kestrova::platform::fake {

// inet_addr's reading of an IPv4 address: "a.b.c.d", "a.b.c" (c fills 16
// bits), "a.b" (b fills 24 bits) or "a" (32 bits); each part decimal, octal
// after a leading 0 or hexadecimal after 0x. Network byte order; all bits set
// for a text it rejects.
std::uint32_t InetAddrOf(const std::string& text);

// The address a.b.c.d in network byte order, as inet_addr gives it.
std::uint32_t NetworkOrder(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);

// Windows' system tick, 15.625 ms (64 a second) by default: its timers fire
// at ticks only, and a wait shorter than a tick lasts about one.
inline constexpr std::uint32_t kWindowsTickMs = 16;  // a tick, rounded up
// The first tick of Windows' clock after `ms`, the ticks lying at whole
// multiples of 15.625 ms, to the millisecond below: where a timer of a
// period up to a tick, polled at `ms`, fires next.
std::uint32_t NextWindowsTick(std::uint32_t ms);

// A timer of a period up to a tick, as Windows fires it: at each tick of
// its clock; the ticks that passed while the program was busy make one
// timer message, taken as soon as it is free.
class WindowsTimer {
public:
    // Started at `ms`.
    explicit WindowsTimer(std::uint32_t ms = 0);
    // When the next timer message is taken, the program free from `ms` on.
    std::uint32_t Next(std::uint32_t ms);

private:
    // The ticks up to `ms` have passed.
    void PassTo(std::uint32_t ms);

    std::uint32_t lastTick_ = 0;  // the latest one fired
};

struct SocketsScript {
    int startupResult = 0;
    SocketsVersionData granted{257, 32767};
    int cleanupResult = 0;
    int lastError = 0;
    int hostNameResult = 0;  // -1: gethostname fails
    std::string hostName = "testhost";
    std::optional<HostAddress> hostAddress = HostAddress{127, 0, 0, 1};
};

class FakeSockets : public Sockets {
public:
    int Startup(std::uint16_t version, SocketsVersionData& data) override;
    int Cleanup() override;
    int LastError() override { return script.lastError; }
    int GetHostName(std::string& name, int bufferSize) override;
    std::optional<HostAddress> GetHostByName(const std::string& name) override;

    SocketsScript script;

    int Startups() const { return startups_; }
    int Cleanups() const { return cleanups_; }
    std::uint16_t RequestedVersion() const { return requestedVersion_; }
    int HostNameBufferSize() const { return hostNameBufferSize_; }
    const std::vector<std::string>& LookedUp() const { return lookedUp_; }

private:
    int startups_ = 0;
    int cleanups_ = 0;
    std::uint16_t requestedVersion_ = 0;
    int hostNameBufferSize_ = 0;
    std::vector<std::string> lookedUp_;
};

// The adapter table a test gives; at first the loopback adapter alone, as
// Windows lists it (up, 127.0.0.1/8, no default route). Nothing is a failure
// of the adapter or route functions.
class FakeNetworkAdapters : public NetworkAdapters {
public:
    std::optional<std::vector<NetworkAdapter>> Adapters() override {
        ++reads_;
        return adapters;
    }
    int Reads() const { return reads_; }

    std::optional<std::vector<NetworkAdapter>> adapters =
        std::vector<NetworkAdapter>{{.name = "{6A8F3A10-0000-0000-0000-000000000001}",
                                     .friendlyName = "Loopback Pseudo-Interface 1",
                                     .up = true,
                                     .loopback = true,
                                     .addresses = {{NetworkOrder(127, 0, 0, 1), 8}},
                                     .interfaceMetric = 75,
                                     .defaultRouteMetrics = {}}};

private:
    int reads_ = 0;
};

// One datagram a scripted server sends back, `delayMs` after the request.
struct FakeAnswer {
    std::vector<std::uint8_t> bytes;
    std::uint32_t delayMs = 1;
    std::optional<std::uint32_t> fromAddress{};  // another sender than the server
    std::optional<std::uint16_t> fromPort{};
};

// What a server sends back for one request; nothing for a lost datagram.
using FakeServer = std::function<std::vector<FakeAnswer>(const std::vector<std::uint8_t>& request)>;

struct SentDatagram {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const SentDatagram&) const = default;
};

class FakeDatagramSocket;

class FakeReachability : public Reachability {
public:
    std::uint32_t InetAddr(const std::string& text) override { return InetAddrOf(text); }
    // An echo without reply ends after its whole time-out, or the time set by EchoTakes.
    std::unique_ptr<PendingEcho> StartEcho(std::uint32_t address, std::uint32_t timeoutMs) override;
    std::unique_ptr<DatagramSocket> OpenDatagramSocket() override;
    std::uint32_t Milliseconds() override { return now_; }

    // The echo reply from `address` comes `afterMs` after the request.
    void ReplyFrom(std::uint32_t address, std::uint32_t afterMs = 0) { replying_[address] = afterMs; }
    void EchoTakes(std::uint32_t ms) { echoMs_ = ms; }
    void Serve(std::uint32_t address, std::uint16_t port, FakeServer server);
    void FailSockets() { failSockets_ = true; }
    void SetClock(std::uint32_t ms) { now_ = ms; }
    // Every wait that runs to its time-out returns `ms` late, as waits on
    // Windows' coarse timer do: the clock jumps past the moment waited for.
    void WaitsRunLate(std::uint32_t ms) { lateMs_ = ms; }
    // Every wait that runs to its time-out lasts at least `ms`, as one shorter
    // than a tick of Windows' clock lasts a tick (kWindowsTickMs).
    void WaitsAtLeast(std::uint32_t ms) { shortestWaitMs_ = ms; }

    const std::vector<std::uint32_t>& Probed() const { return probed_; }
    // The time-out of each echo request, in the order of Probed.
    const std::vector<std::uint32_t>& EchoTimeouts() const { return echoTimeouts_; }
    // Sockets and echoes made and not yet destroyed.
    int OpenSockets() const { return openSockets_; }
    int RunningEchoes() const { return runningEchoes_; }
    // Every datagram sent, in order, by every socket.
    const std::vector<SentDatagram>& Sent() const { return sent_; }

    // A socket that may send to broadcast addresses: a datagram to
    // 255.255.255.255, or to an address made one by Broadcasts, reaches every
    // server on its port, which answers from its own address. Other sockets
    // fail to send there, as sendto does without SO_BROADCAST.
    std::unique_ptr<FakeDatagramSocket> OpenBroadcastSocket();
    // A socket without that permission, as OpenDatagramSocket opens.
    std::unique_ptr<FakeDatagramSocket> OpenPlainSocket();
    void Broadcasts(std::uint32_t address) { broadcasts_.insert(address); }
    // The server at `address`:`port` is bound to its one address, so that
    // no broadcast reaches it.
    void BindsOne(std::uint32_t address, std::uint16_t port) { boundToOne_.insert({address, port}); }
    // Sends to `address` fail from now on.
    void FailSendsTo(std::uint32_t address) { failingSends_.insert(address); }
    // The next `count` sends of any socket would block: WouldBlock, nothing sent.
    void BlockSends(int count) { blockedSends_ += count; }
    // The next receive of any socket fails so, at once, with the datagrams
    // that have arrived waiting behind it, as on Windows.
    void FailReceive(ReceiveFailure failure) { receiveFailures_.push_back(failure); }

private:
    friend class FakeDatagramSocket;
    friend class FakePendingEcho;
    // How long a wait of `timeoutMs` lasts, within which an arrival ends it.
    std::uint32_t Lasting(std::uint32_t timeoutMs) const {
        return timeoutMs == 0 ? 0 : std::max(timeoutMs, shortestWaitMs_);
    }
    // How long a wait of `timeoutMs` that nothing ends takes; a look (0) is never late.
    std::uint32_t TimedOut(std::uint32_t timeoutMs) const { return timeoutMs == 0 ? 0 : Lasting(timeoutMs) + lateMs_; }

    std::map<std::uint32_t, std::uint32_t> replying_;
    std::optional<std::uint32_t> echoMs_;
    std::map<std::pair<std::uint32_t, std::uint16_t>, FakeServer> servers_;
    bool failSockets_ = false;
    std::set<std::uint32_t> broadcasts_{0xFFFFFFFFu};
    std::set<std::uint32_t> failingSends_;
    std::set<std::pair<std::uint32_t, std::uint16_t>> boundToOne_;
    int blockedSends_ = 0;
    std::vector<ReceiveFailure> receiveFailures_;
    std::uint32_t now_ = 0;
    std::uint32_t lateMs_ = 0;
    std::uint32_t shortestWaitMs_ = 0;
    std::vector<std::uint32_t> probed_;
    std::vector<std::uint32_t> echoTimeouts_;
    std::vector<SentDatagram> sent_;
    int openSockets_ = 0;
    int runningEchoes_ = 0;
};

// An echo of FakeReachability, decided `endsIn` after its start on the
// network's clock.
class FakePendingEcho : public PendingEcho {
public:
    FakePendingEcho(FakeReachability& network, std::uint32_t endsIn, bool replies);
    ~FakePendingEcho() override;
    FakePendingEcho(const FakePendingEcho&) = delete;
    FakePendingEcho& operator=(const FakePendingEcho&) = delete;
    // Moves the clock on to the echo's end, or by the whole time-out.
    Outcome Wait(std::uint32_t timeoutMs) override;

private:
    FakeReachability& network_;
    std::uint32_t startedAt_;
    std::uint32_t endsIn_;
    bool replies_;
};

// A socket of FakeReachability: the answers to its requests wait in order of
// arrival until received.
class FakeDatagramSocket : public DatagramSocket {
public:
    explicit FakeDatagramSocket(FakeReachability& network);
    ~FakeDatagramSocket() override;
    FakeDatagramSocket(const FakeDatagramSocket&) = delete;
    FakeDatagramSocket& operator=(const FakeDatagramSocket&) = delete;
    // Fails for more than a UDP datagram holds (65,507 bytes), as sendto does.
    SendResult SendTo(std::uint32_t address, std::uint16_t port, const std::vector<std::uint8_t>& bytes) override;
    // Moves the clock on to the next arrival, or by the whole time-out.
    Received Receive(std::uint32_t timeoutMs) override;
    // Lets it send to broadcast addresses, as SO_BROADCAST does.
    void AllowBroadcast() { broadcast_ = true; }
    void NotifyArrivals(bool on) override { notifying_ = on; }
    bool Notifying() const { return notifying_; }
    // Whether a datagram has arrived that no Receive has taken yet.
    bool HasArrived() const;

private:
    struct Arrival {
        std::uint32_t dueIn;  // milliseconds after the send
        std::uint32_t sentAt;
        Datagram datagram;
    };
    FakeReachability& network_;
    // Milliseconds until `arrival` is there, 0 once it is.
    std::uint32_t Remaining(const Arrival& arrival) const;

    std::vector<Arrival> arriving_;
    bool broadcast_ = false;
    bool notifying_ = true;
};

// The local network of FakeReachability's servers, with the adapters a test
// gives it. Receiving a datagram can be made to take time, as it does under a
// flood of answers.
class FakeLanNetwork : public LanNetwork {
public:
    explicit FakeLanNetwork(FakeReachability& network) : network_(network) {}
    std::unique_ptr<DatagramSocket> OpenBroadcastSocket() override;
    std::unique_ptr<DatagramSocket> OpenSocket() override;
    std::vector<AdapterAddress> AdapterAddresses() override { return adapters; }
    std::uint32_t Milliseconds() override { return network_.Milliseconds(); }

    void ReceiveTakes(std::uint32_t ms) { receiveMs_ = ms; }
    // The network's sockets not yet destroyed.
    int OpenSockets() const { return network_.OpenSockets(); }
    // Whether a socket's message would wait in its window's queue: one of the
    // sockets tells of arrivals and holds a datagram that has arrived.
    bool MessageWaiting() const;
    // Whether one of the sockets holds a datagram that has arrived.
    bool DatagramWaiting() const;
    // Whether every open socket tells of arrivals.
    bool Notifying() const;

    std::vector<AdapterAddress> adapters;

private:
    class Socket;
    std::unique_ptr<DatagramSocket> Wrap(std::unique_ptr<FakeDatagramSocket> socket);
    FakeReachability& network_;
    std::uint32_t receiveMs_ = 0;
    std::vector<const FakeDatagramSocket*> sockets_;  // the open ones
};

}  // namespace kestrova::platform::fake

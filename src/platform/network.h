// Windows Sockets 1.1, the ICMP echo probe, UDP datagrams, and the adapters
// of the local network with their default routes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::platform {

// The two fields of WSADATA that the program uses.
struct SocketsVersionData {
    std::uint16_t wVersion = 0;
    std::uint16_t iMaxSockets = 0;
};

// The first address of a host entry: exactly h_length bytes.
using HostAddress = std::vector<std::uint8_t>;

class Sockets {
public:
    virtual ~Sockets() = default;

    virtual int Startup(std::uint16_t version, SocketsVersionData& data) = 0;  // 0 on success
    virtual int Cleanup() = 0;                                                 // 0 on success
    virtual int LastError() = 0;
    // -1 on failure; otherwise `name` holds the host name as the buffer of
    // `bufferSize` bytes received it, cut at its NUL.
    virtual int GetHostName(std::string& name, int bufferSize) = 0;
    // The first address of the host entry, or nothing when there is none.
    virtual std::optional<HostAddress> GetHostByName(const std::string& name) = 0;
};

// A datagram as it arrived, whole, with its sender.
struct Datagram {
    std::vector<std::uint8_t> bytes;
    std::uint32_t address = 0;  // IPv4, network byte order
    std::uint16_t port = 0;
};

// How a sendto ended: the whole datagram handed to the network; refused for
// now because the socket's buffer is full (WSAEWOULDBLOCK, only on a
// non-blocking socket), so that the same send may succeed later; or failed.
enum class SendResult { Sent, WouldBlock, Failed };

// Why a receive failed, when it tells of an earlier datagram: Windows reports
// a "port unreachable" answer to one (WSAECONNRESET) and one whose time to
// live ran out (WSAENETRESET) as the failure of a later receive, and the
// datagrams that arrived wait behind it.
enum class ReceiveFailure { None, ConnectionReset, NetworkReset };

// What a receive gives: the datagram, or nothing when none arrived in time
// or the receive failed; `failure` says whether it failed so. It reads as
// the optional datagram.
struct Received {
    std::optional<Datagram> datagram;
    ReceiveFailure failure = ReceiveFailure::None;

    explicit operator bool() const { return datagram.has_value(); }
    bool has_value() const { return datagram.has_value(); }
    const Datagram& operator*() const { return *datagram; }
    const Datagram* operator->() const { return &*datagram; }
};

// One UDP socket; the first send binds it to a free local port.
class DatagramSocket {
public:
    virtual ~DatagramSocket() = default;

    virtual SendResult SendTo(std::uint32_t address, std::uint16_t port, const std::vector<std::uint8_t>& bytes) = 0;
    // The next datagram that arrives within `timeoutMs`; nothing when none
    // does or the receive fails.
    virtual Received Receive(std::uint32_t timeoutMs) = 0;
    // Whether a socket of LanNetwork tells its window of datagrams: on as it
    // opens, a message as one arrives and again after each Receive that
    // leaves some waiting. Off, it posts none while datagrams still wait for
    // Receive; on again, it posts one at once when some wait. A socket that
    // tells no window (Reachability's) is left as it is.
    virtual void NotifyArrivals(bool on) = 0;
};

// One ICMP echo request under way, so that other work can go on meanwhile.
// Destroying it ends the request at once, whether it has ended or not.
class PendingEcho {
public:
    enum class Outcome { Waiting, Replied, NoReply };
    virtual ~PendingEcho() = default;

    // Waits at most `timeoutMs` for the request to end and says how it
    // stands: Replied exactly when a reply came back within the request's
    // time-out, NoReply once that time-out has passed (or the request failed).
    virtual Outcome Wait(std::uint32_t timeoutMs) = 0;
};

class Reachability {
public:
    virtual ~Reachability() = default;

    // inet_addr: the IPv4 address in network byte order, or all bits set.
    virtual std::uint32_t InetAddr(const std::string& text) = 0;
    // Sends one ICMP echo request to `address`, whose reply counts within
    // `timeoutMs`, and returns without waiting for it.
    virtual std::unique_ptr<PendingEcho> StartEcho(std::uint32_t address, std::uint32_t timeoutMs) = 0;
    // A new UDP socket, or nothing when none can be opened.
    virtual std::unique_ptr<DatagramSocket> OpenDatagramSocket() = 0;
    // Milliseconds since some start; wraps around after 2^32.
    virtual std::uint32_t Milliseconds() = 0;
};

// An IPv4 address of a network adapter that is up, with the length of its
// network prefix (24 for a mask of 255.255.255.0).
struct AdapterAddress {
    std::uint32_t address = 0;  // network byte order
    int prefixLength = 0;
    bool operator==(const AdapterAddress&) const = default;
};

// A network adapter as the system lists it, with its IPv4 addresses and the
// default routes (0.0.0.0/0) that leave through it.
struct NetworkAdapter {
    std::string name;          // the system's own name of the adapter
    std::string friendlyName;  // as Windows shows it: "Ethernet", "VirtualBox Host-Only Network"
    bool up = false;
    bool loopback = false;
    std::vector<AdapterAddress> addresses;
    std::uint32_t interfaceMetric = 0;
    // The route's own metric of each default route through it; Windows
    // prefers the route whose metric and interface metric add up least.
    std::vector<std::uint32_t> defaultRouteMetrics;
    bool operator==(const NetworkAdapter&) const = default;
};

// The adapters and the route table, as the system keeps them: reading them
// sends nothing to the network.
class NetworkAdapters {
public:
    virtual ~NetworkAdapters() = default;
    // Every adapter, in the system's order; nothing when the system's adapter
    // or route table cannot be read.
    virtual std::optional<std::vector<NetworkAdapter>> Adapters() = 0;
};

// The addresses of the adapters that are up, loopback adapters left out, in
// their order: what LanNetwork::AdapterAddresses gives.
std::vector<AdapterAddress> UpAdapterAddresses(const std::vector<NetworkAdapter>& adapters);

// What a search of the local network needs: a socket that may send to
// broadcast addresses, the adapters' addresses, and a clock; and, for asking
// servers one by one, a socket that may not.
class LanNetwork {
public:
    virtual ~LanNetwork() = default;

    // A new UDP socket with SO_BROADCAST set, or nothing when none can be
    // opened. Receive(0) only looks whether a datagram is there. It is
    // non-blocking: a send may say WouldBlock. Where Windows allows it, a
    // "port unreachable" answer does not make a later receive fail.
    virtual std::unique_ptr<DatagramSocket> OpenBroadcastSocket() = 0;
    // The same without SO_BROADCAST: a send to a broadcast address fails, as
    // sendto does then (WSAEACCES).
    virtual std::unique_ptr<DatagramSocket> OpenSocket() = 0;
    // The IPv4 addresses of the adapters that are up, loopback left out.
    virtual std::vector<AdapterAddress> AdapterAddresses() = 0;
    // Milliseconds since some start; wraps around after 2^32.
    virtual std::uint32_t Milliseconds() = 0;
};

}  // namespace kestrova::platform

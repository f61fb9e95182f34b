// Windows Sockets 1.1 and the ICMP echo probe.
#pragma once

#include <cstdint>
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

class Reachability {
public:
    virtual ~Reachability() = default;

    // inet_addr: the IPv4 address in network byte order, or all bits set.
    virtual std::uint32_t InetAddr(const std::string& text) = 0;
    // True exactly when an ICMP echo reply came back from `address`.
    virtual bool Echo(std::uint32_t address) = 0;
};

}  // namespace kestrova::platform

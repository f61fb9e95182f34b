// Windows Sockets 1.1 (wsock32): start-up, host names and UDP datagrams; the
// ICMP echo probe (iphlpapi) and the tick count (kernel32).
#pragma once

#include "platform/network.h"

namespace kestrova::platform::win32 {

class Win32Sockets : public Sockets {
public:
    int Startup(std::uint16_t version, SocketsVersionData& data) override;
    int Cleanup() override;
    int LastError() override;
    int GetHostName(std::string& name, int bufferSize) override;
    std::optional<HostAddress> GetHostByName(const std::string& name) override;
};

class Win32Reachability : public Reachability {
public:
    std::uint32_t InetAddr(const std::string& text) override;
    // One echo request (IcmpSendEcho).
    bool Echo(std::uint32_t address, std::uint32_t timeoutMs) override;
    // A socket that starts Windows Sockets 1.1 for its own lifetime.
    std::unique_ptr<DatagramSocket> OpenDatagramSocket() override;
    std::uint32_t Milliseconds() override;  // GetTickCount
};

}  // namespace kestrova::platform::win32

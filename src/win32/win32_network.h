// Windows Sockets 1.1 (wsock32): start-up, host names and UDP datagrams; the
// ICMP echo probe (iphlpapi) and the tick count (kernel32).
#pragma once

#include "platform/network.h"

namespace kestrova::win32 {

class Win32Sockets : public platform::Sockets {
public:
    int Startup(std::uint16_t version, platform::SocketsVersionData& data) override;
    int Cleanup() override;
    int LastError() override;
    int GetHostName(std::string& name, int bufferSize) override;
    std::optional<platform::HostAddress> GetHostByName(const std::string& name) override;
};

class Win32Reachability : public platform::Reachability {
public:
    std::uint32_t InetAddr(const std::string& text) override;
    // One echo request (IcmpSendEcho2) on a thread of its own.
    std::unique_ptr<platform::PendingEcho> StartEcho(std::uint32_t address, std::uint32_t timeoutMs) override;
    // A socket that starts Windows Sockets 1.1 for its own lifetime.
    std::unique_ptr<platform::DatagramSocket> OpenDatagramSocket() override;
    std::uint32_t Milliseconds() override;  // GetTickCount
};

}  // namespace kestrova::win32

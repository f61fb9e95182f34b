// Windows Sockets 1.1 (wsock32) and the ICMP echo probe (iphlpapi).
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
    // One echo request, waiting at most kEchoTimeoutMs for its reply.
    bool Echo(std::uint32_t address) override;

    static constexpr unsigned long kEchoTimeoutMs = 3000;
};

}  // namespace kestrova::platform::win32

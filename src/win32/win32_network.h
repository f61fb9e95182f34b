// Windows Sockets 1.1 (wsock32): start-up, host names and UDP datagrams, with
// one option of Windows Sockets 2 (ws2_32, WSAIoctl); the ICMP echo probe and
// the adapters' addresses (iphlpapi) and the clock
// (kernel32).
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/network.h"
#include "win32_window.h"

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
    std::uint32_t Milliseconds() override;  // CounterMilliseconds
};

// Turns off, for a UDP socket, the failure of a later receive that reports
// an earlier datagram's "port unreachable" (SIO_UDP_CONNRESET) and, from
// Windows 8 on, its time to live run out (SIO_UDP_NETRESET); false when the
// first cannot be turned off.
bool StopResetReports(std::uintptr_t socket);

// The adapters that are up and their IPv4 addresses (GetAdaptersAddresses),
// loopback left out.
std::vector<platform::AdapterAddress> UpAdapterAddresses();

// Every adapter (GetAdaptersAddresses, with the interface metric of Windows
// Vista's adapter record) and the default routes of the route table
// (GetIpForwardTable2, Windows Vista's).
class Win32NetworkAdapters : public platform::NetworkAdapters {
public:
    std::optional<std::vector<platform::NetworkAdapter>> Adapters() override;
};

// The local network for the search of one window: its sockets post
// `message` to `notified` as datagrams arrive (WSAAsyncSelect, FD_READ), so
// they must be opened while that window exists.
class Win32LanNetwork : public platform::LanNetwork {
public:
    Win32LanNetwork(const Window& notified, UINT message);
    // A socket with SO_BROADCAST, in Windows Sockets 1.1 for its own lifetime.
    std::unique_ptr<platform::DatagramSocket> OpenBroadcastSocket() override;
    // The same socket without SO_BROADCAST.
    std::unique_ptr<platform::DatagramSocket> OpenSocket() override;
    std::vector<platform::AdapterAddress> AdapterAddresses() override;
    std::uint32_t Milliseconds() override;  // CounterMilliseconds

private:
    std::unique_ptr<platform::DatagramSocket> Open(bool broadcast);

    const Window& notified_;
    UINT message_;
};

}  // namespace kestrova::win32

#include "win32_network.h"

// windows.h first; with WIN32_LEAN_AND_MEAN it brings no Winsock header, so
// winsock.h (1.1, wsock32) is the only one.
#include <windows.h>
#include <winsock.h>
#include <ipexport.h>
#include <icmpapi.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/text.h"

namespace kestrova::platform::win32 {

namespace {
class IcmpHandle {
public:
    IcmpHandle() : handle_(IcmpCreateFile()) {}
    ~IcmpHandle() {
        if (Valid()) {
            IcmpCloseHandle(handle_);
        }
    }
    IcmpHandle(const IcmpHandle&) = delete;
    IcmpHandle& operator=(const IcmpHandle&) = delete;

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};
}  // namespace

int Win32Sockets::Startup(std::uint16_t version, SocketsVersionData& data) {
    WSADATA wsa{};
    const int result = WSAStartup(version, &wsa);
    data.wVersion = wsa.wVersion;
    data.iMaxSockets = wsa.iMaxSockets;
    return result;
}

int Win32Sockets::Cleanup() { return WSACleanup(); }

int Win32Sockets::LastError() { return WSAGetLastError(); }

int Win32Sockets::GetHostName(std::string& name, int bufferSize) {
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize > 0 ? bufferSize : 1), '\0');
    const int result = gethostname(buffer.data(), bufferSize);
    name = CutAtNul(std::string_view(buffer.data(), buffer.size()));
    return result;
}

std::optional<HostAddress> Win32Sockets::GetHostByName(const std::string& name) {
    const hostent* entry = gethostbyname(name.c_str());
    if (entry == nullptr) {
        return std::nullopt;
    }
    if (entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr || entry->h_length <= 0) {
        return HostAddress{};
    }
    const auto* first = reinterpret_cast<const std::uint8_t*>(entry->h_addr_list[0]);
    return HostAddress(first, first + entry->h_length);
}

std::uint32_t Win32Reachability::InetAddr(const std::string& text) {
    return static_cast<std::uint32_t>(inet_addr(text.c_str()));
}

bool Win32Reachability::Echo(std::uint32_t address) {
    const IcmpHandle icmp;
    if (!icmp.Valid()) {
        return false;
    }
    std::array<char, 32> request{};
    std::vector<unsigned char> reply(sizeof(ICMP_ECHO_REPLY) + request.size() + 8);
    const DWORD replies =
        IcmpSendEcho(icmp.Get(), static_cast<IPAddr>(address), request.data(), static_cast<WORD>(request.size()),
                     nullptr, reply.data(), static_cast<DWORD>(reply.size()), kEchoTimeoutMs);
    if (replies == 0) {
        return false;
    }
    ICMP_ECHO_REPLY first{};
    std::memcpy(&first, reply.data(), sizeof first);
    return first.Status == IP_SUCCESS;
}

}  // namespace kestrova::platform::win32

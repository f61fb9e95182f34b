// The adapter list needs the types of Windows Sockets 2 (iptypes.h), which
// cannot share a file with winsock.h; it calls nothing of Windows Sockets.
#include <winsock2.h>
#include <iphlpapi.h>

#include <cstring>
#include <vector>

#include "win32_network.h"

namespace kestrova::win32 {

std::vector<platform::AdapterAddress> UpAdapterAddresses() {
    constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // The list can grow between the two calls; a few tries are enough.
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = GetAdaptersAddresses(AF_INET, kFlags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()),
                                      &size);
    }
    std::vector<platform::AdapterAddress> addresses;
    if (result != NO_ERROR) {
        return addresses;
    }
    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
         adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK) {
            continue;
        }
        for (auto* unicast = adapter->FirstUnicastAddress; unicast != nullptr; unicast = unicast->Next) {
            const SOCKADDR* where = unicast->Address.lpSockaddr;
            if (where == nullptr || where->sa_family != AF_INET) {
                continue;
            }
            sockaddr_in ipv4{};
            std::memcpy(&ipv4, where, sizeof ipv4);
            addresses.push_back({ipv4.sin_addr.s_addr, unicast->OnLinkPrefixLength});
        }
    }
    return addresses;
}

}  // namespace kestrova::win32

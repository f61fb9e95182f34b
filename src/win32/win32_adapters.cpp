// The adapter list needs the types of Windows Sockets 2 (iptypes.h), which
// cannot share a file with winsock.h; it calls nothing of Windows Sockets.
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <netioapi.h>

#include <cstring>
#include <cwchar>
#include <string_view>
#include <vector>

#include "win32_network.h"
#include "win32_profile.h"

namespace kestrova::win32 {

namespace {

// The adapters with their IPv4 addresses, and the index of each, by which
// the route table names it.
struct AdapterTable {
    std::vector<platform::NetworkAdapter> adapters;
    std::vector<IF_INDEX> indexes;
};

std::string AnsiName(const wchar_t* name) {
    if (name == nullptr) {
        return {};
    }
    return Win32Profile{}.AnsiText(std::u16string_view(reinterpret_cast<const char16_t*>(name), std::wcslen(name)));
}

std::vector<platform::AdapterAddress> Ipv4Addresses(const IP_ADAPTER_ADDRESSES& adapter) {
    std::vector<platform::AdapterAddress> addresses;
    for (auto* unicast = adapter.FirstUnicastAddress; unicast != nullptr; unicast = unicast->Next) {
        const SOCKADDR* where = unicast->Address.lpSockaddr;
        if (where == nullptr || where->sa_family != AF_INET) {
            continue;
        }
        sockaddr_in ipv4{};
        std::memcpy(&ipv4, where, sizeof ipv4);
        addresses.push_back({ipv4.sin_addr.s_addr, unicast->OnLinkPrefixLength});
    }
    return addresses;
}

// GetAdaptersAddresses; nothing when it fails.
std::optional<AdapterTable> ReadAdapters() {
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
    if (result != NO_ERROR && result != ERROR_NO_DATA) {
        return std::nullopt;
    }
    AdapterTable table;
    for (auto* adapter = result == NO_ERROR ? reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()) : nullptr;
         adapter != nullptr; adapter = adapter->Next) {
        table.adapters.push_back({.name = adapter->AdapterName != nullptr ? adapter->AdapterName : "",
                                  .friendlyName = AnsiName(adapter->FriendlyName),
                                  .up = adapter->OperStatus == IfOperStatusUp,
                                  .loopback = adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK,
                                  .addresses = Ipv4Addresses(*adapter),
                                  .interfaceMetric = adapter->Ipv4Metric,
                                  .defaultRouteMetrics = {}});
        table.indexes.push_back(adapter->IfIndex);
    }
    return table;
}

// Adds each IPv4 default route of the route table (GetIpForwardTable2) to
// its adapter; false when the table cannot be read.
bool AddDefaultRoutes(AdapterTable& table) {
    MIB_IPFORWARD_TABLE2* routes = nullptr;
    if (GetIpForwardTable2(AF_INET, &routes) != NO_ERROR) {
        return false;
    }
    for (ULONG row = 0; row < routes->NumEntries; ++row) {
        const MIB_IPFORWARD_ROW2& route = routes->Table[row];
        if (route.DestinationPrefix.PrefixLength != 0) {
            continue;
        }
        for (std::size_t index = 0; index < table.indexes.size(); ++index) {
            if (table.indexes[index] == route.InterfaceIndex) {
                table.adapters[index].defaultRouteMetrics.push_back(route.Metric);
            }
        }
    }
    FreeMibTable(routes);
    return true;
}

}  // namespace

std::vector<platform::AdapterAddress> UpAdapterAddresses() {
    const auto table = ReadAdapters();
    return table ? platform::UpAdapterAddresses(table->adapters) : std::vector<platform::AdapterAddress>{};
}

std::optional<std::vector<platform::NetworkAdapter>> Win32NetworkAdapters::Adapters() {
    auto table = ReadAdapters();
    if (!table || !AddDefaultRoutes(*table)) {
        return std::nullopt;
    }
    return std::move(table->adapters);
}

}  // namespace kestrova::win32

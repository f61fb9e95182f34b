// "Display My IP": the address of the adapter that carries the default route,
// which friends on the same network can reach, and the machine's other
// addresses, read from the system's adapter and route tables. Without them,
// the first IPv4 address of the local host name, found with Windows Sockets
// 1.1, which are started for each lookup and released again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/network.h"

namespace kestrova::net {

int HighByte(std::uint16_t word);  // bits 8 to 15
int LowByte(std::uint16_t word);   // bits 0 to 7

// The bytes of an address in order, in decimal, joined by ".".
std::string DottedAddress(const platform::HostAddress& address);

// An IPv4 address of this machine and the friendly name of its adapter.
struct ShownAddress {
    std::uint32_t address = 0;  // network byte order
    std::string adapter;
    bool operator==(const ShownAddress&) const = default;
};

// The addresses of the adapters that are up, loopback (127.x.x.x) and
// link-local (169.254.x.x) ones left out: first that of the adapter whose
// default route Windows takes (the least metric, the route's and the
// interface's added), or without one that of the first adapter; then the
// others in the adapters' order. Empty when there is none.
std::vector<ShownAddress> ReachableAddresses(const std::vector<platform::NetworkAdapter>& adapters);

// "IP Address: " and the first of `addresses`, which holds one at least; when
// there are more, an empty line, "Other addresses of this computer:" and one
// line for each other address with its adapter's name.
std::string AddressBoxText(const std::vector<ShownAddress>& addresses);

class LocalAddress {
public:
    LocalAddress(platform::NetworkAdapters& adapters, platform::Sockets& sockets, platform::Dialogs& dialogs);

    // Shows the addresses of the adapters; without any, "IP Address: " and
    // the host name's address, empty after a reported failure.
    void displayip_Click();

    // The dotted address, or empty text after a failure that has been reported.
    std::string LookupLocalAddress();
    // True when the sockets layer is started and usable; reports why not.
    bool StartSockets();
    // Releases the sockets layer, reporting a failure.
    void StopSockets();

private:
    void Say(const std::string& text);

    platform::NetworkAdapters& adapters_;
    platform::Sockets& sockets_;
    platform::Dialogs& dialogs_;
};

}  // namespace kestrova::net

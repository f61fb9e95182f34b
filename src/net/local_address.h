// "Display My IP": the first IPv4 address of the local host name, found with
// Windows Sockets 1.1, which are started for each lookup and released again.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dialogs.h"
#include "platform/network.h"

namespace kestrova::net {

int HighByte(std::uint16_t word);  // bits 8 to 15
int LowByte(std::uint16_t word);   // bits 0 to 7

// The bytes of an address in order, in decimal, joined by ".".
std::string DottedAddress(const platform::HostAddress& address);

class LocalAddress {
public:
    LocalAddress(platform::Sockets& sockets, platform::Dialogs& dialogs);

    // Shows "IP Address: " and the address, empty after a reported failure.
    void displayip_Click();

    // The dotted address, or empty text after a failure that has been reported.
    std::string LookupLocalAddress();
    // True when the sockets layer is started and usable; reports why not.
    bool StartSockets();
    // Releases the sockets layer, reporting a failure.
    void StopSockets();

private:
    void Say(const std::string& text);

    platform::Sockets& sockets_;
    platform::Dialogs& dialogs_;
};

}  // namespace kestrova::net

// Where a stored server address may be asked: the rule every list of stored
// servers shares (the Join presets, the servers joined before), so that no
// unicast query goes where it would reach more than one host or none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "servers/server_asking.h"

namespace kestrova::servers {

// Whether `address` (network byte order) is one host a unicast query may go
// to: not in 0.0.0.0/8 ("this network", which no host answers from) and
// below 224.0.0.0 (multicast, which reaches every host of the link, and the
// reserved addresses up to 255.255.255.255).
bool UnicastHost(std::uint32_t address);

// Where a stored server is asked: its address four decimal numbers from 0 to
// 255 joined by dots that make a UnicastHost, and its port a whole number
// from 1 to 65535; nothing otherwise. A number is digits alone, without a
// leading zero (which inet_addr would read as octal).
std::optional<Sender> ServerAddress(const std::string& address, const std::string& port);

}  // namespace kestrova::servers

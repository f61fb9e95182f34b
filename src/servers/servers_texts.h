// The texts that both uses of the dialog of servers show alike.
#pragma once

#include <cstdint>
#include <string>

namespace kestrova::servers {

inline constexpr const char* kNoSocket = "The network could not be searched.";

// The "Ping" column of a server that answered: "N ms".
inline std::string PingText(std::uint32_t pingMs) { return std::to_string(pingMs) + " ms"; }

}  // namespace kestrova::servers

// How a scripted UDP server answers: the replies to each request, each from
// the server's port or from another one. Plain C++, so that the fake network
// of the native tests can play the same scripts as the real responder.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kestrova::standin {

using Bytes = std::vector<std::uint8_t>;

struct Reply {
    Bytes bytes;
    bool fromOtherPort = false;
};

// The replies to one request; none for a datagram to be lost.
using Script = std::function<std::vector<Reply>(const Bytes& request)>;

}  // namespace kestrova::standin

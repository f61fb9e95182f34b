// Whether this process runs on a network of a test's own: every adapter that
// is up has an address of 198.18.0.0/15, the range set aside for network
// tests, and there is one. Only there may the LAN search broadcast (Wine only).
#pragma once

#include "win32_network.h"

namespace kestrova::testing_support {

inline bool InsideTheTestNetwork() {
    const auto adapters = win32::UpAdapterAddresses();
    for (const platform::AdapterAddress& adapter : adapters) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&adapter.address);
        if (bytes[0] != 198 || (bytes[1] & 0xFE) != 18 || adapter.prefixLength < 15) {
            return false;
        }
    }
    return !adapters.empty();
}

}  // namespace kestrova::testing_support

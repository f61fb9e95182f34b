/*
 * Gathers addresses from an adapter list that was already read, without asking the system itself.
 */
#include "platform/network.h"

namespace kestrova::platform {

std::vector<AdapterAddress> UpAdapterAddresses(const std::vector<NetworkAdapter>& adapters) {
    std::vector<AdapterAddress> addresses;
    for (const NetworkAdapter& adapter : adapters) {
        if (adapter.up && !adapter.loopback) {
            // An adapter without addresses adds nothing, and duplicates stay.
            addresses.insert(addresses.end(), adapter.addresses.begin(), adapter.addresses.end());
        }
    }
    return addresses;
}

}  // namespace kestrova::platform

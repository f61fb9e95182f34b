/*
 * Shows the computer's IP addresses in a message box. The click first asks the network adapters,
 * drops addresses of no use to others and puts the one on the best default route in front. Only
 * when that yields nothing does it fall back on the sockets library, looking up the computer's own
 * host name. That path runs between a successful StartSockets and one StopSockets, and reports
 * each failure in a box of its own.
 */
#include "net/local_address.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>

#include "window/texts.h"

namespace kestrova::net {

namespace {
constexpr std::uint16_t kVersion11 = 257;  // major 1 in the low byte, minor 1 in the high byte
constexpr int kHostNameBufferSize = 256;
constexpr int kSocketError = -1;
constexpr const char* kNoHostName = "Unable to successfully get Host Name.";

// A number as Basic's Str$ writes it: a blank in place of the sign when it is
// not negative.
std::string SignedText(int number) { return (number >= 0 ? " " : "") + std::to_string(number); }

// Strips blanks only, not tabs or line ends: "  my pc " becomes "my pc", and a text of blanks
// alone becomes empty.
std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Copies the address as it lies in memory. It is in network byte order, so bytes[0] is the first
// number of the dotted form, which Reachable and DottedAddress rely on.
platform::HostAddress BytesOf(std::uint32_t address) {
    platform::HostAddress bytes(sizeof address);
    std::memcpy(bytes.data(), &address, sizeof address);
    return bytes;
}

// Neither loopback nor link-local: an address others may reach.
bool Reachable(std::uint32_t address) {
    const platform::HostAddress bytes = BytesOf(address);
    return bytes[0] != 127 && !(bytes[0] == 169 && bytes[1] == 254);
}

std::vector<ShownAddress> ReachableAddressesOf(const platform::NetworkAdapter& adapter) {
    std::vector<ShownAddress> addresses;
    if (adapter.up) {
        for (const platform::AdapterAddress& address : adapter.addresses) {
            if (Reachable(address.address)) {
                addresses.push_back({address.address, adapter.friendlyName});
            }
        }
    }
    return addresses;
}

// The least metric of the adapter's default routes, the interface's added;
// nothing without one.
std::optional<std::uint64_t> DefaultRouteMetric(const platform::NetworkAdapter& adapter) {
    std::optional<std::uint64_t> least;
    for (const std::uint32_t route : adapter.defaultRouteMetrics) {
        // Added in 64 bits, as two large 32-bit metrics would wrap round and make the worst route
        // look like the best.
        const std::uint64_t metric = std::uint64_t{route} + adapter.interfaceMetric;
        if (!least || metric < *least) {
            least = metric;
        }
    }
    return least;
}

// The adapter whose address comes first: of those with an address to show,
// the one with the least default route metric, the first on a tie; the first
// of them when none has a default route.
std::size_t FirstAdapter(const std::vector<platform::NetworkAdapter>& adapters) {
    std::optional<std::size_t> first;
    std::optional<std::size_t> routed;
    std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
    for (std::size_t index = 0; index < adapters.size(); ++index) {
        // Skipped before its metric is looked at, so an adapter with a good route but no address
        // to show cannot win.
        if (ReachableAddressesOf(adapters[index]).empty()) {
            continue;
        }
        if (!first) {
            first = index;
        }
        // The strict comparison keeps the earlier adapter on a tie: metrics of 35, 25 and 25
        // choose the second adapter.
        if (const auto metric = DefaultRouteMetric(adapters[index]); metric && (!routed || *metric < least)) {
            routed = index;
            least = *metric;
        }
    }
    // The final 0 may name an adapter without an address, or none at all when the list is empty;
    // ReachableAddresses checks for that before using it.
    return routed.value_or(first.value_or(0));
}
}  // namespace

std::vector<ShownAddress> ReachableAddresses(const std::vector<platform::NetworkAdapter>& adapters) {
    std::vector<ShownAddress> addresses;
    std::optional<std::size_t> lead;  // where the chosen adapter's first address lies
    const std::size_t chosen = FirstAdapter(adapters);
    for (std::size_t index = 0; index < adapters.size(); ++index) {
        const std::vector<ShownAddress> own = ReachableAddressesOf(adapters[index]);
        // An adapter with nothing to show leaves lead unset, so the rotation below never runs on
        // an empty list.
        if (index == chosen && !own.empty()) {
            lead = addresses.size();
        }
        addresses.insert(addresses.end(), own.begin(), own.end());
    }
    if (lead) {
        // That address goes first; the others, its adapter's too, keep their order.
        const auto at = addresses.begin() + static_cast<std::ptrdiff_t>(*lead);
        // Moves one element and shifts those before it: with lead 2, the addresses A, B, C, D
        // become C, A, B, D.
        std::rotate(addresses.begin(), at, at + 1);
    }
    return addresses;
}

// Needs at least one address, since front() of an empty vector is undefined; displayip_Click
// checks this first.
std::string AddressBoxText(const std::vector<ShownAddress>& addresses) {
    std::string text = "IP Address: " + DottedAddress(BytesOf(addresses.front().address));
    if (addresses.size() > 1) {
        text += "\r\n\r\nOther addresses of this computer:";
        for (std::size_t index = 1; index < addresses.size(); ++index) {
            text += "\r\n" + DottedAddress(BytesOf(addresses[index].address)) + " (" + addresses[index].adapter + ")";
        }
    }
    return text;
}

int HighByte(std::uint16_t word) { return (word >> 8) & 0xFF; }

int LowByte(std::uint16_t word) { return word & 0xFF; }

std::string DottedAddress(const platform::HostAddress& address) {
    std::string text;
    for (const std::uint8_t byte : address) {
        text += std::to_string(byte) + ".";
    }
    // Each byte added a dot, so the last one goes. An empty address stays an empty text, on which
    // pop_back would be undefined.
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

LocalAddress::LocalAddress(platform::NetworkAdapters& adapters, platform::Sockets& sockets, platform::Dialogs& dialogs)
    : adapters_(adapters), sockets_(sockets), dialogs_(dialogs) {}

void LocalAddress::displayip_Click() {
    const auto adapters = adapters_.Adapters();
    // A failed adapter query and a list without reachable addresses are treated alike: both go on
    // to the host name lookup.
    if (const auto reachable = adapters ? ReachableAddresses(*adapters) : std::vector<ShownAddress>{};
        !reachable.empty()) {
        Say(AddressBoxText(reachable));
        return;
    }
    const std::string address = LookupLocalAddress();  // its failure messages come first
    Say("IP Address: " + address);
}

std::string LocalAddress::LookupLocalAddress() {
    // On false, StartSockets has already undone its own start, so StopSockets must not be called
    // here; from this point on it must.
    if (!StartSockets()) {
        return {};
    }
    std::string address;
    std::string hostName;
    if (sockets_.GetHostName(hostName, kHostNameBufferSize) == kSocketError) {
        // The error is read before StopSockets makes another sockets call that could replace it.
        // SignedText adds its own blank, so error 5 reads "error  5 has".
        Say("Windows Sockets error " + SignedText(sockets_.LastError()) + " has occurred. " + kNoHostName);
    } else if (const auto entry = sockets_.GetHostByName(TrimBlanks(hostName)); !entry || entry->empty()) {
        // A host entry without an address is no answer either.
        Say(std::string("Windows Sockets are not responding. ") + kNoHostName);
    } else {
        address = DottedAddress(*entry);
    }
    StopSockets();
    return address;
}

bool LocalAddress::StartSockets() {
    platform::SocketsVersionData data{};
    // A failed start needs no Cleanup, unlike the two refusals below, which come after a
    // successful one.
    if (sockets_.Startup(kVersion11, data) != 0) {
        Say("The 32-bit Windows Socket is not responding.");
        return false;
    }
    // Read as a signed 16-bit number: 32767 is the highest count that passes, while 0 and anything
    // from 32768 up, which turns negative, are refused.
    if (static_cast<std::int16_t>(data.iMaxSockets) < 1) {
        Say("This application requires a minimum of " + std::to_string(1) + " supported sockets.");
        StopSockets();
        return false;
    }
    const int major = LowByte(data.wVersion);
    const int minor = HighByte(data.wVersion);
    // Version 1.0 is refused, 1.1 and 2.0 pass: the minor number counts only when the major one is
    // 1.
    if (major < 1 || (major == 1 && minor < 1)) {
        Say("Sockets version " + std::to_string(major) + "." + std::to_string(minor) +
            " is not supported by 32-bit Windows Sockets.");
        StopSockets();
        return false;
    }
    return true;
}

void LocalAddress::StopSockets() {
    // A failure here is only reported; an address already found is still returned and shown.
    if (sockets_.Cleanup() != 0) {
        Say("Socket error occurred in Cleanup.");
    }
}

void LocalAddress::Say(const std::string& text) {
    (void)dialogs_.MessageBox(text, window::kAppTitle, platform::box::kOk);
}

}  // namespace kestrova::net

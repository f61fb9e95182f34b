/*
 * Finds the machine's own address through the sockets layer and shows it in a message box. A click
 * runs LookupLocalAddress, which makes its host name and host entry queries between StartSockets
 * and StopSockets. Each failure is reported where it is found and becomes empty text, so the
 * caller gets no error code. A successful Startup is matched by one Cleanup on each path, and
 * nothing is kept between clicks.
 */
#include "net/local_address.h"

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

std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    // For "  pc " first is 2 and the last non-blank is 3, so 2 characters are kept.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
}  // namespace

int HighByte(std::uint16_t word) { return (word >> 8) & 0xFF; }

int LowByte(std::uint16_t word) { return word & 0xFF; }

std::string DottedAddress(const platform::HostAddress& address) {
    std::string text;
    for (const std::uint8_t byte : address) {
        text += std::to_string(byte) + ".";
    }
    // An address without bytes leaves no trailing dot, and pop_back on empty text is undefined.
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

LocalAddress::LocalAddress(platform::Sockets& sockets, platform::Dialogs& dialogs)
    : sockets_(sockets), dialogs_(dialogs) {}

void LocalAddress::displayip_Click() {
    const std::string address = LookupLocalAddress();  // its failure messages come first
    Say("IP Address: " + address);
}

std::string LocalAddress::LookupLocalAddress() {
    // StartSockets has already released what it started when it returns false, so this path must
    // not call StopSockets again.
    if (!StartSockets()) {
        return {};
    }
    std::string address;
    std::string hostName;
    if (sockets_.GetHostName(hostName, kHostNameBufferSize) == kSocketError) {
        // The error code is read before StopSockets makes another sockets call that could replace
        // it.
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
    if (sockets_.Startup(kVersion11, data) != 0) {
        Say("The 32-bit Windows Socket is not responding.");
        return false;
    }
    // Read as signed 16 bits, a count of 32768 or more turns negative and is refused like 0.
    if (static_cast<std::int16_t>(data.iMaxSockets) < 1) {
        Say("This application requires a minimum of " + std::to_string(1) + " supported sockets.");
        StopSockets();
        return false;
    }
    const int major = LowByte(data.wVersion);
    const int minor = HighByte(data.wVersion);
    // A wVersion of 257 gives 1.1 and passes, as 2.0 does; a wVersion of 1 gives 1.0 and is
    // refused.
    if (major < 1 || (major == 1 && minor < 1)) {
        Say("Sockets version " + std::to_string(major) + "." + std::to_string(minor) +
            " is not supported by 32-bit Windows Sockets.");
        StopSockets();
        return false;
    }
    return true;
}

// A failed Cleanup is only reported: an address already found is still returned and shown.
void LocalAddress::StopSockets() {
    if (sockets_.Cleanup() != 0) {
        Say("Socket error occurred in Cleanup.");
    }
}

void LocalAddress::Say(const std::string& text) {
    (void)dialogs_.MessageBox(text, window::kAppTitle, platform::box::kOk);
}

}  // namespace kestrova::net

/*
 * Turns a stored address and port into a Sender, or into nothing when either text is unfit. The
 * address is parsed part by part into four bytes, and UnicastHost then judges the first of them.
 * Copying the bytes with memcpy keeps network byte order whatever the machine's own order is.
 */
#include "servers/server_address.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace kestrova::servers {

namespace {

// A decimal number no greater than `most`: digits alone, no leading zero.
std::optional<unsigned> DecimalNumber(std::string_view text, unsigned most) {
    // Five digits make at most 99999, so the sum below cannot overflow. "0" passes, "00" and "080"
    // do not.
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= most ? std::optional<unsigned>(value) : std::nullopt;
}

std::optional<std::uint32_t> DottedAddress(std::string_view text) {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The last part takes all that is left: "1.2.3.4.5" ends with "4.5", which DecimalNumber
        // refuses for its dot. "1.2.3" fails for want of a third dot.
        const std::size_t dot = i + 1 < bytes.size() ? text.find('.') : text.size();
        if (dot == std::string_view::npos) {
            return std::nullopt;
        }
        const auto part = DecimalNumber(text.substr(0, dot), 255);
        if (!part) {
            return std::nullopt;
        }
        bytes[i] = static_cast<std::uint8_t>(*part);
        text.remove_prefix(std::min(dot + 1, text.size()));
    }
    std::uint32_t address = 0;  // network byte order: the bytes lie in the text's order
    std::memcpy(&address, bytes.data(), sizeof address);
    return address;
}

}  // namespace

bool UnicastHost(std::uint32_t address) {
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &address, sizeof address);
    return bytes[0] != 0 && bytes[0] < 224;
}

std::optional<Sender> ServerAddress(const std::string& address, const std::string& port) {
    const auto where = DottedAddress(address);
    const auto number = DecimalNumber(port, 65535);
    // DecimalNumber accepts 0, so port 0 is refused here.
    if (!where || !UnicastHost(*where) || !number || *number == 0) {
        return std::nullopt;
    }
    return Sender{*where, static_cast<std::uint16_t>(*number)};
}

}  // namespace kestrova::servers

// The game server's answer to the server query, from any bytes: it says the
// server is there exactly for a single datagram of the info kind ('I', or 'm'
// from older servers) no longer than the game sends, and is a challenge
// exactly for the challenge kind with four bytes, which it hands back as sent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "query/server_query.h"

using kestrova::fuzz::Require;
namespace query = kestrova::query;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> datagram(data, size);
    const query::InfoAnswer answer = query::ReadInfoAnswer(datagram);

    const bool single = size >= 5 && std::all_of(data, data + 4, [](std::uint8_t b) { return b == 0xFF; });
    const bool present = single && size <= query::kLongestAnswer && (data[4] == 0x49 || data[4] == 0x6D);
    const bool challenge = single && size == 9 && data[4] == 0x41;
    Require((answer.kind == query::InfoAnswer::Kind::Present) == present, "only an info answer says 'there'");
    Require((answer.kind == query::InfoAnswer::Kind::Challenge) == challenge,
            "only a challenge of four bytes asks again");
    if (challenge) {
        Require(std::equal(answer.challenge.begin(), answer.challenge.end(), data + 5),
                "the challenge is handed back as the server sent it");
        const auto request = query::InfoRequest(answer.challenge);
        Require(request.size() == 29 && std::equal(data + 5, data + 9, request.end() - 4),
                "the challenged request ends with the challenge");
    }
    return 0;
}

// The game's server query (A2S_INFO over UDP): the request, and what an
// answer says about the server. Only what decides whether a server is there
// is read; the answer's other fields are left alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestrova::query {

using ChallengeBytes = std::array<std::uint8_t, 4>;

// FF FF FF FF 54 "Source Engine Query" 00, then the challenge when the server
// asked for one.
std::vector<std::uint8_t> InfoRequest(const std::optional<ChallengeBytes>& challenge = std::nullopt);

// The game splits anything longer than this into several datagrams, whose
// header is no answer to this query.
inline constexpr std::size_t kLongestAnswer = 1400;

struct InfoAnswer {
    enum class Kind {
        Present,    // FF FF FF FF 49 ('I') or, from older servers, FF FF FF FF 6D ('m')
        Challenge,  // FF FF FF FF 41 ('A') and exactly four bytes: ask again with them
        Other,      // anything else
    };
    Kind kind = Kind::Other;
    ChallengeBytes challenge{};  // the four bytes of a challenge
};

// Safe on any bytes.
InfoAnswer ReadInfoAnswer(std::span<const std::uint8_t> datagram);

}  // namespace kestrova::query

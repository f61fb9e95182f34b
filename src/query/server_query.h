// The game's server query (A2S_INFO over UDP): the request, and what an
// answer says about the server: whether one is there, and what its info
// answer says of it; and the players' query (A2S_PLAYER), with what its
// answer says of each player.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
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

// What an info answer ('I', or 'm' from older servers) says of the server:
// the texts as sent (UTF-8 by the game's habit, but any bytes), the players
// and the limit, and whether joining needs a password.
struct ServerInfo {
    bool oldStyle = false;  // 'm'
    std::string name;
    std::string map;
    std::string folder;
    std::string game;
    int players = 0;
    int maxPlayers = 0;
    bool password = false;  // the visibility byte is not 0
};

// The info answer of one datagram: every field up to and including the
// visibility byte, each text ending in a NUL inside the datagram; the fields
// after it may be missing and are not read. Nothing for a datagram longer
// than kLongestAnswer or of another kind. Safe on any bytes.
std::optional<ServerInfo> ReadServerInfo(std::span<const std::uint8_t> datagram);

// FF FF FF FF 55 and the challenge; without one, FF FF FF FF, which asks the
// server for its challenge or, from some servers, for the players at once.
std::vector<std::uint8_t> PlayersRequest(const std::optional<ChallengeBytes>& challenge = std::nullopt);

// One entry of a players' answer: the name as sent (any bytes), the score
// and the time on the server in seconds (any float, NaN included).
struct Player {
    std::string name;
    std::int32_t score = 0;
    float seconds = 0;
    bool operator==(const Player&) const = default;
};

// The most entries of one answer that are read; the rest are passed over.
inline constexpr std::size_t kMostPlayers = 64;

struct PlayersAnswer {
    enum class Kind {
        Players,    // FF FF FF FF 44 ('D')
        Challenge,  // FF FF FF FF 41 ('A') and exactly four bytes: ask again with them
        Other,      // anything else, a split answer (FE FF FF FF) and one longer than kLongestAnswer included
    };
    Kind kind = Kind::Other;
    ChallengeBytes challenge{};
    // The entries read until the count byte's number or the datagram's end,
    // whichever comes first, at most kMostPlayers; an entry cut short is left
    // out with all after it. The index byte of each is passed over.
    std::vector<Player> players;
};

// Safe on any bytes.
PlayersAnswer ReadPlayersAnswer(std::span<const std::uint8_t> datagram);

}  // namespace kestrova::query

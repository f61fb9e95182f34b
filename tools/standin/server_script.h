// How a scripted UDP server answers: the replies to each request, each from
// the server's port or from another one; and the stand-in game server's
// script. Plain C++, so that the fake network of the native tests can play
// the same scripts as the real responder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrova::standin {

using Bytes = std::vector<std::uint8_t>;

struct Reply {
    Bytes bytes;
    bool fromOtherPort = false;
    std::uint32_t repeatMs = 0;  // sent again and again for this long, as a flood (the real responder only)
    std::uint32_t delayMs = 0;   // sent this long after the reply before it, or the request (the real responder only)
};

// The replies to one request; none for a datagram to be lost.
using Script = std::function<std::vector<Reply>(const Bytes& request)>;

// How the stand-in game server answers the server query.
enum class GameAnswer {
    Info,       // the info answer ('I') at once
    Challenge,  // a challenge first, the info answer only to a request that carries it
    Old,        // the info answer of older servers ('m')
};

// How it answers the players' query.
enum class PlayersAnswer {
    Direct,     // the players' answer at once, to a request with or without a challenge
    Challenge,  // a challenge first, the players' answer only to a request that carries it
    Silent,     // nothing
};

// One entry of its players' answer.
struct PlayerDetails {
    std::string name;
    std::int32_t score = 0;
    float seconds = 0;
};

// What the server's info answer says of it, and its players' answer.
struct ServerDetails {
    std::string name = "Stand-in Server";
    std::string map = "de_dust";
    std::uint8_t players = 3;
    std::uint8_t limit = 16;
    std::uint8_t bots = 0;                    // of the players, in the info answer ('I') only
    std::uint8_t password = 0;                // the visibility byte: 1 when joining needs a password
    std::vector<PlayerDetails> playerList{};  // counted by its own size
    PlayersAnswer playersAnswer = PlayersAnswer::Direct;
};

Script GameServer(GameAnswer answer, const ServerDetails& details = {});

}  // namespace kestrova::standin

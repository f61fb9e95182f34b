#include "server_script.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace kestrova::standin {

namespace {
// The bytes of a string literal, without its terminating NUL.
template <std::size_t N>
Bytes Of(const char (&text)[N]) {
    return Bytes(text, text + N - 1);
}

const Bytes kQuery = Of("\xFF\xFF\xFF\xFFTSource Engine Query\0");
const Bytes kChallenge = Of("\x4B\x00\xFF\x13");  // a zero byte and an FF on purpose
const Bytes kChallengeAnswer = Of("\xFF\xFF\xFF\xFF\x41\x4B\x00\xFF\x13");
const Bytes kPlayersQuery = Of("\xFF\xFF\xFF\xFF\x55");
const Bytes kNoChallenge = Of("\xFF\xFF\xFF\xFF");

Bytes Concat(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Bytes Text(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Protocol 48, name, map, folder, game, app id 10, players, limit, bots,
// dedicated, Windows, visibility, no anti-cheat, version.
Bytes InfoAnswer(const ServerDetails& server) {
    Bytes bytes = Concat(Of("\xFF\xFF\xFF\xFF\x49\x30"), Text(server.name));
    bytes = Concat(Concat(Concat(bytes, Text(server.map)), Of("cstrike\0Counter-Strike\0")), Of("\x0A\x00"));
    bytes.insert(bytes.end(), {server.players, server.limit, server.bots, 0x64, 0x77, server.password, 0x00});
    return Concat(bytes, Of("1.1.2.7\0"));
}

// Address (not the one it is reached at), name, map, folder, game, players,
// limit, protocol 47, dedicated, Windows, visibility, no mod information.
Bytes OldInfoAnswer(const ServerDetails& server) {
    Bytes bytes = Concat(Of("\xFF\xFF\xFF\xFF\x6D"
                            "127.0.0.1:27015\0"),
                         Text(server.name));
    bytes = Concat(Concat(bytes, Text(server.map)), Of("cstrike\0Counter-Strike\0"));
    bytes.insert(bytes.end(), {server.players, server.limit, 0x2F, 0x64, 0x77, server.password, 0x00});
    return bytes;
}
// The four bytes of `word`, least significant first.
void AppendWord(Bytes& bytes, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    }
}

// The count, then for each player an index (a sequence from 0), the name,
// the score and the seconds.
Bytes PlayersAnswerOf(const ServerDetails& server) {
    Bytes bytes = Of("\xFF\xFF\xFF\xFF\x44");
    bytes.push_back(static_cast<std::uint8_t>(server.playerList.size()));
    for (std::size_t i = 0; i < server.playerList.size(); ++i) {
        const PlayerDetails& player = server.playerList[i];
        bytes.push_back(static_cast<std::uint8_t>(i));
        bytes = Concat(bytes, Text(player.name));
        AppendWord(bytes, static_cast<std::uint32_t>(player.score));
        AppendWord(bytes, std::bit_cast<std::uint32_t>(player.seconds));
    }
    return bytes;
}

// The replies to a players' request (FF FF FF FF 55 and four bytes).
std::vector<Reply> AnswerPlayers(const ServerDetails& server, const Bytes& request) {
    const bool challenged = request == Concat(kPlayersQuery, kChallenge);
    switch (server.playersAnswer) {
    case PlayersAnswer::Direct:
        return {{PlayersAnswerOf(server)}};
    case PlayersAnswer::Challenge:
        return {{challenged ? PlayersAnswerOf(server) : kChallengeAnswer}};
    case PlayersAnswer::Silent:
        return {};
    }
    return {};
}
}  // namespace

Script GameServer(GameAnswer answer, const ServerDetails& details) {
    const Bytes info = answer == GameAnswer::Old ? OldInfoAnswer(details) : InfoAnswer(details);
    return [answer, info, details](const Bytes& request) -> std::vector<Reply> {
        if (request.size() == kPlayersQuery.size() + kNoChallenge.size() &&
            std::equal(kPlayersQuery.begin(), kPlayersQuery.end(), request.begin())) {
            return AnswerPlayers(details, request);
        }
        switch (answer) {
        case GameAnswer::Info:
        case GameAnswer::Old:
            return request == kQuery ? std::vector<Reply>{{info}} : std::vector<Reply>{};
        case GameAnswer::Challenge:
            if (request == Concat(kQuery, kChallenge)) {
                return {{info}};
            }
            // The query without the challenge, or with a wrong one, is answered with the challenge.
            if (request.size() >= kQuery.size() && std::equal(kQuery.begin(), kQuery.end(), request.begin())) {
                return {{kChallengeAnswer}};
            }
            return {};
        }
        return {};
    };
}

}  // namespace kestrova::standin

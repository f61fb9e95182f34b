#include "server_script.h"

#include <algorithm>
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

Bytes Concat(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Bytes Text(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Protocol 48, name, map, folder, game, app id 10, players, limit, no bots,
// dedicated, Windows, visibility, no anti-cheat, version.
Bytes InfoAnswer(const ServerDetails& server) {
    Bytes bytes = Concat(Of("\xFF\xFF\xFF\xFF\x49\x30"), Text(server.name));
    bytes = Concat(Concat(Concat(bytes, Text(server.map)), Of("cstrike\0Counter-Strike\0")), Of("\x0A\x00"));
    bytes.insert(bytes.end(), {server.players, server.limit, 0x00, 0x64, 0x77, server.password, 0x00});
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
}  // namespace

Script GameServer(GameAnswer answer, const ServerDetails& details) {
    const Bytes info = answer == GameAnswer::Old ? OldInfoAnswer(details) : InfoAnswer(details);
    return [answer, info](const Bytes& request) -> std::vector<Reply> {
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

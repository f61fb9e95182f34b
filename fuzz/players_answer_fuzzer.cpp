// The players' answer read from any bytes, and its rows as the list shows
// them: players only for a single datagram of the players' kind with a count
// byte, no longer than the game sends; at most the count and at most 64
// entries; the entries of a datagram cut short are the first entries of the
// whole; a challenge exactly for the challenge kind with four bytes. A row's
// name is never empty, and its time is empty or "m:ss" / "h:mm:ss".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "servers/player_rows.h"
#include "query/server_query.h"

using kestrova::fuzz::Require;
namespace servers = kestrova::servers;
namespace query = kestrova::query;

namespace {

bool SamePlayer(const query::Player& a, const query::Player& b) {
    return a.name == b.name && a.score == b.score &&
           std::equal(reinterpret_cast<const char*>(&a.seconds), reinterpret_cast<const char*>(&a.seconds) + 4,
                      reinterpret_cast<const char*>(&b.seconds));
}

// Empty, "m:ss" or "h:mm:ss" with h of at most two digits.
bool IsDuration(const std::string& text) {
    if (text.empty()) {
        return true;
    }
    const std::size_t colon = text.find(':');
    const std::string rest = text.substr(colon == std::string::npos ? 0 : colon + 1);
    const bool digits =
        std::all_of(text.begin(), text.end(), [](char c) { return c == ':' || (c >= '0' && c <= '9'); });
    return digits && colon != std::string::npos && colon >= 1 && colon <= 2 &&
           (rest.size() == 2 || (rest.size() == 5 && rest[2] == ':'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> datagram(data, size);
    const query::PlayersAnswer answer = query::ReadPlayersAnswer(datagram);

    const bool single = size >= 5 && std::all_of(data, data + 4, [](std::uint8_t b) { return b == 0xFF; });
    const bool players = single && size >= 6 && size <= query::kLongestAnswer && data[4] == 0x44;
    const bool challenge = single && size == 9 && data[4] == 0x41;
    Require((answer.kind == query::PlayersAnswer::Kind::Players) == players, "only a players' answer lists players");
    Require((answer.kind == query::PlayersAnswer::Kind::Challenge) == challenge,
            "only a challenge of four bytes asks again");
    if (challenge) {
        Require(std::equal(answer.challenge.begin(), answer.challenge.end(), data + 5),
                "the challenge is handed back as the server sent it");
        const auto request = query::PlayersRequest(answer.challenge);
        Require(request.size() == 9 && std::equal(data + 5, data + 9, request.end() - 4),
                "the request carries the challenge");
    }
    if (!players) {
        Require(answer.players.empty(), "no players but in a players' answer");
        return 0;
    }
    Require(answer.players.size() <= data[5] && answer.players.size() <= query::kMostPlayers,
            "at most the count and at most 64 entries");
    for (std::size_t cut = 6; cut < size; cut += 1 + cut / 8) {
        const auto shorter = query::ReadPlayersAnswer(datagram.first(cut)).players;
        Require(shorter.size() <= answer.players.size() &&
                    std::equal(shorter.begin(), shorter.end(), answer.players.begin(), SamePlayer),
                "a cut answer lists the first entries of the whole");
    }
    for (const servers::PlayerRow& row : servers::PlayerRows(answer.players)) {
        Require(!row.texts[0].empty(), "a row has a name");
        Require(IsDuration(row.texts[2]), "a time is empty, m:ss or h:mm:ss");
        Require(row.texts[1] == std::to_string(row.score), "the score is shown as read");
    }
    return 0;
}

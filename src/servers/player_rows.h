// The players of a players' answer as the list shows them: their texts, the
// entries without a name left out, and their order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "servers/players_view.h"
#include "query/server_query.h"

namespace kestrova::servers {

inline constexpr const char* kChooseServer = "Choose a server to see who is playing.";
inline constexpr const char* kAskingPlayers = "Asking for the players...";
inline constexpr const char* kNobodyPlaying = "Nobody is playing.";
inline constexpr const char* kPlayersNotListed = "The server did not list its players.";

// "1 player." or "N players."; kNobodyPlaying for none.
std::string PlayersText(std::size_t count);

// The whole seconds of a duration, cut; nothing for a negative, not-a-number
// or infinite one, or one of 100 hours or more.
std::optional<std::uint32_t> WholeSeconds(float seconds);
// "m:ss" under an hour, "h:mm:ss" from an hour; empty where WholeSeconds
// gives nothing.
std::string DurationText(float seconds);

struct PlayerRow {
    PlayerTexts texts;
    std::int32_t score = 0;
    std::uint32_t seconds = 0;  // 0 for a duration without a text
};

// The rows of the entries whose name shows as text (ShownText), in the
// answer's order.
std::vector<PlayerRow> PlayerRows(const std::vector<query::Player>& players);

// The order chosen by the column headers: by default score highest first,
// then time longest first, then name ignoring case, which also settles the
// ties of a chosen column. A click sorts by a column rising, a second click on
// it falling.
class PlayersOrder {
public:
    void Click(PlayerColumn column);
    void Sort(std::vector<PlayerRow>& rows) const;

private:
    bool Before(const PlayerRow& a, const PlayerRow& b) const;

    std::optional<PlayerColumn> column_;
    bool descending_ = false;
};

}  // namespace kestrova::servers

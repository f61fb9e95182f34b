// The players' list of a dialog as its logic sees it: the chosen server's
// players and a text above them that says how the asking stands.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kestrova::servers {

// The players' list's columns, in their order.
enum class PlayerColumn { Player, Score, Time };
inline constexpr int kPlayerColumns = 3;

// One player's texts, a column each, in UTF-8.
using PlayerTexts = std::array<std::string, kPlayerColumns>;

class PlayersView {
public:
    virtual ~PlayersView() = default;

    // The list holds exactly `rows`, in their order, from now on.
    virtual void SetPlayerRows(const std::vector<PlayerTexts>& rows) = 0;
    virtual void SetPlayersStatus(const std::string& text) = 0;
};

}  // namespace kestrova::servers

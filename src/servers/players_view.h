// The players' list of a dialog as its logic sees it: the chosen server's
// players and a text above them that says how the asking stands.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"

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
    virtual int SelectedPlayerRow() const = 0;  // -1: none
    virtual void SelectPlayerRow(int index) = 0;
    // Opens a shortcut menu of `items` where it was asked for (at the pointer,
    // or at the selected row of the list that has the focus) and returns once
    // it has closed: the index of the item chosen, none when it was dismissed.
    // The dialog's timer and sockets go on meanwhile.
    virtual std::optional<std::size_t> ShowShortcutMenu(const std::vector<platform::MenuItem>& items) = 0;
};

}  // namespace kestrova::servers

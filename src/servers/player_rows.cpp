/*
 * Turns the players of an answer into table rows and sorts them. PlayerRows pairs each row's texts
 * with its raw score and whole seconds, and PlayersOrder compares those numbers, since as text
 * "10" would come before "9". Click only changes the remembered column and direction, so the rows
 * move at the next Sort.
 */
#include "servers/player_rows.h"

#include <algorithm>
#include <cmath>

#include "query/shown_text.h"

namespace kestrova::servers {

namespace {

constexpr std::uint32_t kMostSeconds = 100 * 3600;

template <typename T>
int Compare(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Two digits, with a leading zero.
std::string TwoDigits(std::uint32_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::string PlayersText(std::size_t count) {
    if (count == 0) {
        return kNobodyPlaying;
    }
    return count == 1 ? "1 player." : std::to_string(count) + " players.";
}

std::optional<std::uint32_t> WholeSeconds(float seconds) {
    // Checked before the cast, because converting a float that the integer type cannot hold is
    // undefined.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= static_cast<float>(kMostSeconds)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(seconds);  // cut towards zero
}

std::string DurationText(float seconds) {
    const auto whole = WholeSeconds(seconds);
    if (!whole) {
        return "";
    }
    const std::uint32_t hours = *whole / 3600;
    // 3725 seconds give hour 1, minute 62 % 60 = 2 and second 5, so "1:02:05"; 59 seconds give
    // "0:59".
    const std::uint32_t minutes = *whole / 60 % 60;
    const std::string rest = TwoDigits(*whole % 60);
    if (hours == 0) {
        return std::to_string(minutes) + ":" + rest;
    }
    return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + rest;
}

std::vector<PlayerRow> PlayerRows(const std::vector<query::Player>& players) {
    std::vector<PlayerRow> rows;
    for (const query::Player& player : players) {
        std::string name = query::ShownText(player.name);
        if (name.empty()) {
            continue;  // still connecting
        }
        rows.push_back({{std::move(name), std::to_string(player.score), DurationText(player.seconds)},
                        player.score,
                        WholeSeconds(player.seconds).value_or(0)});
    }
    return rows;
}

void PlayersOrder::Click(PlayerColumn column) {
    // Must read column_ before the next line overwrites it. Clicks on one column go rising,
    // falling, rising; another column starts at rising again.
    descending_ = column_ == column && !descending_;
    column_ = column;
}

void PlayersOrder::Sort(std::vector<PlayerRow>& rows) const {
    std::stable_sort(rows.begin(), rows.end(), [this](const PlayerRow& a, const PlayerRow& b) { return Before(a, b); });
}

bool PlayersOrder::Before(const PlayerRow& a, const PlayerRow& b) const {
    const auto name = [](const PlayerRow& r) -> const std::string& {
        return r.texts[static_cast<std::size_t>(PlayerColumn::Player)];
    };
    if (column_) {
        int order = 0;
        switch (*column_) {
        case PlayerColumn::Player:
            order = query::CompareIgnoringCase(name(a), name(b));
            break;
        case PlayerColumn::Score:
            order = Compare(a.score, b.score);
            break;
        case PlayerColumn::Time:
            order = Compare(a.seconds, b.seconds);
            break;
        }
        // A tie falls through to the default order below, which ignores descending_: names sorted
        // falling still put the higher score first among equal names.
        if (order != 0) {
            return descending_ ? order > 0 : order < 0;
        }
    }
    if (a.score != b.score) {
        return a.score > b.score;
    }
    if (a.seconds != b.seconds) {
        return a.seconds > b.seconds;
    }
    // Rows equal in everything compare false both ways, as std::stable_sort requires, and keep
    // their earlier order.
    return query::CompareIgnoringCase(name(a), name(b)) < 0;
}

}  // namespace kestrova::servers

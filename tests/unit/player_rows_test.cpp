/*
 * Checks how a server's players become rows of text and in what order the rows stand. PlayerRows
 * drops players whose names show nothing and turns name, score and time into texts, keeping whole
 * seconds beside them for sorting. PlayersOrder remembers the last column clicked and its
 * direction, so Click changes the state and Sort then applies it to the rows.
 */
#include "servers/player_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kestrova::servers {
namespace {

using Texts = std::vector<std::string>;

TEST(PlayersText, CountsTheRowsOrSaysNobodyPlays) {
    EXPECT_EQ(PlayersText(0), "Nobody is playing.");
    EXPECT_EQ(PlayersText(1), "1 player.");
    EXPECT_EQ(PlayersText(2), "2 players.");
    EXPECT_EQ(PlayersText(64), "64 players.");
}

TEST(DurationText, IsMinutesAndSecondsUnderAnHourAndHoursFromOne) {
    // Fractions are cut, not rounded: 754.9 becomes 754, which is 12 * 60 + 34. Below zero, from
    // 100 hours (360000) on, and for NaN or infinity there is no value: the text is empty and the
    // time sorts as 0. Even -0.5 is refused and not cut to 0.
    const struct {
        float seconds;
        const char* text;
        std::uint32_t sorted;
    } cases[] = {
        {0, "0:00", 0},
        {7, "0:07", 7},
        {59, "0:59", 59},
        {59.99f, "0:59", 59},
        {60, "1:00", 60},
        {754.9f, "12:34", 754},
        {3599, "59:59", 3599},
        {3600, "1:00:00", 3600},
        {3723, "1:02:03", 3723},
        {359999, "99:59:59", 359999},
        {360000, "", 0},
        {-1, "", 0},
        {-0.5f, "", 0},
        {std::numeric_limits<float>::quiet_NaN(), "", 0},
        {std::numeric_limits<float>::infinity(), "", 0},
        {-std::numeric_limits<float>::infinity(), "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DurationText(c.seconds), c.text);
        EXPECT_EQ(WholeSeconds(c.seconds).value_or(0), c.sorted);
    }
}

TEST(PlayerRows, ShowTheNameAsTheServersTextsAndLeaveOutTheNamesThatShowNothing) {
    const std::vector<query::Player> players{
        {"Caf\xC3\xA9\x01\xFF", -3, 754.9f},
        {"", 5, 10},          // still connecting
        {"\x01\x02", 5, 10},  // nothing left to show
        {std::string(70, 'x'), 2147483647, -1},
    };
    const std::vector<PlayerRow> rows = PlayerRows(players);
    ASSERT_EQ(rows.size(), 2u);
    // The control byte vanishes, while the byte that is not valid UTF-8 becomes the replacement
    // character U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(rows[0].texts, (PlayerTexts{"Caf\xC3\xA9\xEF\xBF\xBD", "-3", "12:34"}));
    // A long name is cut to 64 characters in all, 61 of its own and three dots.
    EXPECT_EQ(rows[1].texts, (PlayerTexts{std::string(61, 'x') + "...", "2147483647", ""}));
    EXPECT_EQ(rows[1].seconds, 0u);
}

Texts Names(const std::vector<PlayerRow>& rows) {
    Texts names;
    for (const PlayerRow& row : rows) {
        names.push_back(row.texts[0]);
    }
    return names;
}

TEST(PlayersOrder, ByScoreThenTimeThenNameAndAHeaderSortsRisingThenFalling) {
    // By default the higher score comes first, then the longer time, then the name without regard
    // to case: Cy leads the threes with 500, and Al precedes bob at an equal 100.
    std::vector<PlayerRow> rows = PlayerRows({
        {"bob", 3, 100},
        {"Al", 3, 100},
        {"Cy", 3, 500},
        {"dee", 10, 5},
        {"Eve", -2, 9000},
        {"fay", 3, std::numeric_limits<float>::quiet_NaN()},  // sorts as 0
    });
    PlayersOrder order;
    order.Sort(rows);
    EXPECT_EQ(Names(rows), (Texts{"dee", "Cy", "Al", "bob", "fay", "Eve"}));
    // The clicks build on one another. The same column again reverses the direction, another
    // column starts rising. Players with equal scores keep the default order in both directions,
    // so the falling list is not the rising one read backwards.
    const struct {
        PlayerColumn column;
        Texts names;
    } clicks[] = {
        {PlayerColumn::Player, {"Al", "bob", "Cy", "dee", "Eve", "fay"}},
        {PlayerColumn::Player, {"fay", "Eve", "dee", "Cy", "bob", "Al"}},
        {PlayerColumn::Score, {"Eve", "Cy", "Al", "bob", "fay", "dee"}},  // ties in the default order
        {PlayerColumn::Score, {"dee", "Cy", "Al", "bob", "fay", "Eve"}},
        {PlayerColumn::Time, {"fay", "dee", "Al", "bob", "Cy", "Eve"}},
        {PlayerColumn::Player, {"Al", "bob", "Cy", "dee", "Eve", "fay"}},  // another column: rising again
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(static_cast<int>(click.column));
        order.Click(click.column);
        order.Sort(rows);
        EXPECT_EQ(Names(rows), click.names);
    }
}

}  // namespace
}  // namespace kestrova::servers

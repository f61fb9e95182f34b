/*
 * Checks the request for a server's player list and the reading of its answer. Answer composes
 * datagrams byte by byte, whole or damaged, and ReadPlayersAnswer sorts each into players, a
 * challenge or something else. An answer that breaks off still yields the entries complete before
 * the break, and the last test proves this by cutting one at every possible length.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "query/server_query.h"

namespace kestrova::query {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Players = std::vector<Player>;
using Kind = PlayersAnswer::Kind;

// A players' answer built entry by entry.
struct Answer {
    // Four 0xFF bytes mark a single, unsplit datagram; the byte after them gives its kind, 0x44
    // for players.
    Bytes bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x44};

    // The count is written as given and not tied to the entries added later, so a test can make
    // the two disagree.
    explicit Answer(int count) { bytes.push_back(static_cast<std::uint8_t>(count)); }
    // An entry is an index byte, the name with a closing NUL, then score and time of four bytes
    // each: 10 bytes plus the name. The score's sign and the float's bits go through unchanged.
    Answer& Entry(int index, const std::string& name, std::int32_t score, float seconds) {
        bytes.push_back(static_cast<std::uint8_t>(index));
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
        Word(static_cast<std::uint32_t>(score));
        return Word(std::bit_cast<std::uint32_t>(seconds));
    }
    // Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
    Answer& Word(std::uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
        }
        return *this;
    }
    Answer& Raw(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

// Player N's name: "\xC3\xA9N", a UTF-8 letter and the number.
std::string NameOf(int i) { return "\xC3\xA9" + std::to_string(i); }

// An answer that counts `count` and holds `entries` players.
Answer Many(int count, int entries) {
    Answer answer(count);
    for (int i = 0; i < entries; ++i) {
        answer.Entry(i, NameOf(i), i, static_cast<float>(i));
    }
    return answer;
}

// The players expected from Many, so both must use the same name, score and time for each index.
Players ManyPlayers(int count) {
    Players players;
    for (int i = 0; i < count; ++i) {
        players.push_back({NameOf(i), i, static_cast<float>(i)});
    }
    return players;
}

TEST(PlayersRequest, AsksForTheChallengeOrCarriesIt) {
    // Without a challenge in hand, four 0xFF bytes fill its place, so both requests are nine bytes
    // long.
    EXPECT_EQ(PlayersRequest(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(PlayersRequest(ChallengeBytes{0x4B, 0x00, 0xFF, 0x13}),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0x4B, 0x00, 0xFF, 0x13}));
}

TEST(ReadPlayersAnswer, ReadsTheEntriesUpToTheCountOrTheEnd) {
    Answer padded = Many(2, 2);
    padded.bytes.resize(1400, 0x41);  // the count reached, the rest is not read
    Answer oversized = Many(2, 2);
    // One byte above the largest datagram that is accepted; the content is otherwise the same as
    // in the padded one, so the size alone makes the difference.
    oversized.bytes.resize(1401, 0x41);
    Answer split = Many(1, 1);
    split.bytes[0] = 0xFE;
    // The reader stops at the count, at the end of the data or at 64 players, whichever comes
    // first: 70 entries give 64. An entry that breaks off is dropped and the ones before it stay.
    // A challenge must be exactly nine bytes long; a tenth makes it Kind::Other.
    const struct {
        const char* name;
        Bytes datagram;
        Kind kind;
        Players players;
    } cases[] = {
        {"no players", Answer(0).bytes, Kind::Players, {}},
        {"one", Answer(1).Entry(0, "Al", 10, 754.9f).bytes, Kind::Players, {{"Al", 10, 754.9f}}},
        {"negative score, any index, NaN time",
         Answer(1).Entry(7, "Zo", -3, std::bit_cast<float>(0x7FC00000u)).bytes,
         Kind::Players,
         {{"Zo", -3, std::bit_cast<float>(0x7FC00000u)}}},
        {"32 with UTF-8 names", Many(32, 32).bytes, Kind::Players, ManyPlayers(32)},
        {"the count larger than the entries", Many(5, 3).bytes, Kind::Players, ManyPlayers(3)},
        {"the count smaller than the entries", Many(2, 3).bytes, Kind::Players, ManyPlayers(2)},
        {"an empty name is read", Answer(1).Entry(0, "", 0, 1.5f).bytes, Kind::Players, {{"", 0, 1.5f}}},
        {"a name with no NUL", Answer(2).Entry(0, "Al", 1, 2).Raw({0, 'B', 'o'}).bytes, Kind::Players, {{"Al", 1, 2}}},
        {"64 entries of 70", Many(70, 70).bytes, Kind::Players, ManyPlayers(64)},
        {"1,400 bytes", padded.bytes, Kind::Players, ManyPlayers(2)},
        {"1,401 bytes", oversized.bytes, Kind::Other, {}},
        {"split", split.bytes, Kind::Other, {}},
        {"no count", {0xFF, 0xFF, 0xFF, 0xFF, 0x44}, Kind::Other, {}},
        {"an info answer", {0xFF, 0xFF, 0xFF, 0xFF, 0x49, 0x30, 0}, Kind::Other, {}},
        {"the old challenge request", {0xFF, 0xFF, 0xFF, 0xFF, 0x57}, Kind::Other, {}},
        {"empty", {}, Kind::Other, {}},
        {"a challenge", {0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4}, Kind::Challenge, {}},
        {"a challenge of five bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4, 5}, Kind::Other, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayersAnswer answer = ReadPlayersAnswer(c.datagram);
        EXPECT_EQ(answer.kind, c.kind);
        // Stops the test if the sizes differ, since the loop below indexes both lists.
        ASSERT_EQ(answer.players.size(), c.players.size());
        for (std::size_t i = 0; i < c.players.size(); ++i) {
            EXPECT_EQ(answer.players[i].name, c.players[i].name) << i;
            EXPECT_EQ(answer.players[i].score, c.players[i].score) << i;
            // The bits are compared because a NaN is not equal to itself, and the bits also show
            // that the time was not altered on the way.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(answer.players[i].seconds),
                      std::bit_cast<std::uint32_t>(c.players[i].seconds))
                << i;
        }
    }
    EXPECT_EQ(ReadPlayersAnswer(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4}).challenge,
              (ChallengeBytes{1, 2, 3, 4}));
}

TEST(ReadPlayersAnswer, CutAtEveryByteListsTheWholeEntriesBeforeTheCut) {
    Answer whole(3);
    std::vector<std::size_t> ends;  // the size after each entry
    for (const char* name : {"Al", "B\xC3\xA9", "C"}) {
        // With names of 2, 3 and 1 bytes the sizes are 18, 31 and 42: six bytes in front, then 12,
        // 13 and 11. The index is 0 each time, which the reader accepts.
        ends.push_back(whole.Entry(0, name, 1, 2).bytes.size());
    }
    for (std::size_t cut = 0; cut <= whole.bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        const PlayersAnswer answer = ReadPlayersAnswer(Bytes(whole.bytes.begin(), whole.bytes.begin() + cut));
        // Five header bytes and the count make six; anything shorter is not a players' answer.
        if (cut < 6) {
            EXPECT_EQ(answer.kind, Kind::Other);
            continue;
        }
        std::size_t complete = 0;
        for (const std::size_t end : ends) {
            // An entry counts once the cut reaches its end: a cut of 30 leaves one player, a cut
            // of 31 two.
            complete += cut >= end ? 1 : 0;
        }
        EXPECT_EQ(answer.kind, Kind::Players);
        EXPECT_EQ(answer.players.size(), complete);
    }
}

}  // namespace
}  // namespace kestrova::query

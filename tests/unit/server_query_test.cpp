/*
 * Checks the bytes of the info request and the two readers of its answers. ReadInfoAnswer sorts a
 * datagram by header, kind byte and length, while ReadServerInfo also reads the fields and needs
 * them complete up to the visibility byte. The datagrams are built by chained calls on Datagram,
 * which notes in required where that byte ends. InfoCases feeds the same datagrams to the test of
 * whole answers and to the one that cuts them at each length.
 */
#include "query/server_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova::query {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A datagram built field by field, in the order of the answer.
struct Datagram {
    Bytes bytes{0xFF, 0xFF, 0xFF, 0xFF};
    std::size_t required = 0;  // the size up to and including the visibility byte

    // Returns the datagram itself, so that calls can be chained in the order of the fields. Values
    // are cut to 8 bits; larger numbers are passed byte by byte, low byte first.
    Datagram& Byte(int value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    Datagram& Text(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Byte(0);
    }
    // Call it once, in the field's place: required is taken from the size at that moment, and
    // fields added later don't move it.
    Datagram& Visibility(int value) {
        Byte(value);
        required = bytes.size();
        return *this;
    }
};

Bytes Request() {
    // The length of 24 covers the 4 header bytes, the T and 19 characters of text. The closing NUL
    // is added by itself below.
    const std::string text("\xFF\xFF\xFF\xFFTSource Engine Query", 24);
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

TEST(InfoRequest, IsTheQueryWithTheChallengeAppended) {
    EXPECT_EQ(InfoRequest(), Request());
    EXPECT_EQ(Request().size(), 25u);
    Bytes challenged = Request();
    // The challenge holds a zero byte, so it has to be appended as four raw bytes; treated as a C
    // string it would end after 0x0A. The result has 29 bytes.
    challenged.insert(challenged.end(), {0x0A, 0x00, 0xFF, 0x7F});
    EXPECT_EQ(InfoRequest(ChallengeBytes{0x0A, 0x00, 0xFF, 0x7F}), challenged);
}

TEST(ReadInfoAnswer, DecidesByTheHeaderTheKindAndTheLength) {
    using Kind = InfoAnswer::Kind;
    const Bytes header{0xFF, 0xFF, 0xFF, 0xFF};
    // Puts the header before the given bytes and pads with zeros: one kind byte and 1400 - 5 zeros
    // make exactly 1,400 bytes.
    const auto with = [&](std::initializer_list<std::uint8_t> rest, std::size_t zeros = 0) {
        Bytes bytes = header;
        bytes.insert(bytes.end(), rest);
        bytes.resize(bytes.size() + zeros, 0);
        return bytes;
    };
    // An info answer counts from its kind byte on, even with no field behind it. A challenge must
    // have exactly 9 bytes: 8 or 10 make it Other. The request sent back is no answer either, as
    // its kind byte is 0x54.
    const struct {
        const char* name;
        Bytes datagram;
        Kind kind;
    } cases[] = {
        {"info", with({0x49, 0x30, 'A', 0}), Kind::Present},
        {"old info", with({0x6D, '1', 0}), Kind::Present},
        {"info header alone", with({0x49}), Kind::Present},
        {"challenge", with({0x41, 0x0A, 0x00, 0xFF, 0x7F}), Kind::Challenge},
        {"longest info: 1,400 bytes", with({0x49}, 1400 - 5), Kind::Present},
        {"oversized info: 1,401 bytes", with({0x49}, 1401 - 5), Kind::Other},
        {"oversized challenge", with({0x41, 1, 2, 3, 4, 5}), Kind::Other},
        {"short challenge", with({0x41, 1, 2, 3}), Kind::Other},
        {"header alone", header, Kind::Other},
        {"short header", {0xFF, 0xFF, 0xFF}, Kind::Other},
        {"empty", {}, Kind::Other},
        {"split datagram", {0xFE, 0xFF, 0xFF, 0xFF, 0x49}, Kind::Other},
        {"wrong header", {0xFF, 0xFF, 0xFF, 0x00, 0x49}, Kind::Other},
        {"player list", with({0x44, 0x00}), Kind::Other},
        {"lower-case i", with({0x69}), Kind::Other},
        {"the request itself", Request(), Kind::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadInfoAnswer(c.datagram).kind, c.kind) << c.name;
    }
    const ChallengeBytes expected{0x0A, 0x00, 0xFF, 0x7F};
    EXPECT_EQ(ReadInfoAnswer(with({0x41, 0x0A, 0x00, 0xFF, 0x7F})).challenge, expected);
}

// 'I': protocol, name, map, folder, game, app id, players, max players, bots,
// server type, environment, visibility, VAC, version, then the extra data.
Datagram Info(const std::string& name, int players, int maxPlayers, int visibility) {
    // The result ends with the visibility byte. Callers append the fields after it, which lets the
    // cases differ there.
    Datagram d;
    d.Byte(0x49).Byte(48).Text(name).Text("de_dust2").Text("cstrike").Text("Counter-Strike");
    d.Byte(10).Byte(0).Byte(players).Byte(maxPlayers).Byte(2).Byte('d').Byte('w').Visibility(visibility);
    return d;
}

// 'm': address, name, map, folder, game, players, max players, protocol,
// server type, environment, visibility, mod; the mod's fields when mod is 1;
// VAC, bots.
Datagram OldInfo(const std::string& name, int players, int maxPlayers, int visibility, bool mod) {
    Datagram d;
    d.Byte(0x6D).Text("10.0.0.1:27015").Text(name).Text("de_aztec").Text("cstrike").Text("Counter-Strike");
    d.Byte(players).Byte(maxPlayers).Byte(47).Byte('d').Byte('w').Visibility(visibility);
    d.Byte(mod ? 1 : 0);
    // The mod's fields come after the visibility, so a reader that stops there never has to step
    // over them, and required is the same with and without them.
    if (mod) {
        d.Text("http://example.org").Text("http://example.org/dl").Byte(0);
        d.Byte(1).Byte(0).Byte(0).Byte(0).Byte(0x00).Byte(0x10).Byte(0).Byte(0).Byte(0).Byte(1);
    }
    return d.Byte(1).Byte(0);
}

struct InfoCase {
    const char* name;
    Datagram datagram;
    ServerInfo expected;
};

std::vector<InfoCase> InfoCases() {
    Datagram extra = Info("Extra", 5, 10, 1).Byte(1).Text("1.1.2.7");
    // 0x87 and 0x69 are 27015 with the low byte first. Nothing of this reaches the expected
    // ServerInfo.
    extra.Byte(0x80).Byte(0x87).Byte(0x69);  // extra data flag and the game port
    return {
        {"info, no extra data",
         Info("Alpha", 3, 16, 0).Byte(0).Text("1.1.2.7"),
         {false, "Alpha", "de_dust2", "cstrike", "Counter-Strike", 3, 16, false}},
        {"info with extra data", extra, {false, "Extra", "de_dust2", "cstrike", "Counter-Strike", 5, 10, true}},
        {"old info, mod 0",
         OldInfo("Beta", 7, 20, 0, false),
         {true, "Beta", "de_aztec", "cstrike", "Counter-Strike", 7, 20, false}},
        {"old info, mod 1",
         OldInfo("Beta", 0, 32, 1, true),
         {true, "Beta", "de_aztec", "cstrike", "Counter-Strike", 0, 32, true}},
        {"UTF-8 and control characters are the reader's business",
         Info("G\xC3\xA4mma\x01\xFF", 255, 255, 7),
         {false, "G\xC3\xA4mma\x01\xFF", "de_dust2", "cstrike", "Counter-Strike", 255, 255, true}},
    };
}

// The assertion leaves only this helper when there is no value, which keeps the lines below from
// reading an empty optional. The last case of InfoCases expects 255 players, not -1, and a
// password for visibility 7, so any value but zero counts.
void ExpectInfo(const std::optional<ServerInfo>& info, const ServerInfo& expected) {
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->oldStyle, expected.oldStyle);
    EXPECT_EQ(info->name, expected.name);
    EXPECT_EQ(info->map, expected.map);
    EXPECT_EQ(info->folder, expected.folder);
    EXPECT_EQ(info->game, expected.game);
    EXPECT_EQ(info->players, expected.players);
    EXPECT_EQ(info->maxPlayers, expected.maxPlayers);
    EXPECT_EQ(info->password, expected.password);
}

TEST(ReadServerInfo, ReadsTheFieldsUpToTheVisibilityOfBothKinds) {
    for (const InfoCase& c : InfoCases()) {
        SCOPED_TRACE(c.name);
        ExpectInfo(ReadServerInfo(c.datagram.bytes), c.expected);
    }
}

TEST(ReadServerInfo, AnAnswerCutBeforeTheVisibilityIsNoServerAndLaterFieldsMayBeMissing) {
    for (const InfoCase& c : InfoCases()) {
        SCOPED_TRACE(c.name);
        const Bytes& whole = c.datagram.bytes;
        // For Alpha the visibility is byte 52 of 61: sizes 0 to 51 give no server, and sizes 52 to
        // 61 all give the same complete fields.
        for (std::size_t size = 0; size <= whole.size(); ++size) {
            SCOPED_TRACE(size);
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            if (size < c.datagram.required) {
                EXPECT_FALSE(ReadServerInfo(cut).has_value());
            } else {
                ExpectInfo(ReadServerInfo(cut), c.expected);
            }
        }
    }
}

TEST(ReadServerInfo, PassesOverWhatIsNoInfoAnswer) {
    Bytes noNul = Info("Alpha", 3, 16, 0).bytes;
    // 4 header bytes, kind and protocol make 6, and the five letters of the name make 11. The
    // reader must stop at the end of the data and not search on for a NUL.
    noNul.resize(11);  // inside the name: "Alpha" without its NUL, then nothing
    Bytes longest = Info("Alpha", 3, 16, 0).bytes;
    // The filler lies behind the visibility byte and isn't read, so only the total size decides
    // between this datagram and the next.
    longest.resize(1400, 'x');
    Bytes oversized = longest;
    oversized.push_back('x');
    ASSERT_EQ(oversized.size(), 1401u);
    Bytes challenge{0xFF, 0xFF, 0xFF, 0xFF, 0x41, 1, 2, 3, 4};
    Bytes split = Info("Alpha", 3, 16, 0).bytes;
    split[0] = 0xFE;

    EXPECT_FALSE(ReadServerInfo(noNul).has_value());
    EXPECT_TRUE(ReadServerInfo(longest).has_value());
    EXPECT_FALSE(ReadServerInfo(oversized).has_value());
    EXPECT_FALSE(ReadServerInfo(challenge).has_value());
    EXPECT_FALSE(ReadServerInfo(split).has_value());
    EXPECT_FALSE(ReadServerInfo(Request()).has_value());
}

}  // namespace
}  // namespace kestrova::query

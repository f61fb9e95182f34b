/*
 * Builds the request datagrams of the two queries and decodes the replies; it opens no socket and
 * keeps nothing between calls. Each reply passes SingleKind first, which checks its length and its
 * four leading FF bytes. The bytes after that header then go through a FieldReader, whose failure
 * sticks, so a parser can read field after field and test Ok afterwards. When a reply turns out to
 * be a challenge, its four bytes are handed back for the caller to put into the next request.
 */
#include "query/server_query.h"

#include <algorithm>
#include <bit>
#include <string_view>
#include <utility>

namespace kestrova::query {

namespace {
constexpr std::array<std::uint8_t, 4> kSingleDatagram{0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint8_t kInfoQuery = 0x54;
// The length is given by hand because the closing NUL is part of the request: 19 characters and
// the NUL make 20. A view made from the literal alone would stop before the NUL.
constexpr std::string_view kQueryText{"Source Engine Query\0", 20};
constexpr std::uint8_t kInfoReply = 0x49;
constexpr std::uint8_t kOldInfoReply = 0x6D;
constexpr std::uint8_t kChallengeReply = 0x41;
constexpr std::uint8_t kPlayersQuery = 0x55;
constexpr std::uint8_t kPlayersReply = 0x44;
constexpr ChallengeBytes kNoChallenge{0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::size_t kHeaderSize = kSingleDatagram.size() + 1;

// Reads the fields of a datagram in their order; once a field runs past the
// end, every later read fails too.
class FieldReader {
public:
    explicit FieldReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Ok() const { return ok_; }
    // A text up to its NUL, which must lie inside the datagram.
    std::string Text() {
        const auto rest = bytes_.subspan(std::min(pos_, bytes_.size()));
        const auto nul = std::find(rest.begin(), rest.end(), std::uint8_t{0});
        if (!ok_ || nul == rest.end()) {
            ok_ = false;
            return {};
        }
        // Steps over the text and its NUL: "ab" moves the position by 3. The position may then
        // equal the size, and the next read fails.
        pos_ += static_cast<std::size_t>(nul - rest.begin()) + 1;
        return std::string(rest.begin(), nul);
    }
    int Byte() {
        if (!ok_ || pos_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return bytes_[pos_++];
    }
    // Four bytes, least significant first.
    std::uint32_t Word() {
        // Bytes 10 27 00 00 give 0x2710, or 10000. A failed Byte adds 0, so a word cut short looks
        // like a number; the caller has to ask Ok before using it.
        std::uint32_t word = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            word |= static_cast<std::uint32_t>(Byte()) << shift;
        }
        return word;
    }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    void Skip(std::size_t count) {
        // Going through Byte makes a skip beyond the end count as a failure, just as a read does.
        for (std::size_t i = 0; i < count; ++i) {
            Byte();
        }
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// 'I': protocol, name, map, folder, game, app id (2 bytes), players, max
// players, bots, server type, environment, visibility, ...
ServerInfo ReadInfo(FieldReader& fields) {
    // The statements follow the order on the wire and must not be rearranged. A short datagram
    // leaves zeros and empty texts here; ReadServerInfo then drops the whole result.
    ServerInfo info;
    fields.Skip(1);
    info.name = fields.Text();
    info.map = fields.Text();
    info.folder = fields.Text();
    info.game = fields.Text();
    fields.Skip(2);
    info.players = fields.Byte();
    info.maxPlayers = fields.Byte();
    fields.Skip(3);
    info.password = fields.Byte() != 0;
    return info;
}

// 'm': address, name, map, folder, game, players, max players, protocol,
// server type, environment, visibility, ...
ServerInfo ReadOldInfo(FieldReader& fields) {
    ServerInfo info;
    info.oldStyle = true;
    (void)fields.Text();  // the address the server believes it has
    info.name = fields.Text();
    info.map = fields.Text();
    info.folder = fields.Text();
    info.game = fields.Text();
    info.players = fields.Byte();
    info.maxPlayers = fields.Byte();
    fields.Skip(3);
    info.password = fields.Byte() != 0;
    return info;
}

// The kind byte of a single datagram no longer than the game sends.
std::optional<std::uint8_t> SingleKind(std::span<const std::uint8_t> datagram) {
    // The length test comes first, since the comparison and the index below need five bytes.
    if (datagram.size() < kHeaderSize || datagram.size() > kLongestAnswer ||
        !std::equal(kSingleDatagram.begin(), kSingleDatagram.end(), datagram.begin())) {
        return std::nullopt;
    }
    return datagram[kSingleDatagram.size()];
}

// The entries after the count byte, read as PlayersAnswer says; nothing
// without the count byte.
std::optional<std::vector<Player>> ReadPlayers(FieldReader& fields) {
    // A count of 0 gives an empty list, which differs from nothing: the server did answer.
    const int count = fields.Byte();
    if (!fields.Ok()) {
        return std::nullopt;
    }
    std::vector<Player> players;
    // A count of 200 stops at 64 entries; a count of 5 with bytes for two gives two.
    while (static_cast<int>(players.size()) < count && players.size() < kMostPlayers && !fields.AtEnd()) {
        Player player;
        fields.Skip(1);  // the index, which means nothing
        player.name = fields.Text();
        player.score = static_cast<std::int32_t>(fields.Word());
        // The four bytes are the float's own bit pattern: 00 00 70 42 is 0x42700000, or 60
        // seconds.
        player.seconds = std::bit_cast<float>(fields.Word());
        // One test covers the entry's four reads because a failure sticks. Entries already stored
        // are kept.
        if (!fields.Ok()) {
            break;
        }
        players.push_back(std::move(player));
    }
    return players;
}
}  // namespace

// 25 bytes without a challenge, 29 with one.
std::vector<std::uint8_t> InfoRequest(const std::optional<ChallengeBytes>& challenge) {
    std::vector<std::uint8_t> request(kSingleDatagram.begin(), kSingleDatagram.end());
    request.push_back(kInfoQuery);
    request.insert(request.end(), kQueryText.begin(), kQueryText.end());
    if (challenge) {
        request.insert(request.end(), challenge->begin(), challenge->end());
    }
    return request;
}

InfoAnswer ReadInfoAnswer(std::span<const std::uint8_t> datagram) {
    const auto single = SingleKind(datagram);
    if (!single) {
        return {};
    }
    const std::uint8_t kind = *single;
    // Judged by the header alone; a reply whose fields are cut short still counts as Present here,
    // and ReadServerInfo refuses it.
    if (kind == kInfoReply || kind == kOldInfoReply) {
        return {InfoAnswer::Kind::Present, {}};
    }
    InfoAnswer answer;
    // A challenge is exactly 5 + 4 = 9 bytes; with another length the answer stays Other.
    if (kind == kChallengeReply && datagram.size() == kHeaderSize + answer.challenge.size()) {
        answer.kind = InfoAnswer::Kind::Challenge;
        std::copy(datagram.begin() + kHeaderSize, datagram.end(), answer.challenge.begin());
    }
    return answer;
}

std::optional<ServerInfo> ReadServerInfo(std::span<const std::uint8_t> datagram) {
    if (ReadInfoAnswer(datagram).kind != InfoAnswer::Kind::Present) {
        return std::nullopt;
    }
    FieldReader fields(datagram.subspan(kHeaderSize));
    const ServerInfo info = datagram[kSingleDatagram.size()] == kInfoReply ? ReadInfo(fields) : ReadOldInfo(fields);
    if (!fields.Ok()) {
        return std::nullopt;
    }
    return info;
}

// Nine bytes in either case, as the place of the challenge is filled with FF when there is none.
std::vector<std::uint8_t> PlayersRequest(const std::optional<ChallengeBytes>& challenge) {
    std::vector<std::uint8_t> request(kSingleDatagram.begin(), kSingleDatagram.end());
    request.push_back(kPlayersQuery);
    const ChallengeBytes& bytes = challenge ? *challenge : kNoChallenge;
    request.insert(request.end(), bytes.begin(), bytes.end());
    return request;
}

PlayersAnswer ReadPlayersAnswer(std::span<const std::uint8_t> datagram) {
    PlayersAnswer answer;
    // Both queries get the same challenge reply, so the info reader recognises it here too.
    const InfoAnswer header = ReadInfoAnswer(datagram);
    if (header.kind == InfoAnswer::Kind::Challenge) {
        answer.kind = PlayersAnswer::Kind::Challenge;
        answer.challenge = header.challenge;
        return answer;
    }
    // An empty optional equals no byte, so a datagram with a bad header leaves here as Other as
    // well.
    if (SingleKind(datagram) != kPlayersReply) {
        return answer;
    }
    FieldReader fields(datagram.subspan(kHeaderSize));
    // A players' header without a count byte stays Other.
    if (auto players = ReadPlayers(fields)) {
        answer.kind = PlayersAnswer::Kind::Players;
        answer.players = std::move(*players);
    }
    return answer;
}

}  // namespace kestrova::query

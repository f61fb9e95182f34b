#include "query/server_query.h"

#include <algorithm>
#include <string_view>

namespace kestrova::query {

namespace {
constexpr std::array<std::uint8_t, 4> kSingleDatagram{0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint8_t kInfoQuery = 0x54;
constexpr std::string_view kQueryText{"Source Engine Query\0", 20};
constexpr std::uint8_t kInfoReply = 0x49;
constexpr std::uint8_t kOldInfoReply = 0x6D;
constexpr std::uint8_t kChallengeReply = 0x41;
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
    void Skip(std::size_t count) {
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
}  // namespace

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
    if (datagram.size() < kHeaderSize || datagram.size() > kLongestAnswer ||
        !std::equal(kSingleDatagram.begin(), kSingleDatagram.end(), datagram.begin())) {
        return {};
    }
    const std::uint8_t kind = datagram[kSingleDatagram.size()];
    if (kind == kInfoReply || kind == kOldInfoReply) {
        return {InfoAnswer::Kind::Present, {}};
    }
    InfoAnswer answer;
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

}  // namespace kestrova::query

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

}  // namespace kestrova::query

// The info answer read from any bytes, and its texts as the LAN list shows
// them: a server only for a single datagram of the info kind no longer than
// the game sends, whose fields (rebuilt here from the read texts) lie where
// the answer's layout puts them; a datagram that is no server has no prefix
// that is one, and more bytes after a server's answer change nothing. A text
// is shown as valid UTF-8 of at most 64 code points without control characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "query/shown_text.h"
#include "query/server_query.h"

using kestrova::fuzz::Require;
namespace query = kestrova::query;

namespace {

// The code points of valid UTF-8, or nothing.
std::optional<std::u32string> Utf8(const std::string& text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
        if (more < 0 || lead > 0xF4 || i + static_cast<std::size_t>(more) >= text.size()) {
            return std::nullopt;
        }
        char32_t point = more == 0 ? lead : lead & (0x3Fu >> more);
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            point = (point << 6) | (next & 0x3Fu);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (point < least[more] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return std::nullopt;
        }
        points.push_back(point);
        i += static_cast<std::size_t>(more) + 1;
    }
    return points;
}

void CheckShown(const std::string& text) {
    const std::string shown = kestrova::query::ShownText(text);
    const auto points = Utf8(shown);
    Require(points.has_value(), "a shown text is valid UTF-8");
    Require(points->size() <= kestrova::query::kShownLength, "a shown text holds at most 64 code points");
    for (const char32_t point : *points) {
        Require(point >= 32 && point != 127, "a shown text holds no control character");
    }
}

// The answer's bytes as its layout puts the read fields, up to the visibility.
std::vector<std::uint8_t> Layout(const query::ServerInfo& info, std::span<const std::uint8_t> datagram) {
    std::vector<std::uint8_t> bytes(datagram.begin(), datagram.begin() + 5);
    const auto text = [&](const std::string& t) {
        bytes.insert(bytes.end(), t.begin(), t.end());
        bytes.push_back(0);
    };
    const auto copy = [&](std::size_t count) {  // fields the reader skips, as they are
        for (std::size_t i = 0; i < count; ++i) {
            bytes.push_back(datagram[bytes.size()]);
        }
    };
    if (!info.oldStyle) {
        copy(1);
    } else {
        std::size_t end = 5;
        while (datagram[end] != 0) {
            ++end;
        }
        copy(end - 5 + 1);
    }
    text(info.name);
    text(info.map);
    text(info.folder);
    text(info.game);
    if (!info.oldStyle) {
        copy(2);
    }
    bytes.push_back(static_cast<std::uint8_t>(info.players));
    bytes.push_back(static_cast<std::uint8_t>(info.maxPlayers));
    copy(3);
    copy(1);
    Require((bytes.back() != 0) == info.password, "the password follows the visibility byte");
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> datagram(data, size);
    const auto info = query::ReadServerInfo(datagram);
    const bool present = query::ReadInfoAnswer(datagram).kind == query::InfoAnswer::Kind::Present;
    if (!info) {
        if (size > query::kLongestAnswer) {
            return 0;  // split by the game into several datagrams: passed over, whatever it holds
        }
        for (std::size_t cut = 0; cut < size; cut += 1 + cut / 8) {
            Require(!query::ReadServerInfo(datagram.first(cut)).has_value(), "no prefix of a non-server is a server");
        }
        return 0;
    }
    Require(present && size <= query::kLongestAnswer, "a server's answer is a single datagram of the info kind");
    Require(info->oldStyle == (data[4] == 0x6D), "'m' is the old kind");
    const std::vector<std::uint8_t> layout = Layout(*info, datagram);
    Require(layout.size() <= size && std::equal(layout.begin(), layout.end(), data),
            "the fields lie where the answer's layout puts them");
    Require(query::ReadServerInfo(datagram.first(layout.size())).has_value(),
            "the fields after the visibility may miss");
    if (layout.size() > 5) {
        Require(!query::ReadServerInfo(datagram.first(layout.size() - 1)).has_value(),
                "every field up to the visibility is needed");
    }
    std::vector<std::uint8_t> longer(data, data + size);
    longer.resize(std::min<std::size_t>(size + 7, query::kLongestAnswer), 0x41);
    const auto again = query::ReadServerInfo(longer);
    Require(again && again->name == info->name && again->players == info->players, "later bytes change nothing");
    for (const std::string* text : {&info->name, &info->map, &info->folder, &info->game}) {
        CheckShown(*text);
    }
    return 0;
}

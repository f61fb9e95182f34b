/*
 * Sorts strings through a list of their indices, comparing slices of one shared key buffer, and
 * moves the strings themselves only once the order is settled.
 */
#include "platform/text_order.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace kestrova::platform {

void SortBySortKey(std::vector<std::string>& texts, const AppendSortKey& appendKey) {
    std::string keys;
    keys.reserve(texts.size() * 32);  // a map name's key takes about 30 bytes
    std::vector<std::size_t> ends;    // where each text's key ends in `keys`
    ends.reserve(texts.size());
    for (const std::string& text : texts) {
        // Must only append: the offsets already in `ends` count on the earlier bytes staying put.
        appendKey(text, keys);
        ends.push_back(keys.size());
    }
    const auto key = [&](std::size_t index) {
        // With `ends` {5, 9}, text 1 has bytes 5 to 8.
        const std::size_t start = index == 0 ? 0 : ends[index - 1];
        return std::string_view(keys).substr(start, ends[index] - start);
    };
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int byKey = key(a).compare(key(b));
        return byKey != 0 ? byKey < 0 : texts[a] < texts[b];
    });
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    // Each index occurs once, so no string is moved from twice.
    std::transform(order.begin(), order.end(), std::back_inserter(sorted),
                   [&](std::size_t index) { return std::move(texts[index]); });
    texts = std::move(sorted);
}

}  // namespace kestrova::platform

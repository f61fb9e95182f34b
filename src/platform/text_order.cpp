#include "platform/text_order.h"

#include <algorithm>
#include <numeric>

namespace kestrova::platform {

void SortBySortKey(std::vector<std::string>& texts, const std::function<std::string(const std::string&)>& sortKey) {
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    std::transform(texts.begin(), texts.end(), std::back_inserter(keys), sortKey);
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return keys[a] != keys[b] ? keys[a] < keys[b] : texts[a] < texts[b];
    });
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    std::transform(order.begin(), order.end(), std::back_inserter(sorted),
                   [&](std::size_t index) { return std::move(texts[index]); });
    texts = std::move(sorted);
}

}  // namespace kestrova::platform

// The order in which the platform sorts texts for the user: the order of a
// sorted list box, which is also that of the platform's sorted file list.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kestrova::platform {

class TextOrder {
public:
    virtual ~TextOrder() = default;

    // Puts `texts` (ANSI code page) in the order in which a sorted list box
    // holds them. Texts that the list box counts as equal (they differ only in
    // letter case or in characters it ignores) follow the order of their
    // bytes, so the result never depends on the order they came in.
    virtual void Sort(std::vector<std::string>& texts) = 0;
};

// Appends the sort key of `text` to `keys`.
using AppendSortKey = std::function<void(const std::string& text, std::string& keys)>;

// Sorts `texts` by a sort key made once for each of them and compared byte by
// byte; texts with equal keys go by their own bytes. The keys lie end to end
// in one buffer, as thousands of map names would otherwise make thousands of
// allocations.
void SortBySortKey(std::vector<std::string>& texts, const AppendSortKey& appendKey);

}  // namespace kestrova::platform

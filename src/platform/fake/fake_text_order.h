// The text order of a US-English Windows on code page 1252, in memory: the
// sort keys that the platform makes for a sorted list box, from a table of
// the weights it gives each character.
#pragma once

#include "platform/text_order.h"

namespace kestrova::platform::fake {

class FakeTextOrder : public TextOrder {
public:
    void Sort(std::vector<std::string>& texts) override;

    // The key that LCMapStringW gives the text for the user's locale with
    // NORM_IGNORECASE, the comparison of a sorted list box.
    static std::string SortKey(const std::string& text);
};

}  // namespace kestrova::platform::fake

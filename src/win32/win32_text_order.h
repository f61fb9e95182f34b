// The text order of a sorted list box: the user's locale, letter case
// ignored, each text taken from the ANSI code page as the list box takes it.
#pragma once

#include "platform/text_order.h"

namespace kestrova::platform::win32 {

class Win32TextOrder : public TextOrder {
public:
    void Sort(std::vector<std::string>& texts) override;
};

}  // namespace kestrova::platform::win32

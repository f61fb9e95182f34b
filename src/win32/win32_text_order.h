// The text order of a sorted list box: the user's locale, letter case
// ignored, each text taken from the ANSI code page as the list box takes it.
#pragma once

#include "platform/text_order.h"

namespace kestrova::win32 {

class Win32TextOrder : public platform::TextOrder {
public:
    void Sort(std::vector<std::string>& texts) override;
};

}  // namespace kestrova::win32

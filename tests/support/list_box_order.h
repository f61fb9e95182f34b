// The platform's reference for the order of texts: a real sorted list box
// (LBS_SORT) of this process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kestrova::testing_support {

// The texts in the order in which a sorted list box holds them after they
// were added one by one in the order given.
inline std::vector<std::string> ListBoxOrder(const std::vector<std::string>& texts) {
    const HWND list = CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
    for (const std::string& text : texts) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    std::vector<std::string> held;
    const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        std::string text(static_cast<std::size_t>(SendMessageA(list, LB_GETTEXTLEN, index, 0)) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        held.emplace_back(text.c_str());
    }
    DestroyWindow(list);
    return held;
}

}  // namespace kestrova::testing_support

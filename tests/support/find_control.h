// Finding a control by its id among all the descendants of a window, in this
// process or another one.
#pragma once

#include <windows.h>

namespace kestrova::testing_support {

struct ControlSearch {
    int id;
    HWND found;
};

inline BOOL CALLBACK MatchControl(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<ControlSearch*>(data);
    if (GetDlgCtrlID(child) == search->id) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

// Any descendant of `root` with the control id `id`, or nullptr.
inline HWND FindControl(HWND root, int id) {
    ControlSearch search{id, nullptr};
    EnumChildWindows(root, &MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace kestrova::testing_support

// The parts of the harness that read and click the program's list views.
#include "e2e/harness.h"
#include "e2e/harness_remote.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kestrova::e2e {

namespace {
// A RECT filled in the program's own memory by a message that takes one.
RECT RemoteRect(HANDLE process, HWND window, UINT message, WPARAM wParam, LONG left) {
    // The message reads `left` before it overwrites the struct: LVM_GETITEMRECT takes the wanted
    // part of the row (LVIR_LABEL, LVIR_BOUNDS) from that field. HDM_GETITEMRECT has no such input
    // and gets 0.
    RECT rect{left, 0, 0, 0};
    const RemoteMemory remote(process, sizeof rect);
    if (remote.Address() == nullptr || !WriteProcessMemory(process, remote.Address(), &rect, sizeof rect, nullptr)) {
        return {};
    }
    // SendMessage returns after the other process has handled the message, so the read below finds
    // the filled rectangle.
    SendMessageA(window, message, wParam, reinterpret_cast<LPARAM>(remote.Address()));
    ReadProcessMemory(process, remote.Address(), &rect, sizeof rect, nullptr);
    return rect;
}

// The point is the middle of `rect` in the client coordinates of `window`: left 10, right 50, top
// 20, bottom 36 give (30, 28). A double click is posted in the order Windows produces it: down,
// up, double click, up. Nothing is waited for, so callers must wait for the effect.
void PostClicks(HWND window, const RECT& rect, bool twice) {
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageA(window, WM_LBUTTONUP, 0, point);
    if (twice) {
        PostMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
        PostMessageA(window, WM_LBUTTONUP, 0, point);
    }
}
}  // namespace

std::vector<std::string> App::ListViewColumn(HWND list, int column) const {
    constexpr std::size_t kTextChars = 512;
    // One block holds the LVITEMW and, right behind it, the text buffer, so a single allocation
    // serves every row.
    const RemoteMemory remote(process_.hProcess, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
    if (remote.Address() == nullptr) {
        return {};
    }
    // An address in the program's process: it is handed to the messages and to ReadProcessMemory,
    // and must not be dereferenced here.
    auto* remoteText = reinterpret_cast<wchar_t*>(remote.Address() + sizeof(LVITEMW));
    const auto rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    std::vector<std::string> cells;
    for (int row = 0; row < rows; ++row) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = remoteText;
        item.cchTextMax = static_cast<int>(kTextChars);
        std::wstring text(kTextChars, L'\0');
        if (!WriteProcessMemory(process_.hProcess, remote.Address(), &item, sizeof item, nullptr)) {
            // A failure gives up the rows read so far, so a caller gets an empty column and not a
            // shortened one.
            return {};
        }
        // The wide message keeps characters outside the ANSI code page, which are then turned into
        // UTF-8.
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.Address()));
        if (!ReadProcessMemory(process_.hProcess, remoteText, text.data(), kTextChars * sizeof(wchar_t), nullptr)) {
            return {};
        }
        text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
        // The first call measures and the second converts. For an empty cell both get length 0 and
        // return 0, which leaves an empty string.
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr,
                            nullptr);
        cells.push_back(std::move(utf8));
    }
    return cells;
}

std::vector<std::vector<std::string>> App::ListViewRows(HWND list) const {
    const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    const auto columns = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    std::vector<std::vector<std::string>> cells;
    // Columns are read one after another and turned into rows. The list should be at rest
    // meanwhile: a row added between two columns would lack its earlier cells and come out
    // shorter.
    for (int column = 0; column < columns; ++column) {
        const std::vector<std::string> texts = ListViewColumn(list, column);
        cells.resize(std::max(cells.size(), texts.size()));
        for (std::size_t row = 0; row < texts.size(); ++row) {
            cells[row].push_back(texts[row]);
        }
    }
    return cells;
}

void App::ClickListViewRow(HWND list, int index, bool twice) {
    PostClicks(list, RemoteRect(process_.hProcess, list, LVM_GETITEMRECT, static_cast<WPARAM>(index), LVIR_LABEL),
               twice);
}

void App::RightClickListViewRow(HWND list, int index) {
    const RECT rect = RemoteRect(process_.hProcess, list, LVM_GETITEMRECT, static_cast<WPARAM>(index), LVIR_LABEL);
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    PostMessageA(list, WM_RBUTTONDOWN, MK_RBUTTON, point);
    PostMessageA(list, WM_RBUTTONUP, 0, point);
}

RECT App::ListViewRowOnScreen(HWND list, int index) const {
    RECT rect = RemoteRect(process_.hProcess, list, LVM_GETITEMRECT, static_cast<WPARAM>(index), LVIR_BOUNDS);
    // The RECT is passed as two POINTs, and the null target window stands for the screen.
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void App::ClickListViewHeader(HWND list, int column) {
    const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    // The header is a window of its own, so both the rectangle and the click use its coordinates,
    // not the list's.
    PostClicks(header, RemoteRect(process_.hProcess, header, HDM_GETITEMRECT, static_cast<WPARAM>(column), 0), false);
}

}  // namespace kestrova::e2e

/*
 * Carries out the program's control operations as messages and calls on Windows handles. The
 * controls keep no copy of a text, list or check mark: each read asks Windows, so what the user
 * changed is seen at once. List boxes and combo boxes share one implementation, which takes its
 * message numbers from a table. Texts going in are cut at their first null, and texts coming out
 * pass through one helper that sizes the buffer from a length asked for beforehand.
 */
#include "win32_controls.h"

#include <stdexcept>

#include "platform/text.h"

namespace kestrova::win32 {

namespace {

// Reads a text of known length through a message that fills a buffer.
template <typename Fill>
std::string ReadText(LRESULT length, Fill fill) {
    // The list messages report an error as a negative length, which must not reach the size
    // computed below.
    if (length <= 0) {
        return {};
    }
    // One more than the length, for the terminating null that the fill writes and CutAtNul drops.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    fill(text.data(), static_cast<int>(text.size()));
    return platform::CutAtNul(text);
}

}  // namespace

std::string Win32TextControl::Text() const {
    return ReadText(GetWindowTextLengthA(hwnd_),
                    [this](char* buffer, int size) { GetWindowTextA(hwnd_, buffer, size); });
}

void Win32TextControl::SetText(const std::string& text) {
    const std::string cut = platform::CutAtNul(text);
    if (cut != Text()) {
        SetWindowTextA(hwnd_, cut.c_str());
    }
}

void Win32FrameCaption::SetText(const std::string& text) {
    Win32TextControl::SetText(text);
    const HWND parent = GetParent(hwnd_);
    RECT area{};
    GetWindowRect(hwnd_, &area);
    // GetWindowRect answers in screen coordinates, while InvalidateRect takes the parent's; the 2
    // converts the rectangle as its two corner points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    InvalidateRect(parent, &area, TRUE);
}

bool Win32MaskedTextControl::Masked() const { return SendMessageA(hwnd_, EM_GETPASSWORDCHAR, 0, 0) != 0; }

void Win32MaskedTextControl::SetMasked(bool masked) {
    SendMessageA(hwnd_, EM_SETPASSWORDCHAR, masked ? '*' : 0, 0);
    // Has the text already shown drawn again, masked or plain.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT Win32ListControl::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendMessageA(hwnd_, message, wParam, lParam);
}

int Win32ListControl::Count() const { return static_cast<int>(Send(messages_.count)); }

std::string Win32ListControl::Item(int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("list index");
    }
    const auto position = static_cast<WPARAM>(index);
    // The list messages take no buffer size, so only the length asked for just before keeps the
    // copy within the buffer.
    return ReadText(Send(messages_.textLength, position), [this, position](char* buffer, int) {
        Send(messages_.text, position, reinterpret_cast<LPARAM>(buffer));
    });
}

bool Win32ListControl::Insert(int index, const std::string& text) {
    // An index equal to Count() adds at the end. -1 is refused here, since the message would take
    // it as the end too.
    return index >= 0 && index <= Count() && InsertAt(static_cast<WPARAM>(index), text);
}

// Position -1 is the end of the list: one message, where start-up appends
// thousands of maps.
bool Win32ListControl::Append(const std::string& text) { return InsertAt(static_cast<WPARAM>(-1), text); }

bool Win32ListControl::InsertAt(WPARAM position, const std::string& text) {
    const std::string cut = platform::CutAtNul(text);
    // The message answers with the new item's index, or with a negative value on failure.
    return Send(messages_.insert, position, reinterpret_cast<LPARAM>(cut.c_str())) >= 0;
}

void Win32ListControl::Remove(int index) {
    if (index >= 0 && index < Count()) {
        Send(messages_.remove, static_cast<WPARAM>(index));
    }
}

void Win32ListControl::Clear() { Send(messages_.reset); }

// -1 when nothing is selected, as LB_ERR and CB_ERR are both -1.
int Win32ListControl::Selected() const { return static_cast<int>(Send(messages_.getSelection)); }

void Win32ListControl::Select(int index) {
    // Any index outside the list becomes -1, which clears the selection.
    const int selection = (index >= 0 && index < Count()) ? index : -1;
    Send(messages_.setSelection, static_cast<WPARAM>(selection));
}

void Win32ComboControl::Attach(HWND hwnd) {
    // The text and the list are two views of one combo box, so both need the same handle.
    Win32TextControl::Attach(hwnd);
    list_.Attach(hwnd);
}

bool Win32CheckItem::Checked() const { return (GetMenuState(menu_, id_, MF_BYCOMMAND) & MF_CHECKED) != 0; }

void Win32CheckItem::SetChecked(bool checked) {
    CheckMenuItem(menu_, id_, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

int Win32MenuItemArray::Count() const { return GetMenuItemCount(menu_); }

std::string Win32MenuItemArray::Caption(int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("menu item index");
    }
    const auto position = static_cast<UINT>(index);
    return ReadText(
        GetMenuStringA(menu_, position, nullptr, 0, MF_BYPOSITION),
        [this, position](char* buffer, int size) { GetMenuStringA(menu_, position, buffer, size, MF_BYPOSITION); });
}

bool Win32MenuItemArray::Add(int index, const std::string& caption) {
    // Position 0 is refused here, in Remove and in SetCaption, so the first item stays as it is.
    // With 3 items, Add takes 1 to 3, where 3 appends, and the other two take 1 to 2.
    if (index < 1 || index > Count()) {
        return false;
    }
    const std::string cut = platform::CutAtNul(caption);
    return InsertMenuA(menu_, static_cast<UINT>(index), MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(id_),
                       cut.c_str()) != FALSE;
}

bool Win32MenuItemArray::Remove(int index) {
    return index >= 1 && index < Count() && DeleteMenu(menu_, static_cast<UINT>(index), MF_BYPOSITION) != FALSE;
}

bool Win32MenuItemArray::SetCaption(int index, const std::string& caption) {
    if (index < 1 || index >= Count()) {
        return false;
    }
    // Not const, because dwTypeData is a pointer to writable characters.
    std::string cut = platform::CutAtNul(caption);
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = cut.data();
    return SetMenuItemInfoA(menu_, static_cast<UINT>(index), TRUE, &info) != FALSE;
}

void Win32WindowControl::Minimise() { ShowWindow(hwnd_, SW_MINIMIZE); }

void Win32WindowControl::Restore() { ShowWindow(hwnd_, SW_RESTORE); }

bool Win32WindowControl::IsMinimised() const { return IsIconic(hwnd_) != FALSE; }

}  // namespace kestrova::win32

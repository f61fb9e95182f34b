/*
 * Replaces the clipboard's content with one text in two formats, Unicode and ANSI, within a single
 * opening. The text goes from UTF-8 to wide and from wide to ANSI, and each form is copied into
 * its own global memory block. Success means that both formats were taken.
 */
#include "win32_clipboard.h"

#include <cstring>
#include <string>

#include "wide_text.h"

namespace kestrova::win32 {

namespace {

// Closes the clipboard on every path.
struct OpenedClipboard {
    explicit OpenedClipboard(HWND owner) : opened(OpenClipboard(owner) != FALSE) {}
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    ~OpenedClipboard() {
        if (opened) {
            CloseClipboard();
        }
    }
    bool opened;
};

// Hands `size` bytes from `data` to the clipboard as `format`, which owns them once it took them.
bool SetData(UINT format, const void* data, std::size_t size) {
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr) {
        return false;
    }
    void* locked = GlobalLock(memory);
    if (locked != nullptr) {
        std::memcpy(locked, data, size);
        GlobalUnlock(memory);
        if (SetClipboardData(format, memory) != nullptr) {
            return true;
        }
    }
    // The lock or the hand-over failed, so the block still belongs to the program.
    GlobalFree(memory);
    return false;
}

}  // namespace

bool Win32Clipboard::CopyText(const std::string& utf8) {
    const OpenedClipboard clipboard(owner_.Handle());
    if (!clipboard.opened || !EmptyClipboard()) {
        return false;
    }
    const std::wstring wide = FromUtf8(utf8);
    const std::string ansi = ToAnsi(wide);
    // The added 1 counts the terminating null: "ab" takes 3 * 2 = 6 bytes.
    const bool unicode = SetData(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    // SetData stands before `&&`, so CF_TEXT is offered even when CF_UNICODETEXT failed.
    return SetData(CF_TEXT, ansi.c_str(), ansi.size() + 1) && unicode;
}

}  // namespace kestrova::win32

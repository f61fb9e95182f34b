// Message boxes, the input box and the folder picker over the Windows dialogs.
#pragma once

#include <windows.h>
// windows.h maps MessageBox to MessageBoxA; the interface's method keeps its own name.
#undef MessageBox

#include "platform/dialogs.h"
#include "win32_window.h"

namespace kestrova::win32 {

class Win32Dialogs : public platform::Dialogs {
public:
    // The dialogs are owned by `owner` once it has been shown.
    explicit Win32Dialogs(const Window& owner) : owner_(owner) {}

    platform::Answer MessageBox(const std::string& text, const std::string& title, unsigned flags) override;
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& proposed) override;
    std::string PickFolder(const std::string& prompt, const std::string& selected) override;

private:
    HWND Owner() const;

    const Window& owner_;
};

// The input box's parts, for tests that drive it.
inline constexpr int kInputBoxEditId = 100;

}  // namespace kestrova::win32

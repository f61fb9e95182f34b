// The parts of the harness that know the main window's fields (control_ids.h
// is not on the include path of every program that uses harness.cpp).
#include <gtest/gtest.h>

#include "control_ids.h"
#include "e2e/harness.h"
#include "support/clipboard_text.h"

namespace kestrova::e2e {

void PressKey(WORD key) {
    INPUT input[2]{};
    for (INPUT& event : input) {
        event.type = INPUT_KEYBOARD;
        event.ki.wVk = key;
    }
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

void PressWithCtrl(WORD key) {
    const WORD keys[4] = {VK_CONTROL, key, key, VK_CONTROL};
    INPUT input[4]{};
    for (int i = 0; i < 4; ++i) {
        input[i].type = INPUT_KEYBOARD;
        input[i].ki.wVk = keys[i];
        input[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, input, sizeof(INPUT));
}

std::string ClipboardText() { return testing_support::ClipboardText<char>(CF_TEXT); }

void App::Sync() {
    // The marker is the modified flag of passwordjoin, which nothing but typing
    // into that field or setting its text changes.
    const HWND marker = Control(win32::ids::kPasswordjoin);
    SendMessageA(marker, EM_SETMODIFY, TRUE, 0);
    PostMessageA(marker, EM_SETMODIFY, FALSE, 0);
    EXPECT_TRUE(WaitUntil([&] { return SendMessageA(marker, EM_GETMODIFY, 0, 0) == 0; }))
        << "the program did not get through its posted messages";
}

void App::Type(int id, const std::string& chars) {
    const HWND field = Control(id);
    const LRESULT end = SendMessageA(field, WM_GETTEXTLENGTH, 0, 0);
    PostMessageA(field, EM_SETSEL, static_cast<WPARAM>(end), end);
    for (const char c : chars) {
        PostMessageA(field, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    Sync();
}

void App::Repaint(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sync();  // the painting happens in the program's own thread
}

void App::Acknowledge(const std::string& text) {
    const auto box = WaitForMessageBox();
    ASSERT_TRUE(box.has_value()) << "no message box for: " << text;
    EXPECT_EQ(box->text, text);
    Press(*box, "OK");
    Sync();
}

}  // namespace kestrova::e2e

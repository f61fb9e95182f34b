// The parts of the harness that drive the program's input box, its second
// window and its menus through the keyboard, and read its folder picker.
#include "e2e/harness.h"
#include "e2e/harness_remote.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace kestrova::e2e {

namespace {
// The input box's field and prompt (win32::kInputBoxEditId, and the
// one static control of the box).
constexpr int kInputBoxEdit = 100;

// Gives the first direct child of that class in Z order, or nullptr when there is none.
HWND ChildOfClass(HWND parent, const char* className) { return FindWindowExA(parent, nullptr, className, nullptr); }

// Key presses reach the menu's own loop once it runs; posted after the
// command that opens it, they are taken in order.
void PostKey(HWND window, WPARAM key, int times = 1) {
    // A count of 0 posts nothing, which ChooseFromLoadMenu relies on when the bar item or the
    // number of moves is 0.
    for (int i = 0; i < times; ++i) {
        PostMessageA(window, WM_KEYDOWN, key, 1);
        // A key release carries bits 30 and 31 set (the key was down, and is now going up) above
        // the repeat count of 1.
        PostMessageA(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    }
}
}  // namespace

// Walks from the selected item up through its parents. The tree view belongs to another process
// and TVM_GETITEMW passes a bare pointer, so both the query and its text buffer must lie in that
// process's memory.
std::vector<std::string> App::SelectedTreeItems(HWND tree) const {
    constexpr std::size_t kTextChars = MAX_PATH;
    // One block holds both parts: the TVITEMW first, the text buffer of MAX_PATH wide characters
    // right behind it.
    const RemoteMemory remote(process_.hProcess, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
    if (remote.Address() == nullptr) {
        return {};
    }
    wchar_t* const remoteText = reinterpret_cast<wchar_t*>(remote.Address() + sizeof(TVITEMW));
    std::vector<std::string> items;
    // With nothing selected this is null, the loop does not run and the result is empty.
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    for (; item != nullptr; item = reinterpret_cast<HTREEITEM>(
                                SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)))) {
        TVITEMW query{};
        query.mask = TVIF_TEXT;
        query.hItem = item;
        // An address in the program's memory, not to be dereferenced here; the text comes back
        // through ReadProcessMemory.
        query.pszText = remoteText;
        query.cchTextMax = static_cast<int>(kTextChars);
        std::wstring text(kTextChars, L'\0');
        // The order matters: put the query there, have the tree fill the buffer, then fetch it. A
        // failure at any step drops the items already read, so a caller never takes part of a path
        // for the whole.
        if (!WriteProcessMemory(process_.hProcess, remote.Address(), &query, sizeof query, nullptr) ||
            SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.Address())) == FALSE ||
            !ReadProcessMemory(process_.hProcess, remoteText, text.data(), kTextChars * sizeof(wchar_t), nullptr)) {
            return {};
        }
        text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
        // The walk goes upwards, so each item goes in front: selected C, its parent B and the root
        // A end as A, B, C.
        items.insert(items.begin(), Narrow(text));
    }
    return items;
}

std::optional<InputBoxSeen> App::WaitForInputBox(DWORD timeoutMs) {
    std::optional<InputBoxSeen> seen;
    WaitUntil(
        [&] {
            for (HWND window : TopLevelWindows()) {
                HWND edit = GetDlgItem(window, kInputBoxEdit);
                // A message box has the dialog class #32770 too; the edit field with the box's
                // identifier tells the input box apart.
                if (IsWindowVisible(window) && ClassName(window) == "#32770" && edit != nullptr &&
                    ClassName(edit) == "Edit") {
                    seen = InputBoxSeen{window, WindowText(window), WindowText(ChildOfClass(window, "Static")),
                                        WindowText(edit)};
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return seen;
}

void App::Answer(const InputBoxSeen& box, const std::string& text) {
    // Sent, not posted, so the field holds the text before OK is handled.
    SendMessageA(GetDlgItem(box.window, kInputBoxEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    WaitUntil([&] { return !IsWindow(box.window); });
}

void App::Cancel(const InputBoxSeen& box) {
    PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    WaitUntil([&] { return !IsWindow(box.window); });
}

HWND App::WaitForWindow(const std::string& caption, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND window : TopLevelWindows()) {
                if (IsWindowVisible(window) && WindowText(window) == caption) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

HWND App::WaitForShortcutMenu(DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND window : TopLevelWindows()) {
                // #32768 is the system's window class for menus.
                if (IsWindowVisible(window) && ClassName(window) == "#32768") {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

// Posted, since a sent click would return only after the program's handler, which may be showing a
// modal window.
void App::ClickIn(HWND window, int id) { PostMessageA(ControlOf(window, id), BM_CLICK, 0, 0); }

void App::ChooseFromLoadMenu(int barItem, int moves) {
    const HWND window = MainWindow();
    PostMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, 0);  // the menu bar, its first item marked
    PostKey(window, VK_RIGHT, barItem);
    PostKey(window, VK_DOWN);   // opens the bar item's menu, "Load..." marked
    PostKey(window, VK_RIGHT);  // opens the Load submenu, "Blank Parameters" marked
    // A count of -2 becomes two presses of Up; 0 leaves "Blank Parameters" as the choice.
    PostKey(window, moves < 0 ? VK_UP : VK_DOWN, moves < 0 ? -moves : moves);
    // All keys are only posted, so this returns before the choice has taken effect; ChooseAndWait
    // adds the wait.
    PostKey(window, VK_RETURN);
}

void App::DoubleClickItem(HWND list, int index) {
    const auto height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    const auto top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    // Aims at the middle of the row, counted from the first visible one: index 5, top 2 and height
    // 16 give y = 3 * 16 + 8 = 56. The item must be scrolled into view.
    const LPARAM point = MAKELPARAM(4, (index - top) * height + height / 2);
    // The first press selects the item, the second one makes it a double-click.
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageA(list, WM_LBUTTONUP, 0, point);
    // Windows makes double-clicks out of real mouse input only, so two posted presses would stay
    // single clicks; the message is posted itself.
    PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    PostMessageA(list, WM_LBUTTONUP, 0, point);
}

std::string SaveAs(App& app, int saveCommand, const std::string& name) {
    app.Command(saveCommand);
    const auto nameBox = app.WaitForInputBox();
    if (!nameBox) {
        // Records the failure and returns, as the fatal ASSERT macros cannot be used in a function
        // that returns a value.
        ADD_FAILURE() << "no name box";
        return {};
    }
    EXPECT_EQ(nameBox->title, "Save Parameters");
    EXPECT_EQ(nameBox->prompt, "Save As...");
    app.Answer(*nameBox, name);
    const auto confirm = app.WaitForMessageBox();
    if (!confirm) {
        ADD_FAILURE() << "no confirmation";
        return nameBox->text;
    }
    EXPECT_EQ(confirm->text, "Are you sure you want to save these options under the name of : " + name + "?");
    EXPECT_EQ(confirm->title, "Confirm");
    EXPECT_EQ(confirm->buttons, (std::vector<std::string>{"&Yes", "&No"}));
    EXPECT_FALSE(confirm->hasIcon);
    app.Press(*confirm, "&Yes");
    app.Sync();  // the save has written its slot and rebuilt its menu
    // Read when the box opened, before Answer replaced it, so this is still the proposed name.
    return nameBox->text;
}

void ChooseAndWait(App& app, int barItem, int moves, int captionId, const std::string& caption, DWORD timeoutMs) {
    app.ChooseFromLoadMenu(barItem, moves);
    // The caption proves the choice only if the frame showed another one before.
    EXPECT_TRUE(WaitUntil([&] { return app.Text(captionId) == caption; }, timeoutMs)) << app.Text(captionId);
    // The caption may change while the program is still handling the command; this waits for the
    // rest.
    app.Sync();
}

}  // namespace kestrova::e2e

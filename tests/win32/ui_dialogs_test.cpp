// The dialogs in-process under Wine: each test answers the modal box from a
// thread timer, which the box's own message loop runs.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui_test_support.h"
#include "win32_dialogs.h"

namespace kestrova::win32::test {
namespace {

// What the answering side saw of the box.
struct SeenBox {
    std::string title;
    std::string text;   // message text, or the input box's prompt
    std::string field;  // input box: the proposed text and its selection
    HWND owner = nullptr;
};

// Runs `answer` on the first dialog box that the current thread shows.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<void(HWND)> answer) {
        current_ = this;
        answer_ = std::move(answer);
        // A timer without a window posts to this thread's queue, and the loop of the modal box
        // dispatches it to Tick. The answerer must therefore be built before the call that shows
        // the box, on the same thread, because that call blocks.
        timer_ = SetTimer(nullptr, 0, 10, &BoxAnswerer::Tick);
    }
    ~BoxAnswerer() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    bool Answered() const { return answered_; }

private:
    static BOOL CALLBACK FindBox(HWND hwnd, LPARAM found) {
        // A longer class name is cut to 15 characters, which cannot turn it into the six
        // characters compared below.
        char name[16] = {};
        GetClassNameA(hwnd, name, sizeof(name));
        // "#32770" is the system's class for dialog boxes, message boxes included. A box that is
        // not visible yet is passed over, and a later tick finds it.
        if (std::string(name) == "#32770" && IsWindowVisible(hwnd)) {
            *reinterpret_cast<HWND*>(found) = hwnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&box));
        if (box != nullptr && current_ != nullptr && !current_->answered_) {
            // Set before the answer runs, because the answer sends messages and a further tick
            // must not answer the same box twice.
            current_->answered_ = true;
            current_->answer_(box);
        }
    }

    // A timer callback gets no pointer of the caller's, so Tick finds its object here. There is
    // one slot, hence one answerer at a time; the tests use scopes to end one before the next
    // begins.
    static inline BoxAnswerer* current_ = nullptr;
    std::function<void(HWND)> answer_;
    UINT_PTR timer_ = 0;
    bool answered_ = false;
};

class DialogsTest : public WindowsTest {
protected:
    // Reads the box, then presses the button `command`.
    std::function<void(HWND)> Press(int command, const char* typed = nullptr) {
        // The pointer `typed` is copied, not its text, so the text must live until the box is
        // answered; string literals do.
        return [this, command, typed](HWND box) {
            seen.title = WindowText(box);
            seen.owner = GetWindow(box, GW_OWNER);
            // 0xFFFF is the identifier of a message box's text. A box without such a control has
            // its prompt read from control 101.
            const HWND prompt = GetDlgItem(box, 0xFFFF);
            seen.text = WindowText(prompt != nullptr ? prompt : GetDlgItem(box, 101));
            if (const HWND edit = GetDlgItem(box, kInputBoxEditId)) {
                DWORD start = 0;
                DWORD end = 0;
                // Read before any typing, since replacing the text would lose the proposed
                // selection. "old name", wholly selected, is recorded as "old name 0-8".
                SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                seen.field = WindowText(edit) + " " + std::to_string(start) + "-" + std::to_string(end);
                if (typed != nullptr) {
                    SetWindowTextA(edit, typed);
                }
            }
            // Posted rather than sent, so the box handles the button only after this function has
            // returned to its message loop.
            PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(command), 0);
        };
    }

    Win32Dialogs dialogs{main};
    SeenBox seen;
};

TEST_F(DialogsTest, MessageBoxShowsTextAndTitleAndMapsTheAnswer) {
    const struct {
        unsigned flags;
        int pressed;
        platform::Answer expected;
    } cases[] = {{platform::box::kOk, IDOK, platform::Answer::Ok},
                 {platform::box::kYesNo, IDYES, platform::Answer::Yes},
                 {platform::box::kYesNo, IDNO, platform::Answer::No},
                 {platform::box::kIconInformation, IDOK, platform::Answer::Ok}};
    for (const auto& c : cases) {
        // An answerer acts only once, so each box gets its own.
        const BoxAnswerer answerer(Press(c.pressed));
        EXPECT_EQ(dialogs.MessageBox("Line one\r\nLine two", "About", c.flags), c.expected);
        EXPECT_TRUE(answerer.Answered());
        EXPECT_EQ(seen.title, "About");
        EXPECT_EQ(seen.text, "Line one\r\nLine two");
    }
}

TEST_F(DialogsTest, BoxesHaveNoOwnerBeforeTheMainWindowIsShownAndItAfterwards) {
    {
        const BoxAnswerer answerer(Press(IDOK));
        dialogs.MessageBox("before", "Kestrova", platform::box::kOk);
        // The owner was noted while the box was open; by now the box is gone.
        EXPECT_EQ(seen.owner, nullptr);
    }
    main.ShowFirstTime();
    {
        const BoxAnswerer answerer(Press(IDOK));
        dialogs.MessageBox("after", "Kestrova", platform::box::kOk);
        EXPECT_EQ(seen.owner, Main());
    }
    {
        const BoxAnswerer answerer(Press(IDCANCEL));
        dialogs.InputBox("Save As...", "Save Parameters", "");
        EXPECT_EQ(seen.owner, Main());
    }
}

TEST_F(DialogsTest, InputBoxProposesTheTextSelectedAndGivesWhatOkFinds) {
    const BoxAnswerer answerer(Press(IDOK, "my server"));
    EXPECT_EQ(dialogs.InputBox("Save As...", "Save Parameters", "old name"), "my server");
    EXPECT_EQ(seen.title, "Save Parameters");
    EXPECT_EQ(seen.text, "Save As...");
    EXPECT_EQ(seen.field, "old name 0-8");
}

TEST_F(DialogsTest, InputBoxGivesEmptyTextOnCancelAndOnClose) {
    // SC_CLOSE serves only to tell the second case from IDCANCEL; that case closes the box through
    // its system command instead of a button.
    for (const int command : {IDCANCEL, static_cast<int>(SC_CLOSE)}) {
        const BoxAnswerer answerer([command, this](HWND box) {
            // With text in the field, an empty result can come only from the cancelling, not from
            // an empty field.
            SetWindowTextA(GetDlgItem(box, kInputBoxEditId), "typed");
            if (command == IDCANCEL) {
                Press(IDCANCEL)(box);
            } else {
                PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        });
        EXPECT_EQ(dialogs.InputBox("Save As...", "Save Parameters", "proposed"), "");
        EXPECT_TRUE(answerer.Answered());
    }
}

TEST_F(DialogsTest, InputBoxOkOnAnEmptyFieldGivesEmptyText) {
    // An empty text is not a null pointer, so Press does clear the proposed "x" before OK.
    const BoxAnswerer answerer(Press(IDOK, ""));
    EXPECT_EQ(dialogs.InputBox("Save As...", "Save Parameters", "x"), "");
}

TEST_F(DialogsTest, FolderPickerGivesEmptyTextOnCancel) {
    const BoxAnswerer answerer([](HWND box) { PostMessageA(box, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(dialogs.PickFolder("Select the Directory where your HL.exe file is located...", ""), "");
    EXPECT_TRUE(answerer.Answered());
}

TEST_F(DialogsTest, FolderPickerOpensOnTheSelectedFolderSoThatOkGivesIt) {
    char temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    const std::string root = std::string(temp) + "kestrova picker " + std::to_string(GetCurrentProcessId());
    const std::string folder = root + "\\Steam Games\\Half-Life";
    // CreateDirectoryA makes one level at a time, so parents come first; the removal at the end
    // runs from the innermost folder outwards, as only empty folders can be removed.
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root + "\\Steam Games").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    std::string selectedItem;
    const BoxAnswerer answerer([&](HWND box) {
        const HWND tree = FindWindowExA(box, nullptr, WC_TREEVIEWA, nullptr);
        char text[MAX_PATH] = {};
        TVITEMA item{};
        item.mask = TVIF_TEXT;
        // The item must be named by its handle before its text can be asked for; nothing is
        // clicked, so this is the picker's own opening selection.
        item.hItem = TreeView_GetSelection(tree);
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        TreeView_GetItem(tree, &item);
        selectedItem = text;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });

    EXPECT_EQ(dialogs.PickFolder("Select the Directory where your HL.exe file is located...", folder), folder);
    EXPECT_TRUE(answerer.Answered());
    // The tree labels a folder with the last part of its path, so this shows that the proposed
    // folder itself was selected, not a parent.
    EXPECT_EQ(selectedItem, "Half-Life");
    RemoveDirectoryA(folder.c_str());
    RemoveDirectoryA((root + "\\Steam Games").c_str());
    RemoveDirectoryA(root.c_str());
}

}  // namespace
}  // namespace kestrova::win32::test

#include "win32_dialogs.h"

#include <objbase.h>
#include <shlobj.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "win32_controls.h"

namespace kestrova::win32 {

namespace {

// An in-memory dialog template: the words of DLGTEMPLATE and its items.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, short width, short height) {
        AddDoubleWord(style | DS_SETFONT);
        AddDoubleWord(0);
        countAt_ = words_.size();
        words_.push_back(0);
        AddRect(0, 0, width, height);
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the standard dialog class
        words_.push_back(0);  // the title is set when the dialog opens
        words_.push_back(8);
        AddText(L"MS Shell Dlg");
    }

    // `classAtom` is one of the predefined control classes.
    void AddItem(DWORD style, short x, short y, short width, short height, WORD id, WORD classAtom,
                 const wchar_t* text) {
        if (words_.size() % 2 != 0) {
            words_.push_back(0);  // items start on a DWORD boundary
        }
        AddDoubleWord(WS_CHILD | WS_VISIBLE | style);
        AddDoubleWord(0);
        AddRect(x, y, width, height);
        words_.push_back(id);
        words_.push_back(0xFFFF);
        words_.push_back(classAtom);
        AddText(text);
        words_.push_back(0);  // no creation data
        ++words_[countAt_];
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void AddDoubleWord(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void AddRect(short x, short y, short width, short height) {
        for (const short value : {x, y, width, height}) {
            words_.push_back(static_cast<WORD>(value));
        }
    }
    void AddText(const wchar_t* text) {
        for (; *text != L'\0'; ++text) {
            words_.push_back(static_cast<WORD>(*text));
        }
        words_.push_back(0);
    }

    std::vector<WORD> words_;
    std::size_t countAt_ = 0;
};

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kPromptId = 101;

struct InputBoxState {
    const std::string& prompt;
    const std::string& title;
    const std::string& proposed;
    std::string answer;
};

INT_PTR CALLBACK InputBoxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_INITDIALOG) {
        const auto* state = reinterpret_cast<InputBoxState*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetWindowTextA(dialog, state->title.c_str());
        SetDlgItemTextA(dialog, kPromptId, state->prompt.c_str());
        const HWND edit = GetDlgItem(dialog, kInputBoxEditId);
        SetWindowTextA(edit, state->proposed.c_str());
        SendMessageA(edit, EM_SETSEL, 0, -1);
        SetFocus(edit);
        return FALSE;  // the focus is set
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        if (LOWORD(wParam) == IDOK) {
            auto* state = reinterpret_cast<InputBoxState*>(GetWindowLongPtrA(dialog, DWLP_USER));
            Win32TextControl edit;
            edit.Attach(GetDlgItem(dialog, kInputBoxEditId));
            state->answer = edit.Text();
        }
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// COM for the folder picker, released again if this call started it.
class ComApartment {
public:
    ComApartment() : started_(SUCCEEDED(CoInitialize(nullptr))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (started_) {
            CoUninitialize();
        }
    }

private:
    bool started_;
};

// The picker's callback: selects the folder named by `folder` (a path) once
// the picker has opened. Wine finds the path in the folder tree by comparing
// item identifiers that hold each folder's access time, and its own look-up
// can change that time on the way, so that now and then the first selection
// misses; the second one finds the times settled.
int CALLBACK SelectOnOpen(HWND picker, UINT message, LPARAM, LPARAM folder) noexcept {
    if (message == BFFM_INITIALIZED) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            SendMessageA(picker, BFFM_SETSELECTIONA, TRUE, folder);
        }
    }
    return 0;
}

struct CoTaskMemDeleter {
    void operator()(ITEMIDLIST* item) const { CoTaskMemFree(item); }
};

}  // namespace

HWND Win32Dialogs::Owner() const {
    const HWND owner = owner_.Handle();
    return (owner != nullptr && IsWindowVisible(owner)) ? owner : nullptr;
}

platform::Answer Win32Dialogs::MessageBox(const std::string& text, const std::string& title, unsigned flags) {
    switch (MessageBoxA(Owner(), text.c_str(), title.c_str(), flags)) {
    case IDYES:
        return platform::Answer::Yes;
    case IDNO:
        return platform::Answer::No;
    default:
        return platform::Answer::Ok;
    }
}

std::string Win32Dialogs::InputBox(const std::string& prompt, const std::string& title, const std::string& proposed) {
    DialogTemplate dialog(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 250, 90);
    dialog.AddItem(SS_LEFT, 7, 7, 180, 55, kPromptId, kStaticAtom, L"");
    dialog.AddItem(WS_TABSTOP | BS_DEFPUSHBUTTON, 193, 7, 50, 14, IDOK, kButtonAtom, L"OK");
    dialog.AddItem(WS_TABSTOP | BS_PUSHBUTTON, 193, 25, 50, 14, IDCANCEL, kButtonAtom, L"Cancel");
    dialog.AddItem(WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 70, 236, 13, kInputBoxEditId, kEditAtom, L"");
    InputBoxState state{prompt, title, proposed, {}};
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    if (DialogBoxIndirectParamA(instance, dialog.Get(), Owner(), &InputBoxProcedure,
                                reinterpret_cast<LPARAM>(&state)) != IDOK) {
        return {};
    }
    return state.answer;
}

std::string Win32Dialogs::PickFolder(const std::string& prompt, const std::string& selected) {
    const ComApartment com;
    BROWSEINFOA browse{};
    browse.hwndOwner = Owner();
    browse.pidlRoot = nullptr;  // the desktop
    browse.lpszTitle = prompt.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    if (!selected.empty()) {
        browse.lpfn = &SelectOnOpen;
        browse.lParam = reinterpret_cast<LPARAM>(selected.c_str());
    }
    const std::unique_ptr<ITEMIDLIST, CoTaskMemDeleter> item(SHBrowseForFolderA(&browse));
    if (item == nullptr) {
        return {};
    }
    char path[MAX_PATH] = {};
    SHGetPathFromIDListA(item.get(), path);
    return platform::CutAtNul(std::string_view(path, sizeof(path)));
}

}  // namespace kestrova::win32

// Drives the real Kestrova.exe from another process, as a user would: a
// throwaway program folder and game install, the registry value, and the
// windows, message boxes and fields of the running program.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::e2e {

// A fresh folder under the temporary folder, removed again at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void WriteFileBytes(const std::string& path, const std::string& content);
std::optional<std::string> ReadFileBytes(const std::string& path);
void MakeFolders(const std::string& path);
// The folder of the running test executable, without a trailing separator.
std::string TestFolder();

// The install value of the registry, under HKCU\Software\Valve\Half-Life.
void SetInstallPath(const std::string& folder);
void DeleteInstallKey();
void CreateInstallKeyWithoutValue();
std::optional<std::string> InstallPathData();  // raw data, with its NUL

// Steam's registry value SteamPath, under HKCU\Software\Valve\Steam, for as
// long as this lives; the key is removed at the end.
class SteamRegistration {
public:
    explicit SteamRegistration(const std::string& steamPath);
    ~SteamRegistration();
    SteamRegistration(const SteamRegistration&) = delete;
    SteamRegistration& operator=(const SteamRegistration&) = delete;
};

// A game install with the stand-in hl.exe, and a program folder holding a
// copy of Kestrova.exe (so each test has INI files of its own).
class Sandbox {
public:
    explicit Sandbox(const std::string& gameFolderName = "Half-Life");
    const std::string& Root() const { return root_.Path(); }
    const std::string& GameFolder() const { return game_; }
    const std::string& ProgramFolder() const { return program_; }
    std::string ProgramFile(const std::string& name) const { return program_ + "\\" + name; }
    std::string GameFile(const std::string& relative) const { return game_ + "\\" + relative; }
    void AddMap(const std::string& fileName);
    // The command lines the stand-in game recorded, one per start.
    std::vector<std::string> GameStarts() const;

private:
    TempFolder root_;
    std::string game_;
    std::string program_;
};

struct MessageBoxSeen {
    HWND window = nullptr;
    std::string title;
    std::string text;
    bool hasIcon = false;
    std::vector<std::string> buttons;
};

struct InputBoxSeen {
    HWND window = nullptr;
    std::string title;
    std::string prompt;
    std::string text;  // the field's text as the box opened
};

// One running Kestrova.exe.
class App {
public:
    explicit App(const Sandbox& sandbox);
    ~App();  // ends the process if it still runs
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    DWORD ProcessId() const { return process_.dwProcessId; }
    // The main window once it is visible, or nullptr after the time-out.
    HWND WaitForMainWindow(DWORD timeoutMs = 10000);
    HWND MainWindow() const { return main_; }
    std::optional<MessageBoxSeen> WaitForMessageBox(DWORD timeoutMs = 10000);
    // Waits for a message box, expects `text` in it, presses OK and waits
    // until the program has gone on.
    void Acknowledge(const std::string& text);
    // Presses a message box's button by its caption ("OK", "&Yes", "&No").
    void Press(const MessageBoxSeen& box, const std::string& button);
    // The process's exit code, or nothing when it still runs after the time-out.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs = 10000);
    bool HasVisibleWindow() const;
    // Every top-level window of the process, visible or not.
    std::vector<HWND> TopLevelWindows() const;

    HWND Control(int id) const;
    HWND ControlOf(HWND parent, int id) const;
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    void Click(int id);
    void Command(int id);  // a menu item, by its command identifier
    std::vector<std::string> ListItems(HWND list) const;
    // Returns once the program has handled every message posted to it before:
    // the posted queue of its window thread is first in, first out, so a
    // marker posted last has been handled only after all the others.
    void Sync();
    // Has `window` paint itself anew, and waits until it has.
    void Repaint(HWND window);
    // Types `chars` at the end of a field's text as WM_CHAR messages, as the
    // keyboard would, and waits until they are handled.
    void Type(int id, const std::string& chars);

    // The texts of the selected item of a tree view of the program and of
    // each item above it, the top one first (harness_dialogs.cpp).
    std::vector<std::string> SelectedTreeItems(HWND tree) const;
    // The program's input box (harness_dialogs.cpp).
    std::optional<InputBoxSeen> WaitForInputBox(DWORD timeoutMs = 10000);
    // Puts `text` into the input box's field and presses OK.
    void Answer(const InputBoxSeen& box, const std::string& text);
    void Cancel(const InputBoxSeen& box);
    // The visible top-level window of the process with this caption, or nullptr after the time-out.
    HWND WaitForWindow(const std::string& caption, DWORD timeoutMs = 10000);
    // Clicks the button `id` anywhere inside `window`.
    void ClickIn(HWND window, int id);
    // Opens the Load submenu of the menu bar's item `barItem` (0 "Create Server", 1 "Join Server") with
    // the keyboard, as a user would, moves `moves` items down from "Blank Parameters" (up when negative)
    // and chooses that item. Opening the submenu rebuilds it.
    void ChooseFromLoadMenu(int barItem, int moves);
    // Double-clicks item `index` of a list box with the left mouse button, as a user would.
    void DoubleClickItem(HWND list, int index);

    // The texts of every row of a list view of the program, a cell each, in
    // UTF-8 (harness_dialogs.cpp).
    std::vector<std::vector<std::string>> ListViewRows(HWND list) const;
    // The texts of one column of a list view of the program, row by row, in UTF-8.
    std::vector<std::string> ListViewColumn(HWND list, int column) const;
    // Clicks row `index` of a list view with the left mouse button, once or twice.
    void ClickListViewRow(HWND list, int index, bool twice = false);
    // Clicks row `index` of a list view with the right mouse button.
    void RightClickListViewRow(HWND list, int index);
    // The shortcut menu the program shows, or nullptr after the time-out.
    HWND WaitForShortcutMenu(DWORD timeoutMs = 10000);
    // Clicks the header of column `column` of a list view.
    void ClickListViewHeader(HWND list, int column);
    // Where row `index` of a list view is on the screen.
    RECT ListViewRowOnScreen(HWND list, int index) const;

private:
    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr;
};

// Saves a preset as a user does (harness_dialogs.cpp): the menu item
// `saveCommand`, `name` into the name box and Yes to the confirmation, whose
// texts it checks; returns the name that the box proposed.
std::string SaveAs(App& app, int saveCommand, const std::string& name);
// Chooses from a Load menu (App::ChooseFromLoadMenu) and waits until the
// frame `captionId` shows `caption`.
void ChooseAndWait(App& app, int barItem, int moves, int captionId, const std::string& caption,
                   DWORD timeoutMs = 10000);

// Waits until `condition` holds, pumping nothing; false after the time-out.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = 10000) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs) {
            return false;
        }
        Sleep(5);
    }
    return true;
}

std::string WindowText(HWND window);
// Presses and releases `key` on the keyboard, as real input to the
// foreground window's thread (harness_input.cpp).
void PressKey(WORD key);
// Presses `key` with Ctrl held down, as real input (harness_input.cpp).
void PressWithCtrl(WORD key);
// The clipboard's text (CF_TEXT), empty when it holds none.
std::string ClipboardText();
// Wide text in the ANSI code page.
std::string Narrow(const std::wstring& wide);
std::string ClassName(HWND window);

// Copies what the screen shows of `window` into a 24-bit BMP file.
bool SaveWindowPicture(HWND window, const std::string& path);
// False for a picture whose middle row (or the row `fromTop` of its height
// from the top) is of one colour, as an unpainted window is.
bool PictureHasContent(const std::string& bmp, double fromTop = 0.5);

// Keeps every process from writing a file while it lives (harness_files.cpp):
// the file is made read-only and held open without write sharing. Under Wine,
// run as root, the read-only attribute of a file or of its folder stops no
// write, the sharing does. The destructor lets the file be written again.
class WriteLock {
public:
    explicit WriteLock(const std::string& path);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool Held() const { return file_ != INVALID_HANDLE_VALUE; }

private:
    std::string path_;
    HANDLE file_;
};

// Keeps every other opening of a file from reading or writing it while it
// lives: the file is held open without sharing, as a program that works on it
// alone holds it.
class ReadLock {
public:
    explicit ReadLock(const std::string& path);
    ~ReadLock();
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

private:
    HANDLE file_;
};

// What GetPrivateProfileStringA gives into a buffer of `capacity` characters,
// "(absent)" for a missing key.
std::string ProfileValue(const std::string& file, const std::string& section, const std::string& key,
                         std::size_t capacity = 256);

}  // namespace kestrova::e2e

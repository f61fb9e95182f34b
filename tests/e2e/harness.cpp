/*
 * Prepares the disk and registry for an end-to-end test, starts the program there, then reads and
 * drives its windows from outside with Win32 messages. Sandbox builds the folders, copies the
 * executables in and writes the install value; App takes that Sandbox and launches the process.
 * App finds windows by enumerating top-level ones and matching the process id, with WaitUntil
 * polling until one fits. WaitForMainWindow fills main_, on which the control and menu helpers
 * depend, so it has to succeed before them. An App should be destroyed before its Sandbox, whose
 * folder holds the running executable. The picture functions at the end save a window as a BMP and
 * judge whether anything was drawn.
 */
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "support/find_control.h"

namespace kestrova::e2e {

namespace {
constexpr const char* kInstallKey = "Software\\Valve\\Half-Life";
constexpr const char* kSteamKey = "Software\\Valve\\Steam";

// GetTempPathA ends its result with a backslash; it is dropped so that callers can append "\\name"
// themselves, "C:\\Temp\\" becoming "C:\\Temp".
std::string WineTempFolder() {
    char buffer[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, buffer);
    std::string path(buffer);
    if (!path.empty() && path.back() == '\\') {
        path.pop_back();
    }
    return path;
}

// Works depth first, because RemoveDirectoryA takes only an empty folder. A path that does not
// exist is harmless: the search fails and so does the final removal, both without an error to the
// caller.
void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Following these two entries would recurse into the folder itself and up into its
            // parent.
            if (name == "." || name == "..") {
                continue;
            }
            const std::string child = path + "\\" + name;
            // DeleteFileA refuses a read-only file, so the attribute is cleared first. The
            // directory test below uses the attributes read by the search, which this does not
            // change.
            SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        // The search holds the folder open, so it must be closed before the folder can be removed.
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

// A REG_SZ value under HKEY_CURRENT_USER, its key created when needed.
void SetRegistryText(const char* keyPath, const char* valueName, const std::string& text) {
    // A failing ASSERT_EQ marks the test as failed and leaves just this function; the caller
    // carries on.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size counts the terminating NUL, as REG_SZ data should: a text of 4 characters is stored
    // as 5 bytes.
    RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

// Throws instead of using an ASSERT macro, which cannot return from a constructor such as
// Sandbox's. An existing target is overwritten.
void CopyOrFail(const std::string& from, const std::string& to) {
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) {
        throw std::runtime_error("cannot copy " + from + " to " + to);
    }
}

// Travels through EnumWindows as the LPARAM: pid is the input, windows collects the matches.
struct FindContext {
    DWORD pid;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM context) {
    auto* find = reinterpret_cast<FindContext*>(context);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == find->pid) {
        find->windows.push_back(window);
    }
    // Returning FALSE would end the enumeration at this window.
    return TRUE;
}

// Captions keep their "&" mnemonic mark, the form that App::Press compares with.
BOOL CALLBACK CollectButtons(HWND window, LPARAM context) {
    if (ClassName(window) == "Button") {
        reinterpret_cast<std::vector<std::string>*>(context)->push_back(WindowText(window));
    }
    return TRUE;
}
}  // namespace

std::string WindowText(HWND window) {
    // Wide text crosses process boundaries whole; turn it into ANSI here.
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One character more than the reported length, since WM_GETTEXT counts the NUL in the buffer
    // size; the resize below drops it again.
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(wide.size()), reinterpret_cast<LPARAM>(wide.data()));
    wide.resize(static_cast<std::size_t>(length));
    return Narrow(wide);
}

// Converts in two passes, the first with no buffer to learn the byte count. The length is passed
// explicitly, so no NUL is counted, and empty input yields 0 bytes and an empty string.
std::string Narrow(const std::wstring& wide) {
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), text.data(), bytes, nullptr, nullptr);
    return text;
}

std::string ClassName(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

TempFolder::TempFolder(const std::string& name) {
    // The process id and tick count keep the folders of different test processes apart, as in
    // "kestrova-e2e-1234-567890".
    path_ = WineTempFolder() + "\\" + name + "-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(GetTickCount());
    RemoveTree(path_);
    MakeFolders(path_);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

// The search starts at index 3 to step over "C:\\". For "C:\\a\\b" the loop creates "C:\\a" and
// the last call "C:\\a\\b". Folders that already exist make their call fail without effect, so
// repeating this is harmless.
void MakeFolders(const std::string& path) {
    for (std::size_t cut = path.find('\\', 3); cut != std::string::npos; cut = path.find('\\', cut + 1)) {
        CreateDirectoryA(path.substr(0, cut).c_str(), nullptr);
    }
    CreateDirectoryA(path.c_str(), nullptr);
}

void WriteFileBytes(const std::string& path, const std::string& content) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

// Sharing for writing lets a file be read while another process still has it open for writing. An
// empty optional means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> ReadFileBytes(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::string content(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
    CloseHandle(file);
    content.resize(read);
    return content;
}

std::string TestFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.rfind('\\'));
}

void SetInstallPath(const std::string& folder) { SetRegistryText(kInstallKey, "installpath", folder); }

void DeleteInstallKey() { RegDeleteTreeA(HKEY_CURRENT_USER, kInstallKey); }

void CreateInstallKeyWithoutValue() {
    // Deleting first gets rid of a value left in the key; a missing key is no obstacle.
    DeleteInstallKey();
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, kInstallKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    RegCloseKey(key);
}

std::optional<std::string> InstallPathData() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kInstallKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    char data[1024] = {};
    // Goes in as the buffer's capacity and comes back as the number of bytes stored, which is how
    // the NUL stays in the result. A missing value and data over 1024 bytes both give an empty
    // optional, as a missing key does.
    DWORD size = sizeof data;
    const bool read =
        RegQueryValueExA(key, "installpath", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read ? std::optional<std::string>(std::string(data, size)) : std::nullopt;
}

SteamRegistration::SteamRegistration(const std::string& steamPath) {
    SetRegistryText(kSteamKey, "SteamPath", steamPath);
}

SteamRegistration::~SteamRegistration() { RegDeleteTreeA(HKEY_CURRENT_USER, kSteamKey); }

// root_ is set up first, so if a copy throws, its destructor still removes the folder. The install
// value is written here, so a test that wants another registry state must set it after this and
// before starting App.
Sandbox::Sandbox(const std::string& gameFolderName) : root_("kestrova-e2e") {
    game_ = root_.Path() + "\\" + gameFolderName;
    program_ = root_.Path() + "\\Program";
    MakeFolders(game_ + "\\cstrike\\maps");
    MakeFolders(program_);
    CopyOrFail(TestFolder() + "\\standin\\hl.exe", game_ + "\\hl.exe");
    CopyOrFail(TestFolder() + "\\bin\\Kestrova.exe", program_ + "\\Kestrova.exe");
    SetInstallPath(game_);
}

void Sandbox::AddMap(const std::string& fileName) { WriteFileBytes(game_ + "\\cstrike\\maps\\" + fileName, "BSP"); }

std::vector<std::string> Sandbox::GameStarts() const {
    std::vector<std::string> lines;
    const std::string log = ReadFileBytes(root_.Path() + "\\game-starts.log").value_or("");
    // Takes lines ended by CRLF: "a\r\nb" gives just "a", as "b" is not finished yet. A missing
    // log counts as no starts.
    for (std::size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(log.substr(start, end - start));
    }
    return lines;
}

App::App(const Sandbox& sandbox) {
    // Must precede CreateProcessA: the child gets a copy of this process's environment at its
    // start. GameStarts reads the same path.
    SetEnvironmentVariableA("KESTROVA_STANDIN_LOG", (sandbox.Root() + "\\game-starts.log").c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    const std::string exe = sandbox.ProgramFile("Kestrova.exe");
    // Quoted because the path may contain spaces.
    std::string commandLine = "\"" + exe + "\"";
    if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, sandbox.Root().c_str(),
                        &startup, &process_)) {
        throw std::runtime_error("cannot start " + exe);
    }
}

// The wait of 0 only asks whether the process still runs. TerminateProcess returns before the
// process is gone, so the second wait gives it up to 5 seconds to release its files.
App::~App() {
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

std::vector<HWND> App::TopLevelWindows() const {
    FindContext find{process_.dwProcessId, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&find));
    return find.windows;
}

bool App::HasVisibleWindow() const {
    for (HWND window : TopLevelWindows()) {
        if (IsWindowVisible(window)) {
            return true;
        }
    }
    return false;
}

HWND App::WaitForMainWindow(DWORD timeoutMs) {
    WaitUntil(
        [&] {
            for (HWND window : TopLevelWindows()) {
                // "#32770" is the window class of dialogs, so a message box with the same caption
                // is not taken for the main window.
                if (IsWindowVisible(window) && WindowText(window) == "Kestrova" && ClassName(window) != "#32770") {
                    main_ = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return main_;
}

std::optional<MessageBoxSeen> App::WaitForMessageBox(DWORD timeoutMs) {
    std::optional<MessageBoxSeen> seen;
    WaitUntil(
        [&] {
            for (HWND window : TopLevelWindows()) {
                // Dialogs without the control 0xFFFF are passed over, since the box's text is read
                // from it.
                if (IsWindowVisible(window) && ClassName(window) == "#32770" && GetDlgItem(window, 0xFFFF)) {
                    MessageBoxSeen box;
                    box.window = window;
                    box.title = WindowText(window);
                    box.text = WindowText(GetDlgItem(window, 0xFFFF));
                    HWND icon = GetDlgItem(window, 1088);
                    box.hasIcon = icon != nullptr && SendMessageW(icon, STM_GETICON, 0, 0) != 0;
                    EnumChildWindows(window, CollectButtons, reinterpret_cast<LPARAM>(&box.buttons));
                    seen = box;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return seen;
}

void App::Press(const MessageBoxSeen& box, const std::string& button) {
    // A caption other than "&Yes" and "&No" is taken as OK.
    const int id = button == "&Yes" ? IDYES : button == "&No" ? IDNO : IDOK;
    // Posted, so this does not block if the program opens another box while handling the answer.
    PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    WaitUntil([&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); });
}

std::optional<DWORD> App::WaitForExit(DWORD timeoutMs) {
    if (WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

HWND App::ControlOf(HWND parent, int id) const { return testing_support::FindControl(parent, id); }

HWND App::Control(int id) const { return ControlOf(main_, id); }

std::string App::Text(int id) const { return WindowText(Control(id)); }

// Sent, not posted: on return the field has processed the text. The system carries the WM_SETTEXT
// string across to the other process.
void App::SetText(int id, const std::string& text) {
    SendMessageA(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Posted, because a click may open a modal box and a sent message would not return until that
// closed. The click may still be pending on return.
void App::Click(int id) { PostMessageA(Control(id), BM_CLICK, 0, 0); }

// A high word and lParam of 0 mark the command as coming from a menu.
void App::Command(int id) { PostMessageA(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

std::vector<std::string> App::ListItems(HWND list) const {
    std::vector<std::string> items;
    // Combo boxes and list boxes have separate message sets; a class other than "ComboBox" is
    // asked as a list box. An error count of -1 runs no loop and gives an empty list.
    const bool combo = ClassName(list) == "ComboBox";
    const LRESULT count = SendMessageW(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(wide.data()));
        wide.resize(static_cast<std::size_t>(length));
        items.push_back(Narrow(wide));
    }
    return items;
}

namespace {
// A device context and a bitmap selected into it, released in reverse order.
class MemoryPicture {
public:
    MemoryPicture(HDC screen, int width, int height) : dc_(CreateCompatibleDC(screen)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file stores its rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        // A DIB section exposes its pixels in memory through bits_, which stays null if creation
        // fails; SaveWindowPicture checks for that.
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~MemoryPicture() {
        // A bitmap must not be deleted while selected into a device context, so the original one
        // goes back first.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    MemoryPicture(const MemoryPicture&) = delete;
    MemoryPicture& operator=(const MemoryPicture&) = delete;
    HDC Dc() const { return dc_; }
    const char* Bits() const { return static_cast<const char*>(bits_); }

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};
}  // namespace

bool PictureHasContent(const std::string& bmp, double fromTop) {
    // 54 bytes are the 14 of the file header and the 40 of the info header, the layout
    // SaveWindowPicture writes.
    if (bmp.size() < 54) {
        return false;
    }
    std::int32_t width = 0, height = 0;
    // Width and height sit 4 and 8 bytes into the info header, hence 14 + 4 = 18 and 14 + 8 = 22.
    std::memcpy(&width, bmp.data() + 18, sizeof width);
    std::memcpy(&height, bmp.data() + 22, sizeof height);
    // BMP rows are padded to a multiple of 4 bytes: 10 pixels are 30 bytes, stored as 32.
    const auto rowBytes = static_cast<std::size_t>((width * 3 + 3) / 4 * 4);
    // The rows are stored from the bottom up.
    const auto row =
        std::min(static_cast<std::size_t>(height * (1.0 - fromTop)), static_cast<std::size_t>(std::max(height - 1, 0)));
    // With height 100, fromTop 0.25 selects row 75 from the bottom; fromTop 0 would give 100 and
    // is capped at 99. At width 10, row 75 starts at byte 54 + 32 * 75 = 2454.
    const std::size_t middle = 54 + rowBytes * row;
    // Below 10 pixels a tenth of the width rounds to 0 and no border would be left out. The size
    // check keeps the substr below inside the data.
    if (width < 10 || bmp.size() < middle + rowBytes) {
        return false;
    }
    // The row, borders left out: one colour only when nothing was drawn.
    const std::string pixels =
        bmp.substr(middle + static_cast<std::size_t>(width / 10) * 3, static_cast<std::size_t>(width * 8 / 10) * 3);
    // Compares each pixel with the first one. At width 100 these are the 80 pixels after the
    // leftmost 10, 240 bytes.
    for (std::size_t pixel = 3; pixel + 3 <= pixels.size(); pixel += 3) {
        if (pixels.compare(pixel, 3, pixels, 0, 3) != 0) {
            return true;
        }
    }
    return false;
}

bool SaveWindowPicture(HWND window, const std::string& path) {
    // The picture is taken from the screen: the window must have painted
    // itself already (see App::Repaint).
    RECT place{};
    GetWindowRect(window, &place);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    // The device context of the whole screen, so whatever covers the window is copied too.
    const HDC screen = GetDC(nullptr);
    const MemoryPicture picture(screen, width, height);
    const bool copied = picture.Bits() != nullptr &&
                        BitBlt(picture.Dc(), 0, 0, width, height, screen, place.left, place.top, SRCCOPY) != FALSE;
    ReleaseDC(nullptr, screen);
    if (!copied) {
        return false;
    }
    // GDI may batch its drawing calls; the copy has to be finished before the pixels are read
    // straight from memory.
    GdiFlush();
    // The same 4-byte padding as in the DIB section, so its memory can be written to the file
    // unchanged.
    const auto rowBytes = static_cast<std::size_t>((width * 3 + 3) / 4 * 4);
    const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(height);
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixelBytes);
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(picture.Bits(), pixelBytes);
    MakeFolders(path.substr(0, path.rfind('\\')));
    WriteFileBytes(path, bytes);
    // WriteFileBytes returns nothing, so success is judged by whether the file can be opened
    // again.
    return ReadFileBytes(path).has_value();
}

}  // namespace kestrova::e2e

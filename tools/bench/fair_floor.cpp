// The fair floor for start-up measurements: the least any program with
// Kestrova's main window must do before that window shows, and nothing more.
// It carries the same Common-Controls manifest, initialises the common
// controls, opens a window titled "Kestrova" of the main window's size with
// the same five menu captions and the same child windows in their places, and
// waits until it is closed. Given a folder, it first appends the base names of
// the folder's *.bsp files to its combo box, with redraw off.
//   fair_floor.exe [MAPS-FOLDER]
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace {

// The main window's layout in pixels at 96 dpi, Wine's default resolution.
constexpr int kClientWidth = 361;
constexpr int kClientHeight = 137;

struct Child {
    const char* className;
    const char* text;
    DWORD style;
    DWORD exStyle;
    RECT place;  // left, top, width, height
};

constexpr const char* kContainer = "KestrovaFairFloorContainer";
constexpr DWORD kField = WS_TABSTOP | ES_AUTOHSCROLL;

// The frames' children, relative to their containers, in the main window's
// order: the Create Server frame's, then the Join Server frame's.
constexpr Child kChildren[2][7] = {
    {
        {WC_COMBOBOXA, "MapName", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, {72, 0, 81, 141}},
        {WC_EDITA, "4", kField, WS_EX_CLIENTEDGE, {72, 24, 81, 19}},
        {WC_EDITA, "", kField | ES_PASSWORD, WS_EX_CLIENTEDGE, {72, 48, 81, 19}},
        {WC_BUTTONA, "Create and Play", WS_TABSTOP | BS_PUSHBUTTON, 0, {0, 72, 153, 25}},
        {WC_STATICA, "Map               :", SS_LEFTNOWORDWRAP, 0, {0, 0, 73, 17}},
        {WC_STATICA, "Max Players   :", SS_LEFTNOWORDWRAP, 0, {0, 24, 73, 17}},
        {WC_STATICA, "Password      :", SS_LEFTNOWORDWRAP | SS_NOTIFY, 0, {0, 48, 73, 17}},
    },
    {
        {WC_EDITA, "", kField, WS_EX_CLIENTEDGE, {72, 0, 81, 19}},
        {WC_EDITA, "27015", kField, WS_EX_CLIENTEDGE, {72, 24, 81, 19}},
        {WC_EDITA, "", kField | ES_PASSWORD, WS_EX_CLIENTEDGE, {72, 48, 81, 19}},
        {WC_BUTTONA, "Join and Play", WS_TABSTOP | BS_PUSHBUTTON, 0, {0, 72, 153, 25}},
        {WC_STATICA, "Server IP       :", SS_LEFTNOWORDWRAP, 0, {0, 0, 73, 17}},
        {WC_STATICA, "Server Port    :", SS_LEFTNOWORDWRAP, 0, {0, 24, 81, 17}},
        {WC_STATICA, "Password      :", SS_LEFTNOWORDWRAP | SS_NOTIFY, 0, {0, 48, 73, 17}},
    }};

HWND Create(HWND parent, const Child& child) {
    const HWND window =
        CreateWindowExA(child.exStyle, child.className, child.text,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | child.style, child.place.left, child.place.top,
                        child.place.right, child.place.bottom, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return window;
}

// A frame with its container and the container's children; the first child made is returned.
HWND CreateFrame(HWND window, const char* caption, int left, const Child (&children)[7]) {
    const HWND container = Create(window, {kContainer, nullptr, 0, WS_EX_CONTROLPARENT, {left + 8, 24, 153, 97}});
    const HWND first = Create(container, children[0]);
    for (std::size_t i = 1; i < 7; ++i) {
        Create(container, children[i]);
    }
    Create(window, {WC_BUTTONA, caption, BS_GROUPBOX, 0, {left, 8, 169, 121}});
    return first;
}

void AppendMapNames(HWND combo, const std::string& folder) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((folder + "\\*.bsp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        std::string name = found.cFileName;
        name.resize(name.size() - 4);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

HMENU MenuBar() {
    const HMENU bar = CreateMenu();
    for (const char* caption : {"Create Server", "Join Server", "Extra Options", "Advanced", "About"}) {
        AppendMenuA(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), caption);
    }
    return bar;
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Register(HINSTANCE instance, const char* name) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    Register(instance, "KestrovaFairFloor");
    Register(instance, kContainer);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, style, TRUE, WS_EX_CONTROLPARENT);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const HWND window = CreateWindowExA(
        WS_EX_CONTROLPARENT, "KestrovaFairFloor", "Kestrova", style, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
        (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, MenuBar(), instance, nullptr);
    const HWND combo = CreateFrame(window, "Create Server", 8, kChildren[0]);
    CreateFrame(window, "Join Server", 184, kChildren[1]);
    SetWindowTextA(combo, "MapName");  // a combo box does not take its text from CreateWindow

    if (commandLine != nullptr && *commandLine != '\0') {
        SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
        AppendMapNames(combo, commandLine);
        SendMessageA(combo, WM_SETREDRAW, TRUE, 0);
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetFocus(combo);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageA(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return 0;
}

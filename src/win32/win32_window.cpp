/*
 * Ties a C++ object to the window it creates, and helps to lay out, paint and run such windows.
 * Create passes `this` to CreateWindowExA; Procedure stores it in the window's user data at
 * WM_NCCREATE, finds it there for later messages and clears the link at WM_NCDESTROY, so hwnd_
 * tells whether the window exists. A window class, the container's included, must be registered
 * before a window of it is made. The free functions work on bare handles, and RunModalLoop holds
 * its caller until `open` turns false.
 */
#include "win32_window.h"

namespace kestrova::win32 {

namespace {

constexpr WORD kIconResource = 1;  // the icon of kestrova.rc

// Shared icons live as long as the process; nobody destroys them.
HICON LoadIconImage(HINSTANCE instance, int sizeMetric) {
    const int size = GetSystemMetrics(sizeMetric);
    return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(kIconResource), IMAGE_ICON, size, size, LR_SHARED));
}

}  // namespace

Window::~Window() {
    if (hwnd_ != nullptr) {
        // The derived part is gone: let the remaining messages go to the default procedure.
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void Window::RegisterWindowClass(HINSTANCE instance, const char* className) {
    WNDCLASSEXA windowClass{};
    // A name already registered is left as it is, so several objects can share a class;
    // registering it twice would fail.
    if (GetClassInfoExA(instance, className, &windowClass)) {
        return;
    }
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Window::Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconImage(instance, SM_CXICON);
    windowClass.hIconSm = LoadIconImage(instance, SM_CXSMICON);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
}

bool Window::Create(HINSTANCE instance, const char* className, const char* title, DWORD style, HWND owner, HMENU menu,
                    int clientWidth, int clientHeight, DWORD extraExStyle) {
    const DWORD exStyle = WS_EX_CONTROLPARENT | extraExStyle;
    RECT frame{0, 0, clientWidth, clientHeight};
    // The frame grows outwards from the client area, so left and top turn negative: borders of 8
    // and a caption of 31 make 400 by 300 into (-8, -31, 408, 308), which is 416 by 339. One menu
    // line is allowed for; KeepClientSize corrects a wrapped one.
    AdjustWindowRectEx(&frame, style, menu != nullptr, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Made in its place and size at once: every later move costs a round trip to the display.
    CreateWindowExA(exStyle, className, title, style, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                    (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, owner, menu, instance, this);
    // Procedure set hwnd_ during CreateWindowExA, and a creation that fails after WM_NCCREATE
    // clears it again at WM_NCDESTROY, so it stands in for the returned handle.
    if (hwnd_ == nullptr) {
        return false;
    }
    KeepClientSize(clientWidth, clientHeight);
    return true;
}

void Window::DestroyHandle() {
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(hwnd_, &paint);
        PaintOutline(hwnd_, dc);  // Shape1
        EndPaint(hwnd_, &paint);
        return 0;
    }
    case WM_ACTIVATE:
        // On activation the default procedure would give the focus to the window itself, undoing
        // the SetFocus in RememberFocus. The high word of wParam holds the minimised state, hence
        // LOWORD.
        if (RememberFocus(LOWORD(wParam) != WA_INACTIVE)) {
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* created = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* self = static_cast<Window*>(created->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, have no object yet, and
    // those sent while ~Window runs have none any more.
    if (self == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    const LRESULT result = self->HandleMessage(message, wParam, lParam);
    // The handler has run first because it still needs hwnd_. The object is touched again here, so
    // HandleMessage must not delete it at WM_NCDESTROY.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->lastFocus_ = nullptr;
    }
    return result;
}

void Window::KeepClientSize(int width, int height) {
    // A menu bar that wraps onto a second line takes client height away.
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (client.right == width && client.bottom == height) {
        return;
    }
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    // What the client area lacks is added to the outer size: with a height of 300 wanted and 280
    // left, the window grows by 20.
    const int outerWidth = outer.right - outer.left + width - client.right;
    const int outerHeight = outer.bottom - outer.top + height - client.bottom;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2;
    SetWindowPos(hwnd_, nullptr, left, top, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::FocusControl(HWND control) {
    // Stored first, because SetFocus can activate the window, and the WM_ACTIVATE sent meanwhile
    // restores whatever lastFocus_ names.
    lastFocus_ = control;
    SetFocus(control);
}

bool Window::RememberFocus(bool active) {
    if (!active) {
        const HWND focus = GetFocus();
        lastFocus_ = (focus != nullptr && IsChild(hwnd_, focus)) ? focus : nullptr;
        return true;
    }
    // IsChild also accepts controls nested in containers, and is false for a control destroyed in
    // the meantime.
    if (lastFocus_ == nullptr || !IsChild(hwnd_, lastFocus_)) {
        return false;
    }
    SetFocus(lastFocus_);
    return true;
}

Scale::Scale() {
    const HDC screen = GetDC(nullptr);
    dpiX_ = GetDeviceCaps(screen, LOGPIXELSX);
    dpiY_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
}

namespace {

LRESULT CALLBACK ContainerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // Controls notify their direct parent, here the container. The message goes up unchanged and
    // the answer comes back, since a WM_NOTIFY sender may act on it; nested containers pass it on
    // in turn.
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        return SendMessageA(GetParent(hwnd), message, wParam, lParam);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Owns a pen for the length of one paint.
struct Pen {
    explicit Pen(HPEN pen) : handle(pen) {}
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
    ~Pen() { DeleteObject(handle); }
    HPEN handle;
};

}  // namespace

void RegisterContainerClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    if (GetClassInfoExA(instance, kContainerClass, &windowClass)) {
        return;
    }
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &ContainerProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kContainerClass;
    RegisterClassExA(&windowClass);
}

HWND CreateChild(HWND parent, const char* className, const char* text, DWORD style, DWORD exStyle, int id,
                 const TwipRect& place, const Scale& scale) {
    const HWND child = CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                       scale.X(place.left), scale.Y(place.top), scale.X(place.width),
                                       scale.Y(place.height), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return child;
}

void PaintOutline(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const Pen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT)));
    const HGDIOBJ oldPen = SelectObject(dc, pen.handle);
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Rectangle leaves out the right and bottom edges it is given, so a client area 400 wide is
    // outlined in columns 0 to 399.
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
    // The old objects go back before `pen` is destroyed at the end of the function; a pen must not
    // be deleted while selected into a device context.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void CentreOn(HWND window, HWND owner) {
    RECT outer{};
    RECT own{};
    GetWindowRect(owner, &outer);
    GetWindowRect(window, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    const int left = outer.left + (outer.right - outer.left - width) / 2;
    const int top = outer.top + (outer.bottom - outer.top - height) / 2;
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RunModalLoop(HWND dialog, bool& open, const std::function<bool(const MSG&)>& takes) {
    MSG message{};
    while (open) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        // 0 stands for WM_QUIT and -1 for an error; an error ends the loop too, with nothing
        // posted.
        if (got <= 0) {
            open = false;
            if (got == 0) {
                PostQuitMessage(static_cast<int>(message.wParam));  // for the program's own loop
            }
            break;
        }
        if (takes && takes(message)) {
            continue;
        }
        // True means the message has been processed, dispatch included; dispatching it here as
        // well would deliver it twice.
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

}  // namespace kestrova::win32

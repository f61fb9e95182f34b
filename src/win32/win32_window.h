// The base of Kestrova's windows, and the helpers that lay out their controls.
#pragma once

#include <windows.h>

#include <functional>

#include <string>

namespace kestrova::win32 {

// A window object: the procedure stores `this` at WM_NCCREATE and forwards
// every later message to HandleMessage. The object outlives its window; the
// window is destroyed with the object at the latest.
class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle() const { return hwnd_; }
    bool Exists() const { return hwnd_ != nullptr; }

protected:
    Window() = default;

    // Registers a window class whose windows are Window objects (once per
    // process), with the program's icon where the executable carries one.
    static void RegisterWindowClass(HINSTANCE instance, const char* className);
    // Creates the window with the given client size, centred on the screen.
    bool Create(HINSTANCE instance, const char* className, const char* title, DWORD style, HWND owner, HMENU menu,
                int clientWidth, int clientHeight, DWORD extraExStyle = 0);
    // Destroys the window; derived destructors call it while their HandleMessage still exists.
    void DestroyHandle();

    // Paints the window's outline and keeps its focus while it is inactive;
    // everything else goes to the default procedure.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Gives `control` the focus, also as the control to come back to when
    // the window is next activated.
    void FocusControl(HWND control);

private:
    // Gives the window the client size again, centred, if the menu bar took some of it.
    void KeepClientSize(int width, int height);

    // Keeps the focused control while the window is inactive, as dialogs do;
    // false when there is no control to give the focus back to.
    bool RememberFocus(bool active);

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    HWND hwnd_ = nullptr;
    HWND lastFocus_ = nullptr;
};

// Twips to pixels at the screen's resolution.
class Scale {
public:
    Scale();
    int X(int twips) const { return MulDiv(twips, dpiX_, 1440); }
    int Y(int twips) const { return MulDiv(twips, dpiY_, 1440); }

private:
    int dpiX_;
    int dpiY_;
};

// Position and size of a control in twips, relative to its container.
struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

// A plain container without border: its children's notifications go on to
// the window that holds it, and Tab walks into it.
void RegisterContainerClass(HINSTANCE instance);
inline constexpr const char* kContainerClass = "Kestrova.Container";

// Creates a child control with the default GUI font, placed in twips.
HWND CreateChild(HWND parent, const char* className, const char* text, DWORD style, DWORD exStyle, int id,
                 const TwipRect& place, const Scale& scale);

// Places `window` centred on `owner`.
void CentreOn(HWND window, HWND owner);

// Runs the messages of the program, `dialog`'s keys as a dialog's, while
// `open`; a WM_QUIT ends it and is posted again for the program's own loop.
// A message that `takes` (when given) returns true for goes no further.
void RunModalLoop(HWND dialog, bool& open, const std::function<bool(const MSG&)>& takes = {});

// Paints a one-pixel outline of the whole client area in the window-text colour.
void PaintOutline(HWND hwnd, HDC dc);

}  // namespace kestrova::win32

// The main window of the real program as another process sees it: layout,
// styles, field limits and masks, the typed-character filters, the player-limit
// rule, showing and hiding the passwords, and closing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "control_ids.h"
#include "e2e/harness.h"

namespace kestrova::e2e {
namespace {

namespace ids = win32::ids;

// Twips to pixels at the screen's resolution, as the program lays out.
struct Dpi {
    // A null window gives the device context of the whole screen, which has to be released again.
    Dpi() {
        const HDC screen = GetDC(nullptr);
        x = GetDeviceCaps(screen, LOGPIXELSX);
        y = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    // There are 1440 twips to an inch, and MulDiv rounds to the nearest pixel: at 96 dpi 5415
    // twips are 361 pixels, at 120 dpi 451.25 and so 451.
    int X(int twips) const { return MulDiv(twips, x, 1440); }
    int Y(int twips) const { return MulDiv(twips, y, 1440); }
    int x;
    int y;
};

// Rectangles are compared as text so that a failure shows place and size at a glance: {10, 20,
// 110, 50} becomes "10,20 100x30".
std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// Where a control sits in the main window's client area.
RECT PlaceInClient(HWND control, HWND main) {
    RECT place{};
    GetWindowRect(control, &place);
    // A null source window stands for the screen, and the RECT is converted as its two corner
    // points.
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// A control's expected text at start-up and its place. Twips keep the tables independent of the
// screen's resolution.
struct Placed {
    int id;
    const char* text;
    int left, top, width, height;  // twips, relative to the frame's inner container
};

// The frames' containers lie at (120, 240) inside the frames at (120, 120)
// and (2760, 120).
constexpr int kCreateLeft = 240;
// The sums are 2760 + 120 for the left edge here and 120 + 240 for the top below, which both
// frames share.
constexpr int kJoinLeft = 2880;
constexpr int kFieldsTop = 360;

// Unlike Placed, these places count from the main window's client area.
struct Frame {
    int id;
    const char* caption;
    int left, top, width, height;
};

constexpr Frame kFrames[] = {
    {ids::kFrame2, "Create Server", 120, 120, 2535, 1815},
    {ids::kFrame3, "Join Server", 2760, 120, 2535, 1815},
};

// The blanks before the colons are part of the captions and are compared with them.
constexpr Placed kCreateControls[] = {
    {ids::kMap, "Map               :", 0, 0, 1095, 255},     {ids::kMapname, "MapName", 1080, 0, 1215, 315},
    {ids::kLabel2, "Max Players   :", 0, 360, 1095, 255},    {ids::kMaxplayers, "4", 1080, 360, 1215, 285},
    {ids::kLabel1, "Password      :", 0, 720, 1095, 255},    {ids::kPassword, "", 1080, 720, 1215, 285},
    {ids::kCommand1, "Create and Play", 0, 1080, 2295, 375},
};

constexpr Placed kJoinControls[] = {
    {ids::kLabel4, "Server IP       :", 0, 0, 1095, 255},  {ids::kIptoconnect, "", 1080, 0, 1215, 285},
    {ids::kLabel5, "Server Port    :", 0, 360, 1215, 255}, {ids::kIpport, "27015", 1080, 360, 1215, 285},
    {ids::kLabel6, "Password      :", 0, 720, 1095, 255},  {ids::kPasswordjoin, "", 1080, 720, 1215, 285},
    {ids::kCommand6, "Join and Play", 0, 1080, 2295, 375},
};

// googletest builds a new fixture for each test, so every test has its own sandbox and a freshly
// started program, and changed fields do not carry over. app_ is built from sandbox_ and so has to
// stay after it.
class MainWindowTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a window.
    void SetUp() override { ASSERT_NE(app_.WaitForMainWindow(), nullptr); }

    HWND Main() const { return app_.MainWindow(); }
    // Waits for the answer, so it suits questions; both parameters are 0.
    LRESULT Ask(int id, UINT message) const { return SendMessageA(app_.Control(id), message, 0, 0); }
    // Returns before the program has handled the message, so a test calls Sync before it looks at
    // the effect.
    void Post(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        PostMessageA(app_.Control(id), message, wParam, lParam);
    }

    Sandbox sandbox_;
    App app_{sandbox_};
    const Dpi dpi_;
};

TEST_F(MainWindowTest, EveryControlHasItsPlaceSizeAndText) {
    RECT client{};
    GetClientRect(Main(), &client);
    // The client area ends 120 twips beyond the frames: 2760 + 2535 + 120 = 5415 across and 120 +
    // 1815 + 120 = 2055 down.
    EXPECT_EQ(Describe(client), Describe({0, 0, dpi_.X(5415), dpi_.Y(2055)}));

    for (const Frame& frame : kFrames) {
        SCOPED_TRACE(frame.caption);
        const HWND control = app_.Control(frame.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(WindowText(control), frame.caption);
        EXPECT_EQ(Describe(PlaceInClient(control, Main())),
                  Describe({dpi_.X(frame.left), dpi_.Y(frame.top), dpi_.X(frame.left + frame.width),
                            dpi_.Y(frame.top + frame.height)}));
    }
    // Takes arrays of exactly seven, so a control added to one of the tables needs this size
    // changed too.
    const auto check = [&](const Placed(&controls)[7], int containerLeft) {
        // The container's origin, a control's offset and its size are each rounded to pixels
        // before they are added. Rounding the sum instead, as for the frames above, can differ by
        // a pixel at some resolutions.
        const int originX = dpi_.X(containerLeft);
        const int originY = dpi_.Y(kFieldsTop);
        for (const Placed& placed : controls) {
            SCOPED_TRACE(placed.text);
            const HWND control = app_.Control(placed.id);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(WindowText(control), placed.text);
            const int left = originX + dpi_.X(placed.left);
            const int top = originY + dpi_.Y(placed.top);
            EXPECT_EQ(Describe(PlaceInClient(control, Main())),
                      Describe({left, top, left + dpi_.X(placed.width), top + dpi_.Y(placed.height)}));
        }
    };
    check(kCreateControls, kCreateLeft);
    check(kJoinControls, kJoinLeft);
}

// How wide a text is in the default GUI font, which the program's controls use.
class GuiFont {
public:
    GuiFont() : dc_(GetDC(nullptr)), old_(SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT))) {}
    // The former font goes back in before the context is released, as a context should not be
    // given up with another object still selected.
    ~GuiFont() {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    // A copy would release the same context a second time.
    GuiFont(const GuiFont&) = delete;
    GuiFont& operator=(const GuiFont&) = delete;
    LONG Width(const std::string& text) const {
        SIZE size{};
        GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A client rectangle starts at 0, so its right edge is the width.
LONG ClientWidth(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    return client.right;
}

// What a user sees cut where the fonts are wider than the layout allows (as
// under Wine without Windows' fonts): a label or caption, the start of
// "MapName", or the menu bar wrapped onto a second line.
TEST_F(MainWindowTest, EveryTextIsWholeAndTheMenuBarTakesOneLine) {
    const GuiFont font;
    std::vector<std::pair<int, std::string>> texts;
    for (const Frame& frame : kFrames) {
        texts.emplace_back(frame.id, frame.caption);
    }
    // Generic, because the two tables are separate arrays and the frames above are of another
    // type.
    const auto add = [&texts](const auto& controls) {
        for (const Placed& placed : controls) {
            texts.emplace_back(placed.id, placed.text);
        }
    };
    add(kCreateControls);
    add(kJoinControls);
    for (const auto& [id, text] : texts) {
        const HWND control = app_.Control(id);
        const std::string kind = ClassName(control);
        // A button's caption and a frame's keep clear of their edges.
        const LONG margin = kind == "Button" ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
        // Fields are left out, since a text longer than its field scrolls there; labels, buttons
        // and frames can only cut it.
        if (kind == "Static" || kind == "Button") {
            EXPECT_LE(font.Width(text) + margin, ClientWidth(control)) << text;
        }
    }

    // The text of mapname lies in an Edit inside the control, so the questions about scrolling and
    // selection go to that child.
    const HWND mapText = FindWindowExA(app_.Control(ids::kMapname), nullptr, "Edit", nullptr);
    ASSERT_NE(mapText, nullptr);
    // In a single-line field this message gives the index of the first visible character, not of a
    // line.
    EXPECT_EQ(SendMessageA(mapText, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the start of MapName is scrolled away";
    // The low word is the start of the selection and the high word its end: 0 and 7 enclose the
    // seven letters of "MapName".
    const auto selection = static_cast<DWORD>(SendMessageA(mapText, EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 7) << "MapName is selected whole";

    RECT client{};
    GetClientRect(Main(), &client);
    RECT oneLine = client;
    // AdjustWindowRectEx allows for one line of menu and knows nothing of wrapping, so a bar on
    // two lines makes the real window taller than this.
    AdjustWindowRectEx(&oneLine, static_cast<DWORD>(GetWindowLongA(Main(), GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongA(Main(), GWL_EXSTYLE)));
    RECT outer{};
    GetWindowRect(Main(), &outer);
    EXPECT_EQ(outer.bottom - outer.top, oneLine.bottom - oneLine.top) << "the menu bar wraps";
}

TEST_F(MainWindowTest, HasItsTitleAFixedBorderNoMaximiseBoxAndSitsInTheCentre) {
    EXPECT_EQ(WindowText(Main()), "Kestrova");
    const auto style = static_cast<DWORD>(GetWindowLongA(Main(), GWL_STYLE));
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a test
    // for not zero would also accept a plain border.
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);  // not resizable

    RECT outer{};
    GetWindowRect(Main(), &outer);
    // One pixel of tolerance covers the halving of an odd rest: a window 367 wide on a screen of
    // 1024 leaves 657, and half of that is 328.5.
    EXPECT_NEAR(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2, 1);
    EXPECT_NEAR(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2, 1);

    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    // GetFocus would tell of this thread alone; this call reads the focus of the program's thread.
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(Main(), nullptr), &thread));
    // The focus can be on the control itself or on the Edit inside it.
    EXPECT_TRUE(thread.hwndFocus == app_.Control(ids::kMapname) ||
                IsChild(app_.Control(ids::kMapname), thread.hwndFocus))
        << "the focus is not in mapname";
}

TEST_F(MainWindowTest, FieldsHaveTheirLimitsAndThePasswordsAreMasked) {
    // A mask of 0 means that the text is shown as it is.
    const struct {
        int id;
        LRESULT limit;
        LRESULT mask;
    } fields[] = {
        {ids::kMaxplayers, 2, 0}, {ids::kPassword, 20, '*'},     {ids::kIptoconnect, 16, 0},
        {ids::kIpport, 5, 0},     {ids::kPasswordjoin, 20, '*'},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.id);
        EXPECT_EQ(Ask(field.id, EM_GETLIMITTEXT), field.limit);
        EXPECT_EQ(Ask(field.id, EM_GETPASSWORDCHAR), field.mask);
    }
}

TEST_F(MainWindowTest, ScreenshotOfTheMainWindow) {
    // Has the window painted whole first, so that the picture does not show a half-drawn state.
    app_.Repaint(Main());
    const std::string path = TestFolder() + "\\screenshots\\main.bmp";
    ASSERT_TRUE(SaveWindowPicture(Main(), path)) << path;
    EXPECT_TRUE(PictureHasContent(ReadFileBytes(path).value_or("")));
}

// The ASSERT macros leave this function but not the test that called it; the failure is still
// recorded.
void PutOnClipboard(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // CF_TEXT ends at a null, hence the one byte more, and the clipboard wants movable memory,
    // which has to be locked to be written.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    ASSERT_NE(memory, nullptr);
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);  // the clipboard owns it now
    CloseClipboard();
}

// One typed character into a field that holds "1": kept or lost.
struct Typed {
    int id;
    char c;
    bool kept;
};

TEST_F(MainWindowTest, PortAndAddressFieldsKeepOnlyTheirCharacters) {
    // Backspace would delete the "1", Ctrl+V would paste the "5".
    constexpr char kBackspace = 8, kCtrlV = 22;
    PutOnClipboard("5");
    // The slash passes in both fields. In ASCII it is 47, between the full stop at 46, which only
    // the address keeps, and the digits from 48 to 57.
    const Typed cases[] = {
        {ids::kIpport, '0', true},
        {ids::kIpport, '9', true},
        {ids::kIpport, '/', true},
        {ids::kIpport, '.', false},
        {ids::kIpport, 'a', false},
        {ids::kIpport, ' ', false},
        {ids::kIpport, '-', false},
        {ids::kIpport, kBackspace, false},
        {ids::kIpport, kCtrlV, false},
        {ids::kIptoconnect, '.', true},
        {ids::kIptoconnect, '/', true},
        {ids::kIptoconnect, '7', true},
        {ids::kIptoconnect, 'Z', false},
        {ids::kIptoconnect, ' ', false},
        {ids::kIptoconnect, '-', false},
        {ids::kIptoconnect, ':', false},
        {ids::kIptoconnect, kBackspace, false},
        {ids::kIptoconnect, kCtrlV, false},
    };
    for (const Typed& typed : cases) {
        // The code is printed as a number, because backspace and Ctrl+V have no readable
        // character.
        SCOPED_TRACE(std::string("field ") + std::to_string(typed.id) + " code " + std::to_string(typed.c));
        app_.SetText(typed.id, "1");
        // Type puts the caret at the end first, so a kept '0' gives "10" and a lost character
        // leaves "1".
        app_.Type(typed.id, std::string(1, typed.c));
        EXPECT_EQ(app_.Text(typed.id), typed.kept ? "1" + std::string(1, typed.c) : "1");
    }
}

TEST_F(MainWindowTest, DeleteStillRemovesACharacter) {
    app_.SetText(ids::kIpport, "123");
    // With the caret in front, Delete takes the "1" and leaves "23". The key arrives as WM_KEYDOWN
    // and produces no WM_CHAR, so a filter on typed characters does not see it.
    Post(ids::kIpport, EM_SETSEL, 0, 0);
    Post(ids::kIpport, WM_KEYDOWN, VK_DELETE, 1);
    Post(ids::kIpport, WM_KEYUP, VK_DELETE, static_cast<LPARAM>(0xC0000001));
    app_.Sync();
    EXPECT_EQ(app_.Text(ids::kIpport), "23");
}

TEST_F(MainWindowTest, PastedTextIsNotFiltered) {
    // Both texts fit their fields, 4 characters of 5 and 8 of 16, so the length limit does not cut
    // them, and both hold characters that typing would lose.
    for (const auto& [id, text] : {std::pair{ids::kIpport, std::string("a -b")}, {ids::kIptoconnect, "host-1 x"}}) {
        SCOPED_TRACE(text);
        PutOnClipboard(text);
        app_.SetText(id, "");
        Post(id, WM_PASTE);
        app_.Sync();
        EXPECT_EQ(app_.Text(id), text);
    }
}

TEST_F(MainWindowTest, PlayerLimitKeepsOnlyWholeNumbersOfZeroOrMore) {
    // Typed into the empty field, one key after the other.
    const struct {
        const char* typed;
        const char* left;
    } typedCases[] = {{"-", ""}, {".", ""}, {" ", ""}, {"x", ""}, {"32", "32"}, {"0", "0"}, {"99", "99"}};
    for (const auto& typed : typedCases) {
        SCOPED_TRACE(std::string("typed ") + typed.typed);
        // Emptied for each case, since a character that is refused alone can be accepted next to a
        // digit.
        app_.SetText(ids::kMaxplayers, "");
        app_.Type(ids::kMaxplayers, typed.typed);
        EXPECT_EQ(app_.Text(ids::kMaxplayers), typed.left);
    }
    // Set as a whole, as a loaded preset or a paste does.
    const struct {
        const char* set;
        const char* left;
    } setCases[] = {{"x", ""}, {"-5", ""}, {"-0", "-0"}, {".5", ".5"}, {"5.", "5."}, {"32", "32"}};
    // The value decides, not the spelling: "-0" is zero and stays, ".5" and "5." are accepted as
    // numbers, while "-5" and "x" empty the field.
    for (const auto& set : setCases) {
        SCOPED_TRACE(std::string("set ") + set.set);
        app_.SetText(ids::kMaxplayers, set.set);
        app_.Sync();
        EXPECT_EQ(app_.Text(ids::kMaxplayers), set.left);
    }
    // A decimal point typed before a digit stays.
    app_.SetText(ids::kMaxplayers, "5");
    // With the caret in front the text goes straight from "5" to ".5" and is never a lone ".",
    // which the field would not keep.
    Post(ids::kMaxplayers, EM_SETSEL, 0, 0);
    Post(ids::kMaxplayers, WM_CHAR, '.', 1);
    app_.Sync();
    EXPECT_EQ(app_.Text(ids::kMaxplayers), ".5");
}

// Keys as the keyboard sends them (PressKey): through the input queue, the
// program's message loop and its dialog-key handling. Text goes in as Unicode
// packets.
void TypeOnKeyboard(const std::string& text) {
    // For a Unicode packet wVk stays 0 and the character travels in wScan. The cast by way of
    // unsigned char keeps a character above 127 from being widened as a negative number.
    for (const char c : text) {
        INPUT input[2]{};
        for (INPUT& event : input) {
            event.type = INPUT_KEYBOARD;
            event.ki.wScan = static_cast<WORD>(static_cast<unsigned char>(c));
            event.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        // Adds to the Unicode flag instead of replacing it, or the release would not match its
        // press.
        input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(2, input, sizeof(INPUT));
    }
}

TEST_F(MainWindowTest, KeyboardTypingReachesTheJoinFieldsByTabAndIsFiltered) {
    // SendInput goes to whatever window has the focus, so the main window has to be in front
    // before the first key.
    SetForegroundWindow(Main());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Main(); }));
    for (int i = 0; i < 4; ++i) {  // mapname, maxplayers, password, Command1, then iptoconnect
        PressKey(VK_TAB);
    }
    // Input is handled after posted messages, so the waits look for the last
    // character that passes.
    TypeOnKeyboard("1a2 7-.");
    // Of "1a2 7-." the field keeps "127."; the backspace is filtered out too, and the "3" makes it
    // "127.3". Had the backspace worked, the result would be "1273".
    PressKey(VK_BACK);
    TypeOnKeyboard("3");
    ASSERT_TRUE(WaitUntil([&] { return app_.Text(ids::kIptoconnect).ends_with("3"); })) << app_.Text(ids::kIptoconnect);
    EXPECT_EQ(app_.Text(ids::kIptoconnect), "127.3");

    PressKey(VK_TAB);  // selects the whole port text, which typing replaces
    TypeOnKeyboard("8/x9");
    // The "9" comes last and passes, so once it is there the "x" before it has been handled as
    // well.
    ASSERT_TRUE(WaitUntil([&] { return app_.Text(ids::kIpport).ends_with("9"); })) << app_.Text(ids::kIpport);
    EXPECT_EQ(app_.Text(ids::kIpport), "8/9");
}

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

TEST_F(MainWindowTest, RightButtonReleaseOnLabel1ShowsAndHidesThePassword) {
    app_.SetText(ids::kPassword, "se cret");
    Post(ids::kLabel1, WM_RBUTTONDOWN, MK_RBUTTON, Point(5, 5));
    app_.Sync();
    // Sync has let the press through by now, so a mask still in place means that the press did
    // nothing.
    EXPECT_EQ(Ask(ids::kPassword, EM_GETPASSWORDCHAR), '*') << "Label1 flips on the release, not the press";
    Post(ids::kLabel1, WM_RBUTTONUP, 0, Point(5, 5));
    app_.Sync();
    EXPECT_EQ(Ask(ids::kPassword, EM_GETPASSWORDCHAR), 0);
    EXPECT_EQ(app_.Text(ids::kPassword), "se cret");

    // The second click puts the mask back, so the label switches to and fro and does not just show
    // the password.
    Post(ids::kLabel1, WM_RBUTTONDOWN, MK_RBUTTON, Point(5, 5));
    Post(ids::kLabel1, WM_RBUTTONUP, 0, Point(5, 5));
    app_.Sync();
    EXPECT_EQ(Ask(ids::kPassword, EM_GETPASSWORDCHAR), '*');
    EXPECT_EQ(Ask(ids::kPasswordjoin, EM_GETPASSWORDCHAR), '*') << "the other password is not touched";
}

TEST_F(MainWindowTest, RightButtonPressOnLabel6ShowsAndHidesTheJoinPassword) {
    Post(ids::kLabel6, WM_RBUTTONDOWN, MK_RBUTTON, Point(5, 5));
    app_.Sync();
    EXPECT_EQ(Ask(ids::kPasswordjoin, EM_GETPASSWORDCHAR), 0) << "Label6 flips on the press";
    // The release must not switch back what the press has switched.
    Post(ids::kLabel6, WM_RBUTTONUP, 0, Point(5, 5));
    app_.Sync();
    EXPECT_EQ(Ask(ids::kPasswordjoin, EM_GETPASSWORDCHAR), 0);

    Post(ids::kLabel6, WM_RBUTTONDOWN, MK_RBUTTON, Point(5, 5));
    app_.Sync();
    EXPECT_EQ(Ask(ids::kPasswordjoin, EM_GETPASSWORDCHAR), '*');
    EXPECT_EQ(Ask(ids::kPassword, EM_GETPASSWORDCHAR), '*') << "the other password is not touched";
}

// A right click of the real mouse in the middle of a control: the click has
// to find the label by hit-testing, as a user's does.
void RightClickAt(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    // SetCursorPos takes screen coordinates, which is what GetWindowRect gives.
    SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    INPUT input[2]{};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    // One call for both events keeps other input from coming between press and release.
    SendInput(2, input, sizeof(INPUT));
}

TEST_F(MainWindowTest, TheRealMouseFindsBothPasswordLabels) {
    for (const auto& [label, field] : {std::pair{ids::kLabel1, ids::kPassword}, {ids::kLabel6, ids::kPasswordjoin}}) {
        SCOPED_TRACE(label);
        RightClickAt(app_.Control(label));
        // Waits instead of calling Sync, because mouse input is taken after posted messages and
        // Sync could return before the click. One full click switches once, whether the label acts
        // on the press or on the release.
        EXPECT_TRUE(WaitUntil([&] { return Ask(field, EM_GETPASSWORDCHAR) == 0; }));
        RightClickAt(app_.Control(label));
        EXPECT_TRUE(WaitUntil([&] { return Ask(field, EM_GETPASSWORDCHAR) == '*'; }));
    }
}

TEST_F(MainWindowTest, LeftClicksOnThePasswordLabelsDoNothing) {
    for (const int label : {ids::kLabel1, ids::kLabel6}) {
        Post(label, WM_LBUTTONDOWN, MK_LBUTTON, Point(5, 5));
        Post(label, WM_LBUTTONUP, 0, Point(5, 5));
    }
    // One Sync is enough for both labels, as posted messages are handled in order.
    app_.Sync();
    EXPECT_EQ(Ask(ids::kPassword, EM_GETPASSWORDCHAR), '*');
    EXPECT_EQ(Ask(ids::kPasswordjoin, EM_GETPASSWORDCHAR), '*');
}

TEST_F(MainWindowTest, ClosingByTheSystemMenuEndsTheProgram) {
    PostMessageA(Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    // A program still running at the end of the wait gives an empty optional, which differs from
    // exit code 0 and so fails too.
    EXPECT_EQ(app_.WaitForExit(), 0u);
    EXPECT_FALSE(app_.HasVisibleWindow());
}

}  // namespace
}  // namespace kestrova::e2e

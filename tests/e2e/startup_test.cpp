// Start-up, About and shut-down of the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "control_ids.h"
#include "e2e/harness.h"
#include "support/list_box_order.h"

namespace kestrova::e2e {
namespace {

namespace ids = win32::ids;

// The folder picker: a dialog with a folder tree.
HWND WaitForFolderPicker(App& app) {
    // Stays null when the wait gives up, so callers check the handle and not the result of
    // WaitUntil.
    HWND picker = nullptr;
    WaitUntil([&] {
        for (HWND window : app.TopLevelWindows()) {
            // Message boxes share the dialog class "#32770", so it is the tree that tells the
            // picker from them. FindWindowExA looks at direct children only; a tree nested deeper
            // would not match.
            if (IsWindowVisible(window) && ClassName(window) == "#32770" &&
                FindWindowExA(window, nullptr, "SysTreeView32", nullptr) != nullptr) {
                picker = window;
                return true;
            }
        }
        return false;
    });
    return picker;
}

TEST(Startup, ValidInstallShowsTheWindowWithTheMapsInCatalogueOrder) {
    Sandbox sandbox;
    // Added out of order, in mixed case and with the extension in both cases: "c.BSP" must come
    // out as "c", after "A" and "b". The list drops the extension, ignores case when sorting and
    // keeps the case of each name.
    for (const char* map : {"c.BSP", "b.bsp", "A.bsp", "de_dust.bsp"}) {
        sandbox.AddMap(map);
    }
    App app(sandbox);

    ASSERT_NE(app.WaitForMainWindow(), nullptr);
    EXPECT_EQ(app.ListItems(app.Control(ids::kMapname)), (std::vector<std::string>{"A", "b", "c", "de_dust"}));
    EXPECT_EQ(app.Text(ids::kMapname), "MapName");
    EXPECT_EQ(app.Text(ids::kMaxplayers), "4");
    EXPECT_EQ(app.Text(ids::kIpport), "27015");
    EXPECT_EQ(app.Text(ids::kFrame2), "Create Server");
    EXPECT_EQ(app.Text(ids::kFrame3), "Join Server");
    EXPECT_FALSE(ReadFileBytes(sandbox.ProgramFile("GetServer.ini")).has_value());  // nothing written at start-up

    // Posted, not sent, so the test does not wait inside the program's handler; the exit code is
    // then collected by WaitForExit.
    PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.WaitForExit(), 0u);
}

TEST(Startup, MapsAreListedInTheOrderOfASortedListBox) {
    Sandbox sandbox;
    // The names differ by hyphen, apostrophe, underscore, digit, case and accent, where sorting
    // rules disagree. "\xC9" stands apart from "cole" because a hex escape takes every hex digit
    // that follows, and "c" is one.
    const std::vector<std::string> maps = {"fy_pool-day2",
                                           "it's",
                                           "cs2_assault",
                                           "\xE9t\xE9",
                                           "aim_ak-colt",
                                           "Zeta",
                                           "\xC9"
                                           "cole",
                                           "fy_pool_day",
                                           "its",
                                           "aim_ak47",
                                           "cs_assault",
                                           "eta",
                                           "ecole"};
    for (const std::string& map : maps) {
        sandbox.AddMap(map + ".bsp");
    }
    // Hyphen and apostrophe hardly count: "aim_ak47" precedes "aim_ak-colt" because 4 sorts before
    // c, and "its" precedes "it's". Accented names stand beside their plain forms. A comparison by
    // bytes would instead put "Zeta" first and the accented names last.
    const std::vector<std::string> expected = {"aim_ak47",
                                               "aim_ak-colt",
                                               "cs_assault",
                                               "cs2_assault",
                                               "ecole",
                                               "\xC9"
                                               "cole",
                                               "eta",
                                               "\xE9t\xE9",
                                               "fy_pool_day",
                                               "fy_pool-day2",
                                               "its",
                                               "it's",
                                               "Zeta"};
    // The helper is held to the written-out order before the program starts, so a failure here
    // lies with the helper or the platform's sorting, not with the program's list.
    ASSERT_EQ(testing_support::ListBoxOrder(maps), expected);
    App app(sandbox);

    ASSERT_NE(app.WaitForMainWindow(), nullptr);
    EXPECT_EQ(app.ListItems(app.Control(ids::kMapname)), expected);
}

TEST(Startup, MissingKeyEndsTheProgramBeforeTheWindowIsShown) {
    Sandbox sandbox;
    // The sandbox alone makes a valid install, as the first test shows. The key therefore goes
    // after the sandbox is built and before App starts the program.
    DeleteInstallKey();
    App app(sandbox);

    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "Half Life Not Installed");
    EXPECT_EQ(box->title, "Kestrova");
    EXPECT_FALSE(box->hasIcon);
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    // Checked while the box is still open, with a short limit because the wait is expected to run
    // out.
    EXPECT_EQ(app.WaitForMainWindow(300), nullptr);

    app.Press(*box, "OK");
    // Only the fact that the program ends is checked here, not its exit code.
    EXPECT_TRUE(app.WaitForExit().has_value());
    EXPECT_FALSE(InstallPathData().has_value());  // reading never creates the key
}

TEST(Startup, AbsentValueStoresTheDefaultThenAsksForTheFolder) {
    Sandbox sandbox;
    // A key without the value is a different case from no key at all: it leads to the picker, not
    // to the "Not Installed" box.
    CreateInstallKeyWithoutValue();
    App app(sandbox);

    HWND picker = WaitForFolderPicker(app);
    ASSERT_NE(picker, nullptr);
    // The data is compared with its terminator: C, colon, backslash and NUL make 4 bytes. Without
    // the explicit length the string would stop at the NUL and hold 3.
    EXPECT_EQ(InstallPathData(), std::string("C:\\\0", 4));
    EXPECT_EQ(app.WaitForMainWindow(300), nullptr);

    // The same command a click on Cancel produces, posted so that the test goes on at once.
    PostMessageA(picker, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(app.WaitForExit().has_value());
    EXPECT_EQ(InstallPathData(), std::string("C:\\\0", 4));  // a cancelled picker writes nothing
}

TEST(Startup, FolderWithoutTheGameIsRefusedAndThePickerOpensAgain) {
    Sandbox sandbox;
    // Nothing in this test creates that folder, so the value is present but leads to no game.
    SetInstallPath(sandbox.Root() + "\\Nowhere");
    App app(sandbox);

    HWND picker = WaitForFolderPicker(app);
    ASSERT_NE(picker, nullptr);
    // Accept whatever the picker offers first: no folder there holds hl.exe.
    PostMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "Invalid Path!");
    EXPECT_EQ(box->title, "Error");
    EXPECT_TRUE(box->hasIcon);
    app.Press(*box, "OK");

    // The box has to be answered first. The picker that follows is a new dialog, so its handle is
    // looked up again.
    picker = WaitForFolderPicker(app);
    ASSERT_NE(picker, nullptr);
    PostMessageA(picker, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(app.WaitForExit().has_value());
    // The refused folder was not stored either: the value is still the one set at the start,
    // terminator included.
    EXPECT_EQ(InstallPathData(), sandbox.Root() + "\\Nowhere" + std::string(1, '\0'));
}

// A text as Steam writes it into a .vdf file: backslashes doubled.
std::string VdfEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        // "C:\Steam" becomes "C:\\Steam"; a single backslash would be read as the start of an
        // escape. Other bytes, UTF-8 ones included, pass unchanged.
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return escaped;
}

// A Steam folder in the sandbox whose libraryfolders.vdf lists, after
// Steam's own folder, the library `utf8Name` in the sandbox's root as the one
// that holds Half-Life, the file padded with `padding` blanks. Its path for
// SteamPath, with "/" as Steam writes it.
std::string MakeSteamFolder(const Sandbox& sandbox, const std::string& utf8Name, std::size_t padding = 0) {
    const std::string steam = sandbox.Root() + "\\Steam";
    // Creates steamapps, which the file below needs, and leaves common empty, so Steam's own
    // folder offers no game.
    MakeFolders(steam + "\\steamapps\\common");
    // Entry "0" is Steam's folder without any apps; entry "1" is the library, whose "apps" block
    // names Half-Life by its Steam id, 70. The blanks follow the last brace, so they change the
    // size of the file but not its meaning.
    WriteFileBytes(steam + "\\steamapps\\libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + VdfEscaped(steam) +
                       "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + VdfEscaped(sandbox.Root() + "\\" + utf8Name) +
                       "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"70\"\t\t\"0\"\n\t\t}\n\t}\n}\n" + std::string(padding, ' '));
    std::string steamPath = steam;
    // Only the returned copy gets "/"; the paths inside the file keep their backslashes.
    std::replace(steamPath.begin(), steamPath.end(), '\\', '/');
    return steamPath;
}

TEST(Startup, PickerOpensOnSteamsHalfLifeSoThatOkStoresAndUsesIt) {
    // Steam's own folder holds no game; the second library it lists does. Its
    // name, "Jeux Vid\xE9o" in code page 1252, Steam writes in UTF-8.
    const std::string library = "Jeux Vid\xE9o";
    Sandbox sandbox(library + "\\steamapps\\common\\Half-Life");
    sandbox.AddMap("de_dust.bsp");
    CreateInstallKeyWithoutValue();
    // The e acute is the two bytes C3 A9 here and the single byte E9 in the folder's name, so the
    // library is found only if the program converts the text. The registration is a named local
    // declared before the App, so it outlives it.
    const SteamRegistration registration(MakeSteamFolder(sandbox, "Jeux Vid\xC3\xA9o"));
    App app(sandbox);

    HWND picker = WaitForFolderPicker(app);
    ASSERT_NE(picker, nullptr);
    const HWND tree = FindWindowExA(picker, nullptr, "SysTreeView32", nullptr);
    const std::string rootName = sandbox.Root().substr(sandbox.Root().rfind('\\') + 1);
    // Only the end of the selected path is compared, since what lies above the sandbox's root
    // depends on the machine.
    const std::vector<std::string> tail{rootName, library, "steamapps", "common", "Half-Life"};
    const auto items = app.SelectedTreeItems(tree);  // selected as the picker opened
    // Must stop the test on a short list: stepping back five items from its end would otherwise
    // leave the vector.
    ASSERT_GE(items.size(), tail.size()) << testing::PrintToString(items);
    EXPECT_EQ(std::vector<std::string>(items.end() - static_cast<std::ptrdiff_t>(tail.size()), items.end()), tail)
        << testing::PrintToString(items);

    PostMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // confirmed at once
    ASSERT_NE(app.WaitForMainWindow(), nullptr);
    EXPECT_EQ(InstallPathData(), sandbox.GameFolder() + std::string(1, '\0'));
    EXPECT_EQ(app.ListItems(app.Control(ids::kMapname)), std::vector<std::string>{"de_dust"});
    app.SetText(ids::kMapname, "de_dust");
    app.Click(ids::kCommand1);
    // The start of the game shows up some time after the click, and front() below needs at least
    // one entry.
    ASSERT_TRUE(WaitUntil([&] { return !sandbox.GameStarts().empty(); }));
    // rfind with position 0 tests for a prefix. The blank after hl.exe makes sure that the
    // program's name ends there and arguments follow.
    EXPECT_EQ(sandbox.GameStarts().front().rfind(sandbox.GameFolder() + "\\hl.exe ", 0), 0u)
        << sandbox.GameStarts().front();

    PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.WaitForExit().has_value());
}

TEST(Startup, ALibraryFileOverOneMebibyteIsNotReadAndThePickerOpensAsWithoutSteam) {
    Sandbox sandbox("SteamLibrary\\steamapps\\common\\Half-Life");
    CreateInstallKeyWithoutValue();
    // 1 << 20 is 1,048,576 blanks, and the text comes on top, so the file is over the limit
    // however short the paths are. It is otherwise well formed and names a library that really
    // holds the game, so only its size can keep the picker from opening there.
    const SteamRegistration registration(MakeSteamFolder(sandbox, "SteamLibrary", std::size_t{1} << 20));
    App app(sandbox);

    HWND picker = WaitForFolderPicker(app);
    ASSERT_NE(picker, nullptr);
    const auto items = app.SelectedTreeItems(FindWindowExA(picker, nullptr, "SysTreeView32", nullptr));
    EXPECT_EQ(std::find(items.begin(), items.end(), "SteamLibrary"), items.end()) << testing::PrintToString(items);

    PostMessageA(picker, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(app.WaitForExit().has_value());
}

TEST(Startup, AboutShowsFourLinesWithTheInformationIcon) {
    Sandbox sandbox;
    App app(sandbox);
    ASSERT_NE(app.WaitForMainWindow(), nullptr);

    app.Command(ids::kAboutbox);
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "About");
    EXPECT_TRUE(box->hasIcon);
    // Compared in full, with CR LF between the lines and none after the last.
    EXPECT_EQ(box->text,
              "Kestrova By Mirrowen\r\n"
              "Report any Bugs/Suggestions To bugs@kestrova.example\r\n"
              "Beta 1 GUI Type 3\r\n"
              "Updated on 2/25/03");
    app.Press(*box, "OK");

    PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.WaitForExit().has_value());
}

}  // namespace
}  // namespace kestrova::e2e

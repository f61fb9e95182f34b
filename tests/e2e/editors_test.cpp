// The map-cycle editor window and the screen-name editor of the real program,
// with the files they read and write.
#include <gtest/gtest.h>

#include <initializer_list>

#include "control_ids.h"
#include "e2e/harness.h"

namespace kestrova::e2e {
namespace {

namespace ids = win32::ids;
using Strings = std::vector<std::string>;

// OpenEditor finds the window by this title.
constexpr const char* kEditorCaption = "Edit Mapcycle...";

// A test writes the game files it needs, calls Start, and then OpenEditor, which sets the handle
// that List, Cycle, Selected, Select, Click, DoubleClick and WaitHidden work on. In the editor,
// kEditList1 holds the maps and kEditList2 the cycle. Command1 inserts a map, Command2 removes an
// entry, Command3 clears the cycle, Command4 writes it and closes, Command5 cancels and Command6
// fills it with the maps.
class Editors : public ::testing::Test {
protected:
    // The default names are out of order and their endings differ in case, so that the order and
    // the bare names in the list have to come from the program.
    explicit Editors(std::initializer_list<const char*> maps = {"c.BSP", "b.bsp", "A.bsp"}) {
        for (const char* map : maps) {
            sandbox.AddMap(map);
        }
    }

    // The program starts here rather than in the constructor, so that a test can write its files
    // first. The checks in functions that return a value are EXPECT ones, as ASSERT needs a void
    // function.
    App& Start() {
        app.emplace(sandbox);
        EXPECT_NE(app->WaitForMainWindow(), nullptr);
        return *app;
    }

    // Opens the editor from the menu and waits for its window.
    HWND OpenEditor() {
        app->Command(ids::kMapcycle);
        editor = app->WaitForWindow(kEditorCaption);
        EXPECT_NE(editor, nullptr);
        app->Sync();
        return editor;
    }

    HWND List(int id) const { return app->ControlOf(editor, id); }
    Strings Cycle() const { return app->ListItems(List(ids::kEditList2)); }
    // Gives -1 (LB_ERR) when nothing is selected.
    int Selected(int id) const { return static_cast<int>(SendMessageA(List(id), LB_GETCURSEL, 0, 0)); }
    // Moves the selection without the LBN_SELCHANGE notification that a user's click would cause.
    void Select(int id, int index) { SendMessageA(List(id), LB_SETCURSEL, static_cast<WPARAM>(index), 0); }
    void Click(int id) {
        app->ClickIn(editor, id);
        app->Sync();
    }
    void DoubleClick(int id, int index) {
        app->DoubleClickItem(List(id), index);
        app->Sync();
    }
    // IsWindowVisible is false for a destroyed window as well, so this tells that the editor is
    // gone from view, not that its window still exists.
    bool WaitHidden() const {
        return WaitUntil([&] { return !IsWindowVisible(editor); });
    }

    std::string MapCycle() const { return sandbox.GameFile("cstrike\\mapcycle.txt"); }
    std::string Config() const { return sandbox.GameFile("cstrike\\config.cfg"); }

    // Declared before app, so that it is destroyed after the program that was started on it.
    Sandbox sandbox;
    std::optional<App> app;
    HWND editor = nullptr;
};

TEST_F(Editors, MapCycleOpensWithTheMapsAndTheFileAndOkWritesTheSameBytesBack) {
    // An empty line, a lone LF inside a line and a last line without its line end.
    WriteFileBytes(MapCycle(), "de_dust\r\n\r\ncs_office\nx\rlast");
    Start();
    OpenEditor();
    // The files were made as c, b, A; the ending is dropped whether it is written BSP or bsp.
    EXPECT_EQ(app->ListItems(List(ids::kEditList1)), (Strings{"A", "b", "c"}));
    // CR LF and a lone CR both end a line, while a lone LF is part of its entry.
    EXPECT_EQ(Cycle(), (Strings{"de_dust", "", "cs_office\nx", "last"}));
    EXPECT_EQ(Selected(ids::kEditList1), -1);
    EXPECT_EQ(Selected(ids::kEditList2), -1);

    Click(ids::kEditCommand4);
    EXPECT_TRUE(WaitHidden());
    // The lines are the same, but each now ends in CR LF: the lone CR has become one and the last
    // line has gained one.
    EXPECT_EQ(ReadFileBytes(MapCycle()), "de_dust\r\n\r\ncs_office\nx\r\nlast\r\n");
}

// The README's picture: the editor with the demo game's maps.
class EditorPicture : public Editors {
protected:
    EditorPicture() : Editors({"cs_italy.bsp", "cs_office.bsp", "de_aztec.bsp", "de_dust.bsp", "de_dust2.bsp"}) {}
};

TEST_F(EditorPicture, ScreenshotOfTheMapCycleEditor) {
    WriteFileBytes(MapCycle(), "de_dust\r\ncs_office\r\n");
    Start();
    OpenEditor();
    // Painted anew first, so that the picture shows the lists as they are filled.
    app->Repaint(editor);
    const std::string path = TestFolder() + "\\screenshots\\mapedit.bmp";
    // Must hold before the next line reads the file back.
    ASSERT_TRUE(SaveWindowPicture(editor, path)) << path;
    EXPECT_TRUE(PictureHasContent(ReadFileBytes(path).value_or("")));
}

TEST_F(Editors, ButtonsAndDoubleClicksMoveMapsAndAnEmptyListIsWrittenAsOneLineEnd) {
    WriteFileBytes(MapCycle(), "one\r\ntwo\r\n");
    Start();
    OpenEditor();
    Select(ids::kEditList1, 0);
    Click(ids::kEditCommand1);  // no selection in the cycle: to the top, nothing selected
    EXPECT_EQ(Cycle(), (Strings{"A", "one", "two"}));
    EXPECT_EQ(Selected(ids::kEditList2), -1);

    Select(ids::kEditList2, 1);
    DoubleClick(ids::kEditList1, 2);  // just below the selected entry, which stays selected
    EXPECT_EQ(Cycle(), (Strings{"A", "one", "c", "two"}));
    EXPECT_EQ(Selected(ids::kEditList2), 1);

    DoubleClick(ids::kEditList2, 0);  // selects "A" and removes it; its follower is selected
    EXPECT_EQ(Cycle(), (Strings{"one", "c", "two"}));
    EXPECT_EQ(Selected(ids::kEditList2), 0);
    Select(ids::kEditList2, 2);
    Click(ids::kEditCommand2);  // the last entry: the new last one is selected
    EXPECT_EQ(Cycle(), (Strings{"one", "c"}));
    EXPECT_EQ(Selected(ids::kEditList2), 1);

    Click(ids::kEditCommand6);
    // The maps replace what the cycle held: "one" is gone and "c" is there once.
    EXPECT_EQ(Cycle(), (Strings{"A", "b", "c"}));
    Click(ids::kEditCommand3);
    EXPECT_EQ(Cycle(), Strings{});
    Click(ids::kEditCommand4);
    EXPECT_TRUE(WaitHidden());
    EXPECT_EQ(ReadFileBytes(MapCycle()), "\r\n");
}

TEST_F(Editors, CancelWritesNothingAndTheNextOpeningShowsTheFileAgain) {
    WriteFileBytes(MapCycle(), "one\r\ntwo");
    Start();
    OpenEditor();
    // Clearing and filling leaves a list unlike the file, so that a write on Cancel would show.
    Click(ids::kEditCommand3);
    Click(ids::kEditCommand6);
    Click(ids::kEditCommand5);
    EXPECT_TRUE(WaitHidden());
    app->Sync();
    // The missing last line end matters: even a write of the unchanged entries would have added CR
    // LF.
    EXPECT_EQ(ReadFileBytes(MapCycle()), "one\r\ntwo");

    // The entries A, b and c from before the Cancel must not come back.
    OpenEditor();
    EXPECT_EQ(Cycle(), (Strings{"one", "two"}));
}

TEST_F(Editors, TheMainWindowStaysUsableWhileTheEditorIsOpen) {
    Start();
    OpenEditor();
    // The command goes to the main window, which would not answer it if the editor were modal.
    app->Command(ids::kAboutbox);
    const auto about = app->WaitForMessageBox();
    ASSERT_TRUE(about.has_value());
    EXPECT_EQ(about->title, "About");
    app->Press(*about, "OK");
    EXPECT_TRUE(IsWindowVisible(editor));
}

TEST_F(Editors, ClosingTheMainWindowEndsTheProgramWhetherTheEditorIsShownOrHidden) {
    // 0 leaves the editor shown; the other two hide it, one by writing and one by cancelling.
    for (const int hiddenBy : {0, ids::kEditCommand4, ids::kEditCommand5}) {
        Start();
        OpenEditor();
        if (hiddenBy != 0) {
            Click(hiddenBy);
            EXPECT_TRUE(WaitHidden());
        }
        // Posted, not sent, so the test does not block inside the closing program; WaitForExit
        // does the waiting.
        PostMessageA(app->MainWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(app->WaitForExit(), 0u) << "hidden by " << hiddenBy;
        // Each round runs a new process, and OpenEditor replaces the handle left over from the
        // last one.
        app.reset();
    }
}

TEST_F(Editors, SaveIntoAMissingCstrikeFolderIsReportedAndTheEditedListKept) {
    Start();
    OpenEditor();
    Click(ids::kEditCommand6);
    const std::string cstrike = sandbox.GameFile("cstrike");
    // Renamed rather than deleted, so that the folder can be put back below.
    ASSERT_TRUE(MoveFileA(cstrike.c_str(), (cstrike + "-away").c_str()));

    // Not the fixture's Click, which would Sync before the message box is acknowledged.
    app->ClickIn(editor, ids::kEditCommand4);
    app->Acknowledge("Could not write " + MapCycle() + ". The file was left as it was.");
    EXPECT_TRUE(IsWindowVisible(editor));
    EXPECT_EQ(Cycle(), (Strings{"A", "b", "c"}));

    ASSERT_TRUE(MoveFileA((cstrike + "-away").c_str(), cstrike.c_str()));
    // The second try writes the kept list without any new edit, so the failed one has lost
    // nothing.
    Click(ids::kEditCommand4);
    EXPECT_TRUE(WaitHidden());
    EXPECT_EQ(ReadFileBytes(MapCycle()), "A\r\nb\r\nc\r\n");
}

TEST_F(Editors, ScreenNameReplacesTheFirstNameLineInPlaceWithEveryLineEndingInCrLf) {
    // Two name lines, a lone CR, a lone LF and a last line without its line end.
    WriteFileBytes(Config(), "bind x \"y\"\r\nname \"First\"\nunbind z\rname \"Second\"");
    Start();
    app->Command(ids::kScreenname);
    const auto box = app->WaitForInputBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "Edit Screen Name");
    EXPECT_EQ(box->prompt, "Enter Your New Screen Name :");
    EXPECT_EQ(box->text, "Second");  // the last name line gives the name
    app->Answer(*box, "Rookie");
    app->Sync();
    // Here a lone LF ends a line too, unlike in the map cycle. The file is four lines; the first
    // name line is replaced although the box proposed the name of the last.
    EXPECT_EQ(ReadFileBytes(Config()), "bind x \"y\"\r\nname \"Rookie\"\r\nunbind z\r\nname \"Second\"\r\n");
}

TEST_F(Editors, ScreenNameCancelWritesNothing) {
    WriteFileBytes(Config(), "name \"Player\"\n");
    Start();
    app->Command(ids::kScreenname);
    const auto box = app->WaitForInputBox();
    ASSERT_TRUE(box.has_value());
    app->Cancel(*box);
    app->Sync();
    // The lone LF would have become CR LF in any rewrite, so equal bytes show that nothing was
    // written.
    EXPECT_EQ(ReadFileBytes(Config()), "name \"Player\"\n");
}

TEST_F(Editors, ScreenNameWithoutAConfigFileSaysSo) {
    Start();
    app->Command(ids::kScreenname);
    const auto box = app->WaitForMessageBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "The file " + Config() + " was not found.");
    EXPECT_EQ(box->title, "Kestrova");
    app->Press(*box, "OK");
    app->Sync();
    // A timeout of 0 looks once without waiting; the Sync before it has given a box the time to
    // appear.
    EXPECT_FALSE(app->WaitForInputBox(0).has_value());
    EXPECT_FALSE(ReadFileBytes(Config()).has_value());
}

}  // namespace
}  // namespace kestrova::e2e

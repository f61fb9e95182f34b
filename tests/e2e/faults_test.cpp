// Faults a user can meet, with the real program: INI files that cannot be
// written, a game install without its cstrike folder, very large INI files,
// and game files with NUL bytes or without line ends. In each the program must
// go on, lose nothing and say what went wrong where it has something to say.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "control_ids.h"
#include "e2e/harness.h"

namespace kestrova::e2e {
namespace {

namespace ids = win32::ids;
using namespace std::string_literals;
using Strings = std::vector<std::string>;

constexpr int kCreateMenu = 0;  // menu bar items
constexpr int kJoinMenu = 1;
constexpr const char* kEditorCaption = "Edit Mapcycle...";
// Start-up with files of a hundred thousand lines, and building a Load menu of
// thousands of items under Wine, take seconds rather than milliseconds.
constexpr DWORD kBigFileTimeoutMs = 120000;

// The same values serve both as the contents of the INI file and as the switches expected on the
// game's command line, so a test states them once. The default of langame lets a test that does
// not use it give four values.
struct Options {
    bool ipx;
    bool joystick;
    bool dialup;
    bool logging;
    bool langame = false;  // "LAN Game Only"
};

// std::to_string has no overload for bool, so each option is promoted to int and written as 1 or
// 0.
std::string OptionsText(const Options& o) {
    return "[Parameters]\r\nipx=" + std::to_string(o.ipx) + "\r\njoystick=" + std::to_string(o.joystick) +
           "\r\ndialup=" + std::to_string(o.dialup) + "\r\nlogging=" + std::to_string(o.logging) +
           "\r\nlangame=" + std::to_string(o.langame) + "\r\n";
}

// A section of CR LF lines, as the profile functions write it.
std::string Section(const std::string& name, const Strings& lines) {
    std::string text = "[" + name + "]\r\n";
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// In SetServer.ini detail2 is the map and detail3 the password; in GetServer.ini detail2 is the
// address and detail3 is 27015 in these tests. Tests compare whole files with this text, so the
// order of the keys and the line ends count.
std::string Preset(int slot, const std::string& second, const std::string& third, const std::string& fourth,
                   const std::string& name) {
    return Section(std::to_string(slot), {"detail1=ConstKSTV", "detail2=" + second, "detail3=" + third,
                                          "detail4=" + fourth, "detail5=" + name});
}

// A test first writes its files and takes its locks, then calls Start, so that the program meets
// the fault from its first read on. The helpers that use app need Start to have run.
class Faults : public ::testing::Test {
protected:
    Faults() { sandbox.AddMap("de_dust.bsp"); }

    // Replacing the optional's value destroys an App already held before the new one is built. The
    // check is EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns
    // a value.
    App& Start(DWORD timeoutMs = 10000) {
        app.emplace(sandbox);
        EXPECT_NE(app->WaitForMainWindow(timeoutMs), nullptr);
        return *app;
    }

    // Closes the program as a user would and waits for exit code 0 before the next start, so the
    // second run can know only what the first left in the files. The timeout holds for the exit
    // and for the new start separately.
    void Restart(DWORD timeoutMs = 10000) {
        PostMessageA(app->MainWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(app->WaitForExit(timeoutMs), 0u);
        Start(timeoutMs);
    }

    // The line that "Create and Play" gives the game for de_dust and 4 players,
    // with the options as they stand.
    std::string CreateLine(const Options& o) const {
        // ipx and joystick add a switch when they are off, the other three when they are on. The
        // blanks inside the pieces count, as tests compare the whole line: with all options off it
        // ends in "-game cstrike  -noipx  -nojoy  +password  +maxplayers 4 +map de_dust", with two
        // blanks wherever two pieces meet.
        return sandbox.GameFolder() + "\\hl.exe -console -game cstrike " + (o.ipx ? "" : " -noipx ") +
               (o.joystick ? "" : " -nojoy ") + (o.dialup ? " -noip " : "") + " +password  +maxplayers 4" +
               (o.logging ? " +log on " : "") + (o.langame ? " +sv_lan 1 " : "") + " +map de_dust";
    }

    // Clicks "Create and Play" and returns the line the game was started with.
    std::string Launch() {
        // Map, players and password are set anew for each launch because loading a preset may have
        // changed them; the line then differs from CreateLine only if an option does.
        app->SetText(ids::kMapname, "de_dust");
        app->SetText(ids::kMaxplayers, "4");
        app->SetText(ids::kPassword, "");
        // The count is taken before the click, so that a second launch in the same test waits for
        // its own start and does not return the line of the first.
        const std::size_t before = sandbox.GameStarts().size();
        app->Click(ids::kCommand1);
        if (!WaitUntil([&] { return sandbox.GameStarts().size() > before; })) {
            ADD_FAILURE() << "the game was not started";
            return {};
        }
        return sandbox.GameStarts().back();
    }

    void ExpectNoMessageBox() {
        // A wait of 0 sees only a box that is already up, so this belongs after the action has
        // been worked through, as after app->Sync(). The text of the box is read only when the
        // expectation fails, that is, when there is a box.
        const auto box = app->WaitForMessageBox(0);
        EXPECT_FALSE(box.has_value()) << box->text;
    }

    HWND OpenMapCycleEditor() {
        app->Command(ids::kMapcycle);
        const HWND editor = app->WaitForWindow(kEditorCaption);
        EXPECT_NE(editor, nullptr);
        // Callers read the lists or click right away, so the messages of the opening have to be
        // worked through first.
        app->Sync();
        return editor;
    }

    // SetServer.ini holds the presets of the Create side. GetServer.ini holds those of the Join
    // side and also the [Parameters] options, so locking it affects both.
    std::string SetServer() const { return sandbox.ProgramFile("SetServer.ini"); }
    std::string GetServer() const { return sandbox.ProgramFile("GetServer.ini"); }
    std::string MapCycle() const { return sandbox.GameFile("cstrike\\mapcycle.txt"); }
    std::string Config() const { return sandbox.GameFile("cstrike\\config.cfg"); }

    // Members are destroyed in reverse order, so app goes before the sandbox whose files it uses.
    // Keep sandbox declared first.
    Sandbox sandbox;
    std::optional<App> app;
};

TEST_F(Faults, AnOptionToggleOfAnUnwritableFileLastsForThisRunOnlyAndShowsNoMessage) {
    const Options stored{true, false, false, true, true};
    const std::string file = OptionsText(stored);
    WriteFileBytes(GetServer(), file);
    const WriteLock lock(GetServer());
    // Proves that the lock really makes a profile write fail; otherwise the test could pass
    // without its fault.
    ASSERT_FALSE(WritePrivateProfileStringA("Parameters", "ipx", "0", GetServer().c_str())) << "the file is writable";
    Start();
    EXPECT_EQ(Launch(), CreateLine(stored));

    for (const int item :
         {ids::kIPXmenu, ids::kJoystickmenu, ids::kUsingdialupmenu, ids::kLoggingmenu, ids::kLangamemenu}) {
        app->Command(item);
    }
    app->Sync();
    ExpectNoMessageBox();
    // The exact opposite of stored in all five options: the toggles work in memory although none
    // of them reached the file.
    EXPECT_EQ(Launch(), CreateLine({false, true, true, false, false}));
    EXPECT_EQ(ReadFileBytes(GetServer()), file);

    // The lock is still held, but reading is possible, so the new run shows the options of the
    // file and not those last chosen.
    Restart();
    EXPECT_EQ(Launch(), CreateLine(stored));
}

TEST_F(Faults, APresetSaveIntoAnUnwritableFileShowsNoMessageAndTheCaptionTheNewName) {
    const std::string createFile = Preset(1, "de_dust", "", "12", "Dust");
    const std::string joinFile = Preset(1, "127.0.0.1", "27015", "", "Home");
    WriteFileBytes(SetServer(), createFile);
    WriteFileBytes(GetServer(), joinFile);
    const WriteLock createLock(SetServer());
    const WriteLock joinLock(GetServer());
    Start();
    const struct {
        int save;
        int menu;
        int caption;
        const char* base;
        const char* stored;
    } sides[] = {
        {ids::kSavecreatemenu, kCreateMenu, ids::kFrame2, "Create Server", "Dust"},
        {ids::kSavegetmenu, kJoinMenu, ids::kFrame3, "Join Server", "Home"},
    };
    // A save takes its values from these fields. They are filled once, for both sides.
    app->SetText(ids::kMapname, "de_dust");
    app->SetText(ids::kMaxplayers, "8");
    app->SetText(ids::kIptoconnect, "127.0.0.1");
    for (const auto& side : sides) {
        SCOPED_TRACE(side.base);
        SaveAs(*app, side.save, "Office");
        ExpectNoMessageBox();
        EXPECT_EQ(app->Text(side.caption), std::string(side.base) + " - Office");
        // The menu rebuilt after the save lists what the file holds: the stored preset alone.
        ChooseAndWait(*app, side.menu, -1, side.caption, std::string(side.base) + " - " + side.stored);
    }
    EXPECT_EQ(ReadFileBytes(SetServer()), createFile);
    EXPECT_EQ(ReadFileBytes(GetServer()), joinFile);
}

TEST_F(Faults, WithoutACstrikeFolderBothEditorsSaySoAndNothingIsCreated) {
    const std::string cstrike = sandbox.GameFile("cstrike");
    // Renaming the folder before the start leaves the rest of the game install in place, so only
    // the files below cstrike are missing.
    ASSERT_TRUE(MoveFileA(cstrike.c_str(), sandbox.GameFile("elsewhere").c_str()));
    Start();
    const HWND editor = OpenMapCycleEditor();
    EXPECT_EQ(app->ListItems(app->ControlOf(editor, ids::kEditList2)), Strings{});
    app->ClickIn(editor, ids::kEditCommand1);  // an empty entry: something to write
    app->ClickIn(editor, ids::kEditCommand4);
    app->Acknowledge("Could not write " + MapCycle() + ". The file was left as it was.");
    // After a failed write the editor stays open with its entry, so the user can try again or
    // leave.
    EXPECT_TRUE(IsWindowVisible(editor));
    EXPECT_EQ(app->ListItems(app->ControlOf(editor, ids::kEditList2)), Strings{""});
    app->ClickIn(editor, ids::kEditCommand5);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor); }));

    app->Command(ids::kScreenname);
    app->Acknowledge("The file " + Config() + " was not found.");
    EXPECT_FALSE(app->WaitForInputBox(0).has_value());
    // Checks that the path does not exist at all: neither the failed write nor the way out of the
    // editor may have made the folder.
    EXPECT_EQ(GetFileAttributesA(cstrike.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(app->Text(ids::kMaxplayers), "4");  // the main window is as it was
}

TEST_F(Faults, ACstrikeFolderGoneWhileTheNameIsAskedForIsReportedAndTheFileKept) {
    WriteFileBytes(Config(), "name \"Player\"\r\nbind x y\r\n");
    Start();
    app->Command(ids::kScreenname);
    const auto nameBox = app->WaitForInputBox();
    ASSERT_TRUE(nameBox.has_value());
    const std::string cstrike = sandbox.GameFile("cstrike");
    // The input box is open, so the config has been read and has not been written yet. The folder
    // disappears between the two, which a check made only at the start of the command would miss.
    ASSERT_TRUE(MoveFileA(cstrike.c_str(), (cstrike + "-away").c_str()));
    app->Answer(*nameBox, "Rookie");
    app->Acknowledge("Could not write " + Config() + ". The file was left as it was.");
    // The folder is moved back so that Config() names the file again and its bytes can be
    // compared.
    ASSERT_TRUE(MoveFileA((cstrike + "-away").c_str(), cstrike.c_str()));
    EXPECT_EQ(ReadFileBytes(Config()), "name \"Player\"\r\nbind x y\r\n");
}

TEST_F(Faults, GameFilesThatCannotBeWrittenAreReportedAndKept) {
    WriteFileBytes(MapCycle(), "cs_office\r\n");
    WriteFileBytes(Config(), "name \"Player\"\r\n");
    // A WriteLock still lets the program read, which is why the editor and the input box open as
    // usual here and the failure comes only with the write.
    const WriteLock cycleLock(MapCycle());
    const WriteLock configLock(Config());
    Start();
    const HWND editor = OpenMapCycleEditor();
    app->ClickIn(editor, ids::kEditCommand6);
    app->ClickIn(editor, ids::kEditCommand4);
    app->Acknowledge("Could not write " + MapCycle() + ". The file was left as it was.");
    EXPECT_TRUE(IsWindowVisible(editor));
    // The list shows the new entry while the file still holds cs_office: the failure undoes
    // nothing in the editor.
    EXPECT_EQ(app->ListItems(app->ControlOf(editor, ids::kEditList2)), Strings{"de_dust"});

    app->Command(ids::kScreenname);
    const auto nameBox = app->WaitForInputBox();
    ASSERT_TRUE(nameBox.has_value());
    app->Answer(*nameBox, "Rookie");
    app->Acknowledge("Could not write " + Config() + ". The file was left as it was.");
    EXPECT_EQ(ReadFileBytes(MapCycle()), "cs_office\r\n");
    EXPECT_EQ(ReadFileBytes(Config()), "name \"Player\"\r\n");
}

TEST_F(Faults, GameFilesHeldOpenWithoutReadSharingAreReportedAndNeverReplaced) {
    WriteFileBytes(MapCycle(), "cs_office\r\nde_dust\r\n");
    WriteFileBytes(Config(), "name \"Player\"\r\n");
    {
        // These locks also stop reading, so the program cannot know what the files hold. They live
        // in a block of their own because the checks after it read the same files.
        const ReadLock cycleLock(MapCycle());
        const ReadLock configLock(Config());
        ASSERT_FALSE(ReadFileBytes(MapCycle()).has_value()) << "the file can be read";
        Start();

        app->Command(ids::kMapcycle);
        app->Acknowledge("The file " + MapCycle() + " could not be read. It was left as it was.");
        // That a window does not appear can only be shown by waiting, hence the half second in
        // place of the default wait.
        EXPECT_EQ(app->WaitForWindow(kEditorCaption, 500), nullptr) << "an editor whose Ok would replace the file";

        app->Command(ids::kScreenname);
        app->Acknowledge("The file " + Config() + " could not be read. It was left as it was.");
        EXPECT_FALSE(app->WaitForInputBox(0).has_value());
    }
    EXPECT_EQ(ReadFileBytes(MapCycle()), "cs_office\r\nde_dust\r\n");
    EXPECT_EQ(ReadFileBytes(Config()), "name \"Player\"\r\n");

    // Once the other program lets go, both editors work on the file as it is.
    const HWND editor = OpenMapCycleEditor();
    EXPECT_EQ(app->ListItems(app->ControlOf(editor, ids::kEditList2)), (Strings{"cs_office", "de_dust"}));
}

// 20,000 presets: 120,000 lines, all listed; the last is chosen with the keyboard.
TEST_F(Faults, TwentyThousandPresetsAreListedLoadedAndSavedWithTheRestKept) {
    constexpr int kPresets = 20000;
    std::string file;
    for (int slot = 1; slot <= kPresets; ++slot) {
        // The fourth value runs through 1 to 32. Slot 20000 gives 20000 % 32 + 1 = 1, the "1"
        // expected below in the preset saved from it.
        file += Preset(slot, "de_dust", "pw" + std::to_string(slot), std::to_string(slot % 32 + 1),
                       "P" + std::to_string(slot));
    }
    WriteFileBytes(SetServer(), file);
    Start(kBigFileTimeoutMs);
    ChooseAndWait(*app, kCreateMenu, -1, ids::kFrame2, "Create Server - P20000", kBigFileTimeoutMs);
    EXPECT_EQ(app->Text(ids::kPassword), "pw20000");

    SaveAs(*app, ids::kSavecreatemenu, "Newest");
    EXPECT_EQ(app->Text(ids::kFrame2), "Create Server - Newest");
    // The new name gets the next slot, 20001, at the end of the file, with the values that loading
    // P20000 put into the fields.
    const std::string added = Preset(kPresets + 1, "de_dust", "pw20000", "1", "Newest");
    // EXPECT_TRUE on the comparison and not EXPECT_EQ, which would print both files in full on a
    // failure.
    EXPECT_TRUE(ReadFileBytes(SetServer()) == file + added) << "other lines of the file changed";
    for (const int slot : {1, kPresets / 2, kPresets}) {
        EXPECT_EQ(ProfileValue(SetServer(), std::to_string(slot), "detail3"), "pw" + std::to_string(slot));
    }
}

// A [Parameters] section of 100,000 junk keys, one of them holding a value of
// a million characters, before the option keys; and a Join preset with a name
// of a million characters.
TEST_F(Faults, OptionsAndPresetsAreFoundBehindAHundredThousandLinesAndAMegabyteValueAndTheRestKept) {
    const std::string big(1000000, 'v');
    const std::string longName = "Long" + std::string(1000000, 'n');
    std::string junk = "[Parameters]\r\n";
    for (int key = 0; key < 100000; ++key) {
        // The big value sits at key 50000, halfway, so the reader has to get past it and past
        // 49,999 more keys to reach the options.
        junk += "junk" + std::to_string(key) + "=" + (key == 50000 ? big : std::to_string(key)) + "\r\n";
    }
    // Only two of the five options are stored. The launch below expects the three missing ones to
    // be off.
    const std::string options = "ipx=1\r\njoystick=0\r\n";
    const std::string presets = Preset(1, "127.0.0.1", "27015", "", longName);
    WriteFileBytes(GetServer(), junk + options + presets);
    Start(kBigFileTimeoutMs);
    EXPECT_EQ(Launch(), CreateLine({true, false, false, false}));

    app->Command(ids::kJoystickmenu);
    app->Sync();
    EXPECT_EQ(Launch(), CreateLine({true, true, false, false}));
    // One digit may change, the one after "joystick=". The options missing from the file must not
    // be added by the toggle either.
    EXPECT_TRUE(ReadFileBytes(GetServer()) == junk + "ipx=1\r\njoystick=1\r\n" + presets) << "other lines changed";
    EXPECT_EQ(ProfileValue(GetServer(), "Parameters", "junk50000", big.size() + 2), big);
    EXPECT_EQ(ProfileValue(GetServer(), "1", "detail5", longName.size() + 2), longName);

    Restart(kBigFileTimeoutMs);
    // The caption shows the first 39 characters, "Long" and 35 times "n", while the file keeps the
    // million.
    ChooseAndWait(*app, kJoinMenu, 1, ids::kFrame3, "Join Server - " + longName.substr(0, 39));
    EXPECT_EQ(Launch(), CreateLine({true, true, false, false}));
}

TEST_F(Faults, AMegabyteNameIsListedCutTo39CharactersAndASaveKeepsIt) {
    const std::string longName = "Long" + std::string(1000000, 'n');
    const std::string longMap = "de_" + std::string(1000000, 'm');
    // The first preset has the long name and the second the long map, so the cut is seen once in a
    // caption and once in a field.
    const std::string file = Preset(1, "de_dust", "", "4", longName) + Preset(2, longMap, "", "8", "Two");
    WriteFileBytes(SetServer(), file);
    Start(kBigFileTimeoutMs);
    ChooseAndWait(*app, kCreateMenu, 1, ids::kFrame2, "Create Server - " + longName.substr(0, 39));
    ChooseAndWait(*app, kCreateMenu, 2, ids::kFrame2, "Create Server - Two");
    EXPECT_EQ(app->Text(ids::kMapname), longMap.substr(0, 39));

    // The field holds only the cut map name by now, so a real map is put in before the save. The
    // players, "8", and the empty password still come from preset Two, and both are expected in
    // the new third slot.
    app->SetText(ids::kMapname, "de_dust");
    SaveAs(*app, ids::kSavecreatemenu, "Three");
    ExpectNoMessageBox();
    EXPECT_TRUE(ReadFileBytes(SetServer()) == file + Preset(3, "de_dust", "", "8", "Three")) << "other lines changed";
    EXPECT_EQ(ProfileValue(SetServer(), "1", "detail5", longName.size() + 2), longName);
    EXPECT_EQ(ProfileValue(SetServer(), "2", "detail2", longMap.size() + 2), longMap);
}

// One config file, with what the input box offers for it and what the file holds after the answer.
struct ConfigCase {
    const char* what;
    std::string content;
    std::string proposed;                  // the input box's text as it opens
    std::optional<std::string> rewritten;  // the file after the answer "Rookie"; nothing: left as it was
};

TEST_F(Faults, ScreenNameOfAConfigWithNulBytesOrWithoutLineEndsKeepsEveryOtherByte) {
    // The offered name is the first line that begins with the word, without its first six
    // characters and its last one. For name "Player" that leaves Player; for the long line it
    // leaves the text from Player up to "echo h", the final "i" being cut like a quote. In the NUL
    // row the six are "name", the NUL and the quote. A rewritten file gets a line end after its
    // last line even if it had none. A name further inside a line, or behind a NUL, is not found,
    // and the file stays as it was.
    const ConfigCase cases[] = {
        {"NUL bytes in and between lines", "bind x \"y\0z\"\r\nname \"Pl\0ay\"\r\n\0\r\nexec\0\0 a"s,
         "Pl",  // the box holds the name up to its NUL
         "bind x \"y\0z\"\r\nname \"Rookie\"\r\n\0\r\nexec\0\0 a\r\n"s},
        {"a NUL within the name line's first six", "name\0\"Player\""s, "Player", "name \"Rookie\"\r\n"},
        {"no line end at all", "name \"Player\"", "Player", "name \"Rookie\"\r\n"},
        {"one long line that begins with the name", "name \"Player\" bind x \"y\" echo hi",
         "Player\" bind x \"y\" echo h", "name \"Rookie\"\r\n"},
        {"one long line with a name inside", "bind a b; name \"Inside\"; bind c d", "", std::nullopt},
        {"a NUL before the word name", "\0name \"Hidden\"\r\n"s, "", std::nullopt},
    };
    // One run serves all the rows, while the file changes between them, so the command has to read
    // the config anew each time.
    Start();
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(Config(), c.content);
        app->Command(ids::kScreenname);
        const auto box = app->WaitForInputBox();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, c.proposed);
        app->Answer(*box, "Rookie");
        app->Sync();
        ExpectNoMessageBox();
        EXPECT_EQ(ReadFileBytes(Config()), c.rewritten.value_or(c.content));
    }
}

TEST_F(Faults, AMapCycleWithNulBytesLosesNoByteThroughTheEditor) {
    // Four lines, the second a lone NUL and the last without a line end. The s suffix keeps the
    // bytes after the first NUL in the string.
    const std::string content = "de_dust\0junk\r\n\0\r\ncs_office\r\nlast\0"s;
    WriteFileBytes(MapCycle(), content);
    Start();
    HWND editor = OpenMapCycleEditor();
    // This handle is used again after the editor has been closed and reopened, which works only
    // because closing hides the window and does not destroy it.
    const HWND cycle = app->ControlOf(editor, ids::kEditList2);
    EXPECT_EQ(app->ListItems(cycle), (Strings{"de_dust", "", "cs_office", "last"}));  // a list shows up to a NUL
    app->ClickIn(editor, ids::kEditCommand4);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor); }));
    app->Sync();
    // The list showed only the text before each NUL, yet the bytes behind it are written back. The
    // one addition is the line end of the last entry.
    EXPECT_EQ(ReadFileBytes(MapCycle()), content + "\r\n");

    // Entries moved by an insertion above them, or left behind by a removal, keep their bytes too.
    editor = OpenMapCycleEditor();
    SendMessageA(app->ControlOf(editor, ids::kEditList1), LB_SETCURSEL, 0, 0);
    app->ClickIn(editor, ids::kEditCommand1);  // "de_dust" at the top
    app->Sync();
    // With "de_dust" inserted at 0 the old entries have moved down by one, so the lone NUL,
    // formerly at 1, is now at 2.
    SendMessageA(cycle, LB_SETCURSEL, 2, 0);
    app->ClickIn(editor, ids::kEditCommand2);  // the entry with the lone NUL
    app->ClickIn(editor, ids::kEditCommand4);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor); }));
    app->Sync();
    // The inserted "de_dust" and the old entry look the same in the list, but only the old one
    // carries "junk". The hidden bytes have to follow their entry and not its text or its
    // position.
    EXPECT_EQ(ReadFileBytes(MapCycle()), "de_dust\r\nde_dust\0junk\r\ncs_office\r\nlast\0\r\n"s);
}

}  // namespace
}  // namespace kestrova::e2e

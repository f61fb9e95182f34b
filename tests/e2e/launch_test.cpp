// Create and Play, Join and Play, the four launch options and "LAN Game Only"
// of the real program: the exact command lines the stand-in game receives, the
// checks and their messages, and the options kept in GetServer.ini from one
// start to the next.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "control_ids.h"
#include "e2e/harness.h"

namespace kestrova::e2e {
namespace {

namespace ids = win32::ids;

// Blanks in the install folder reach the command line unquoted.
constexpr const char* kGameFolder = "Half Life Game";
// Both switches are present while their options are off. The blank at the end counts: the tests
// add another one before the tail, and the exact comparison expects the two.
constexpr const char* kSwitchesOff = "\\hl.exe -console -game cstrike  -noipx  -nojoy ";

// The sandbox is ready before the program runs, and each test calls Start itself, so that it can
// first write GetServer.ini or start a second time on the same files.
class LaunchTest : public ::testing::Test {
protected:
    LaunchTest() : sandbox_(kGameFolder) {
        sandbox_.AddMap("arena1.bsp");
        sandbox_.AddMap("Zeta.bsp");
    }

    App& Start() {
        // emplace destroys an earlier App before it builds the new one. The sandbox stays, so a
        // second Start finds the files the first run left.
        app_.emplace(sandbox_);
        EXPECT_NE(app_->WaitForMainWindow(), nullptr);
        return *app_;
    }

    bool Minimised() const { return IsIconic(app_->MainWindow()) != FALSE; }

    void Restore() {
        // The window belongs to another process, so the restore is only requested here and the
        // wait below sees it done.
        ShowWindowAsync(app_->MainWindow(), SW_RESTORE);
        EXPECT_TRUE(WaitUntil([&] { return !Minimised(); }));
    }

    // Clicks a launch button and waits for the game start that it causes.
    std::string Launch(int button) {
        // Counted before the click, so that the start of an earlier launch is not taken for this
        // one.
        const std::size_t before = sandbox_.GameStarts().size();
        app_->Click(button);
        if (!WaitUntil([&] { return sandbox_.GameStarts().size() > before; })) {
            ADD_FAILURE() << "the game was not started";
            // An empty line makes the caller's comparison fail as well, without calling back() on
            // a list that may be empty.
            return {};
        }
        return sandbox_.GameStarts().back();
    }

    // The password is written even when it is left out, so the one of an earlier case does not
    // stay in the field.
    void FillCreate(const std::string& map, const std::string& maxplayers, const std::string& password = "") {
        app_->SetText(ids::kMapname, map);
        app_->SetText(ids::kMaxplayers, maxplayers);
        app_->SetText(ids::kPassword, password);
    }

    void FillJoin(const std::string& address, const std::string& port, const std::string& password = "") {
        app_->SetText(ids::kIptoconnect, address);
        app_->SetText(ids::kIpport, port);
        app_->SetText(ids::kPasswordjoin, password);
    }

    std::string Folder() const { return sandbox_.GameFolder(); }

    Sandbox sandbox_;
    std::optional<App> app_;
};

TEST_F(LaunchTest, CreateAndPlayStartsTheGameWithTheExactLineAndMinimises) {
    Start();
    // An empty password still leaves "+password " on the line, hence the two blanks after it, and
    // adds no +sv_password. A password of two words goes in unquoted, both times.
    const struct {
        const char* map;
        const char* maxplayers;
        const char* password;
        std::string tail;
    } cases[] = {
        {"arena1", "4", "", "+password  +maxplayers 4 +map arena1"},
        {"Zeta", "32", "two words", "+password two words +sv_password two words +maxplayers 32 +map Zeta"},
        {"arena1", ".5", "", "+password  +maxplayers .5 +map arena1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        // A launch minimises the window. Without the restore, the check for minimising would pass
        // on the state left by the case before.
        Restore();
        FillCreate(c.map, c.maxplayers, c.password);
        EXPECT_EQ(Launch(ids::kCommand1), Folder() + kSwitchesOff + " " + c.tail);
        // Checked without a wait: the window must already be minimised when the game's start is on
        // record.
        EXPECT_TRUE(Minimised());
        EXPECT_EQ(app_->Text(ids::kMapname), c.map);  // the fields keep their texts
        EXPECT_EQ(app_->Text(ids::kMaxplayers), c.maxplayers);
    }
}

TEST_F(LaunchTest, JoinAndPlayProbesTheLoopbackAddressAndPassesItsTextUnchanged) {
    Start();
    // Port 99999 is above the largest UDP port, 65535, and still reaches the line as typed, as
    // does the short address.
    const struct {
        const char* address;
        const char* port;
        const char* password;
        std::string tail;
    } cases[] = {
        {"127.0.0.1", "27015", "", "+password  +connect 127.0.0.1:27015"},
        {"127.1", "99999", "pass word", "+password pass word +connect 127.1:99999"},  // inet_addr's short form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        Restore();
        FillJoin(c.address, c.port, c.password);
        EXPECT_EQ(Launch(ids::kCommand6), Folder() + kSwitchesOff + " " + c.tail);
        EXPECT_TRUE(Minimised());
        EXPECT_EQ(app_->Text(ids::kIptoconnect), c.address);
    }
}

TEST_F(LaunchTest, AFailedCheckShowsItsMessageStartsNothingAndLeavesTheWindowAsItWas) {
    App& app = Start();
    // The rows also fix the order of the checks. "nomap" with no player count is answered by the
    // missing count, so that comes before the search for the map, and an empty address is reported
    // before an empty port. Map names are compared with their case and blanks: "ARENA1" and
    // "arena1 " do not match arena1.
    const struct {
        int button;
        const char* map;
        const char* maxplayers;
        const char* address;
        const char* port;
        const char* message;
        bool informationIcon;
    } cases[] = {
        {ids::kCommand1, "tobrinveskreturnsonward", "4", "", "", "EGG!\r\nThanx To Tobrin Vesk", false},
        {ids::kCommand1, "marble", "4", "", "", "EGG!\r\nHey look!\r\nIt's me!\r\nHaldor!", true},
        {ids::kCommand1, "Marble", "4", "", "", "Invalid Map!", false},
        {ids::kCommand1, "MapName", "4", "", "", "Enter a MapName", false},
        {ids::kCommand1, "", "4", "", "", "Enter a MapName", false},
        {ids::kCommand1, "nomap", "", "", "", "Enter a Number of Players", false},
        {ids::kCommand1, "arena1", "33", "", "", "Too many Players", false},
        {ids::kCommand1, "arena1", "0", "", "", "Um...NO", false},
        {ids::kCommand1, "ARENA1", "4", "", "", "Invalid Map!", false},
        {ids::kCommand1, "arena1 ", "4", "", "", "Invalid Map!", false},
        {ids::kCommand6, "", "", "", "", "Enter an IP Address", false},
        {ids::kCommand6, "", "", "", "27015", "Enter an IP Address", false},
        {ids::kCommand6, "", "", "127.0.0.1", "", "Enter a Port Number", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        FillCreate(c.map, c.maxplayers);
        FillJoin(c.address, c.port);
        app.Click(c.button);
        const auto box = app.WaitForMessageBox();
        // A fatal check, because the lines below dereference the box.
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, c.message);
        EXPECT_EQ(box->title, "Kestrova");
        EXPECT_EQ(box->hasIcon, c.informationIcon);
        EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
        app.Press(*box, "OK");
        // Lets the program finish what follows the closing of the box before its window and fields
        // are read.
        app.Sync();
        EXPECT_FALSE(Minimised());
        EXPECT_EQ(app.Text(ids::kMapname), c.map);
        EXPECT_EQ(app.Text(ids::kMaxplayers), c.maxplayers);
        EXPECT_EQ(app.Text(ids::kIptoconnect), c.address);
    }
    // Checked once after the loop, since the record would hold a start caused by any of the cases.
    EXPECT_TRUE(sandbox_.GameStarts().empty());
}

TEST_F(LaunchTest, AGameRemovedAfterStartUpIsReportedClearly) {
    App& app = Start();
    // Removed while the program is already running, so the failure shows at the launch and not at
    // start-up.
    ASSERT_TRUE(DeleteFileA(sandbox_.GameFile("hl.exe").c_str()));
    FillCreate("arena1", "4");
    FillJoin("127.0.0.1", "27015");
    for (const int button : {ids::kCommand1, ids::kCommand6}) {
        SCOPED_TRACE(button);
        Restore();
        app.Click(button);
        const auto box = app.WaitForMessageBox();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, "The game could not be started:\r\n" + Folder() + "\\hl.exe");
        EXPECT_EQ(box->title, "Kestrova");
        EXPECT_TRUE(box->hasIcon);
        // Read while the box is still open: the window is minimised although no game came up,
        // which is why each turn begins with Restore.
        EXPECT_TRUE(Minimised());
        app.Press(*box, "OK");
    }
}

// Reads the file itself, so it shows what is on disk and not what the running program holds.
std::string StoredOption(const Sandbox& sandbox, const char* key) {
    return ProfileValue(sandbox.ProgramFile("GetServer.ini"), "Parameters", key);
}

TEST_F(LaunchTest, EachOptionToggleIsStoredAtOnceAndRestoredAtTheNextStart) {
    App& first = Start();
    const struct {
        int item;
        const char* key;
    } options[] = {{ids::kIPXmenu, "ipx"},
                   {ids::kJoystickmenu, "joystick"},
                   {ids::kUsingdialupmenu, "dialup"},
                   {ids::kLoggingmenu, "logging"}};
    for (const auto& option : options) {
        SCOPED_TRACE(option.key);
        first.Command(option.item);
        first.Sync();
        EXPECT_EQ(StoredOption(sandbox_, option.key), "1");
    }
    // A second click turns IPX off again; the key stays, holding "0".
    first.Command(ids::kIPXmenu);
    first.Sync();
    EXPECT_EQ(StoredOption(sandbox_, "ipx"), "0");
    const std::string file = ReadFileBytes(sandbox_.ProgramFile("GetServer.ini")).value_or("");
    // rfind with position 0 tests whether the file begins with the section's line.
    EXPECT_EQ(file.rfind("[Parameters]\r\n", 0), 0u) << file;
    for (const char* line : {"ipx=0\r\n", "joystick=1\r\n", "dialup=1\r\n", "logging=1\r\n"}) {
        EXPECT_NE(file.find(line), std::string::npos) << line << " missing in " << file;
    }

    // The menus of another process cannot be read under Wine; the command
    // lines show the check marks instead: flipped in this run, restored in the next.
    const std::string create =
        Folder() + "\\hl.exe -console -game cstrike  -noipx  -noip  +password  +maxplayers 4 +log on  +map arena1";
    // IPX is off again, so -noipx stays. The joystick option removes -nojoy and the dial-up option
    // adds -noip, on both lines. Logging adds "+log on" to the line of the created server alone.
    const std::string join =
        Folder() + "\\hl.exe -console -game cstrike  -noipx  -noip  +password  +connect 127.0.0.1:27015";
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "next start" : "same run");
        if (restarted) {
            PostMessageA(app_->MainWindow(), WM_CLOSE, 0, 0);
            // The first process must have ended before the next one starts, so that the two do not
            // share GetServer.ini.
            ASSERT_TRUE(app_->WaitForExit().has_value());
            // Start replaces the App that `first` refers to, so the code from here on goes through
            // app_.
            Start();
        }
        FillCreate("arena1", "4");
        EXPECT_EQ(Launch(ids::kCommand1), create);
        FillJoin("127.0.0.1", "27015");
        EXPECT_EQ(Launch(ids::kCommand6), join);
    }
}

// "LAN Game Only" of the "Create Server" menu: stored at once, restored at the
// next start, and then the game gets both passwords and the LAN switch.
TEST_F(LaunchTest, LanGameOnlyIsStoredRestoredAndGivesTheServerPasswordAndTheLanSwitch) {
    Start().Command(ids::kLangamemenu);
    app_->Sync();
    EXPECT_EQ(StoredOption(sandbox_, "langame"), "1");
    const std::string lan =
        Folder() + kSwitchesOff + " +password se cret +sv_password se cret +maxplayers 8 +sv_lan 1  +map Zeta";
    FillCreate("Zeta", "8", "se cret");
    EXPECT_EQ(Launch(ids::kCommand1), lan);
    Restore();
    FillJoin("127.0.0.1", "27015", "se cret");
    // Joining gets neither +sv_password nor +sv_lan, although the option is on.
    EXPECT_EQ(Launch(ids::kCommand6), Folder() + kSwitchesOff + " +password se cret +connect 127.0.0.1:27015");

    PostMessageA(app_->MainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(app_->WaitForExit().has_value());
    Start();
    FillCreate("Zeta", "8", "se cret");
    // The same line after a restart shows that the option was read back from the file.
    EXPECT_EQ(Launch(ids::kCommand1), lan);

    app_->Command(ids::kLangamemenu);
    app_->Sync();
    EXPECT_EQ(StoredOption(sandbox_, "langame"), "0");
    Restore();
    // The fields still hold the texts filled in above, so the only difference from `lan` is the
    // missing "+sv_lan 1 ".
    EXPECT_EQ(Launch(ids::kCommand1),
              Folder() + kSwitchesOff + " +password se cret +sv_password se cret +maxplayers 8 +map Zeta");
}

TEST_F(LaunchTest, OnlyAStoredOneTurnsAnOptionOnAtStartUp) {
    // Written before Start, because the options are read at start-up. "10" and "yes" are there to
    // show that neither a leading 1 nor another word for on is enough.
    WriteFileBytes(sandbox_.ProgramFile("GetServer.ini"),
                   "[Parameters]\r\nipx=1\r\njoystick=10\r\ndialup=yes\r\n");  // logging is missing
    Start();
    FillCreate("arena1", "4");
    // Of the switches only -noipx is gone. The joystick, dial-up and logging options count as off.
    EXPECT_EQ(Launch(ids::kCommand1),
              Folder() + "\\hl.exe -console -game cstrike  -nojoy  +password  +maxplayers 4 +map arena1");
    EXPECT_EQ(ReadFileBytes(sandbox_.ProgramFile("GetServer.ini")),
              "[Parameters]\r\nipx=1\r\njoystick=10\r\ndialup=yes\r\n");  // nothing written back
}

}  // namespace
}  // namespace kestrova::e2e

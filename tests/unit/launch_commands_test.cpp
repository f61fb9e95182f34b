/*
 * Checks the game command lines built for creating and joining a server, and the two button clicks
 * that send them. The CommandLines tests call the builders directly and compare whole strings, so
 * spaces count. The fixture tests fill fake controls, call Command1_Click (create) or
 * Command6_Click (join), and then read what the fakes recorded: message boxes, started processes,
 * probes, the minimised state and the recent servers file. FullServerJoinTest adds a server that
 * reports itself full, so the join opens a wait window. That wait runs inside the click, so its
 * tests act through fullView callbacks set before the click.
 */
#include "launch/launch_commands.h"

#include <gtest/gtest.h>

#include "launch/basic_number_conversion.h"
#include "launch/command_lines.h"
#include "server_script.h"
#include "unit/fake_servers_dialog_view.h"
#include "unit/fake_main_controls.h"
#include "unit/fake_server_full_view.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_local_clock.h"
#include "platform/fake/fake_network.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_profile.h"
#include "platform/fake/fake_text_order.h"
#include "support/fake_game_server.h"

namespace kestrova::launch {
namespace {

using platform::fake::NetworkOrder;
using platform::fake::ShownBox;
using platform::fake::StartedProcess;
namespace box = platform::box;

constexpr const char* kGameDir = "D:\\Games\\HL";
constexpr const char* kRecentFile = "C:\\Kestrova\\RecentServers.ini";
// With every option off the switches are not empty: ipx and joystick add -noipx and -nojoy when
// they are off, while dialup, logging and langame add text when they are on.
const SwitchTexts kInitialSwitches = SwitchesOf({});

TEST(CommandLines, CreateLineOfTheInitialOptions) {
    // An empty password still leaves "+password " on the line, followed by the space before
    // +maxplayers, hence the two spaces. No +sv_password appears in that case.
    EXPECT_EQ(CreateCommandLine(kGameDir, kInitialSwitches, "", "4", "arena1"),
              "D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy  +password  +maxplayers 4 +map arena1");
}

TEST(CommandLines, CreateLineWithDialupAndLogging) {
    // The two options land in different places: dialup puts -noip after -nojoy and ahead of the
    // password, logging puts "+log on " between the player count and the map.
    const SwitchTexts switches = SwitchesOf({.dialup = true, .logging = true});
    EXPECT_EQ(CreateCommandLine(kGameDir, switches, "", "4", "arena1"),
              "D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy  -noip  +password  +maxplayers 4"
              " +log on  +map arena1");
}

TEST(CommandLines, JoinLineOfTheInitialOptions) {
    // Address and port are joined by a colon into one +connect argument; a join has no player
    // count and no map.
    EXPECT_EQ(JoinCommandLine(kGameDir, kInitialSwitches, "", "192.0.2.10", "27015"),
              "D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy  +password  +connect 192.0.2.10:27015");
}

TEST(CommandLines, OptionStatesGiveTheirSwitchesInPlace) {
    // One set of options with the tail it gives on both lines; the shared beginning is added in
    // the loop.
    struct Case {
        OptionStates states;
        const char* create;
        const char* join;
    };
    // Ticking ipx and joystick takes switches away. With both on and dialup off nothing is left
    // between the game name and the password except two spaces. Logging and langame change the
    // create tail, while the join tail of the same row shows no trace of them.
    const Case cases[] = {
        {{.ipx = true, .joystick = true, .dialup = true},
         "  -noip  +password p +sv_password p +maxplayers 8 +map m",
         "  -noip  +password p +connect a:1"},
        {{.ipx = true},
         "  -nojoy  +password p +sv_password p +maxplayers 8 +map m",
         "  -nojoy  +password p +connect a:1"},
        {{.joystick = true, .logging = true},
         "  -noipx  +password p +sv_password p +maxplayers 8 +log on  +map m",
         "  -noipx  +password p +connect a:1"},
        {{.ipx = true, .joystick = true, .logging = true},
         "  +password p +sv_password p +maxplayers 8 +log on  +map m",
         "  +password p +connect a:1"},
        {{.langame = true},
         "  -noipx  -nojoy  +password p +sv_password p +maxplayers 8 +sv_lan 1  +map m",
         "  -noipx  -nojoy  +password p +connect a:1"},
        {{.ipx = true, .joystick = true, .dialup = true, .logging = true, .langame = true},
         "  -noip  +password p +sv_password p +maxplayers 8 +log on  +sv_lan 1  +map m",
         "  -noip  +password p +connect a:1"},
    };
    const std::string start = "C:\\HL\\hl.exe -console -game cstrike";
    for (const auto& c : cases) {
        const SwitchTexts switches = SwitchesOf(c.states);
        EXPECT_EQ(CreateCommandLine("C:\\HL", switches, "p", "8", "m"), start + c.create);
        EXPECT_EQ(JoinCommandLine("C:\\HL", switches, "p", "a", "1"), start + c.join);
    }
}

// The server's own password follows the client's when there is one; "LAN
// Game Only" comes after logging, right before the map.
TEST(CommandLines, CreateLineCarriesTheServerPasswordAndTheLanSwitch) {
    // Here `line` is the tail of the create line; the join line of the same row is compared with
    // another join line instead of a literal.
    struct Case {
        const char* password;
        OptionStates states;
        const char* line;
    };
    // The rows cross passwords with options. A password with spaces goes in unquoted, twice, and a
    // 20-character one is not cut. With an empty password +sv_password is left out even when
    // langame, logging or dialup is on.
    const Case cases[] = {
        {"", {}, "  -noipx  -nojoy  +password  +maxplayers 4 +map arena1"},
        {"abc", {}, "  -noipx  -nojoy  +password abc +sv_password abc +maxplayers 4 +map arena1"},
        {"my pass word",
         {},
         "  -noipx  -nojoy  +password my pass word +sv_password my pass word +maxplayers 4 +map arena1"},
        {"12345678901234567890",
         {},
         "  -noipx  -nojoy  +password 12345678901234567890 +sv_password 12345678901234567890 +maxplayers 4"
         " +map arena1"},
        {"", {.langame = true}, "  -noipx  -nojoy  +password  +maxplayers 4 +sv_lan 1  +map arena1"},
        {"abc",
         {.langame = true},
         "  -noipx  -nojoy  +password abc +sv_password abc +maxplayers 4 +sv_lan 1  +map arena1"},
        {"abc",
         {.ipx = true, .joystick = true, .dialup = true, .logging = true},
         "  -noip  +password abc +sv_password abc +maxplayers 4 +log on  +map arena1"},
        {"abc",
         {.ipx = true, .joystick = true, .dialup = true, .logging = true, .langame = true},
         "  -noip  +password abc +sv_password abc +maxplayers 4 +log on  +sv_lan 1  +map arena1"},
        {"",
         {.dialup = true, .logging = true, .langame = true},
         "  -noipx  -nojoy  -noip  +password  +maxplayers 4 +log on  +sv_lan 1  +map arena1"},
    };
    for (const auto& c : cases) {
        const SwitchTexts switches = SwitchesOf(c.states);
        // The server password is a second copy of the same text: "abc" gives "+password abc
        // +sv_password abc", whereas "" gives a bare "+password ".
        EXPECT_EQ(CreateCommandLine(kGameDir, switches, c.password, "4", "arena1"),
                  std::string("D:\\Games\\HL\\hl.exe -console -game cstrike") + c.line)
            << '"' << c.password << '"';
        // Join's own password setting stays as it is, and the LAN switch is never there.
        EXPECT_EQ(JoinCommandLine(kGameDir, switches, c.password, "192.0.2.10", "27015"),
                  JoinCommandLine(kGameDir, SwitchesOf({c.states.ipx, c.states.joystick, c.states.dialup}), c.password,
                                  "192.0.2.10", "27015"));
    }
    // The loop compares two built join lines, which would also match if both were wrong in the
    // same way; this literal pins the text for langame alone.
    EXPECT_EQ(JoinCommandLine(kGameDir, SwitchesOf({.langame = true}), "abc", "192.0.2.10", "27015"),
              "D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy  +password abc +connect 192.0.2.10:27015");
}

TEST(CommandLines, FieldsArePassedAsTypedWithoutQuotes) {
    // Neither the folder with a space nor the two-word password gets quotes, and ".5" stays ".5"
    // instead of being rewritten as a number.
    EXPECT_EQ(CreateCommandLine("C:\\Program Files\\HL", kInitialSwitches, "two words", ".5", "de_dust"),
              "C:\\Program Files\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy  +password two words"
              " +sv_password two words +maxplayers .5 +map de_dust");
    // The password " x " keeps its own spaces next to the separators, so two spaces stand on both
    // sides of the x. "127.1" and "9/9" are not normalised or refused here; checking belongs to
    // the click, not to the builder.
    EXPECT_EQ(JoinCommandLine(kGameDir, kInitialSwitches, " x ", "127.1", "9/9"),
              "D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy  +password  x  +connect 127.1:9/9");
}

// Wires real launch, options, recent servers and wait objects to fake platform parts. Members are
// built in the order they are declared, so keep each one below those its initialiser uses:
// `recent` needs `files` and `clock`, `wait` needs `fullView` and `waitNetwork`, and `commands`
// comes last because it takes nearly everything.
struct LaunchCommandsTest : ::testing::Test {
    LaunchCommandsTest() {
        state.gamedir = kGameDir;
        // These maps are what the catalogue can offer. A user types the name without ".bsp", so
        // "arena1" matches arena1.bsp.
        for (const char* map : {"arena1.bsp", "de_dust.bsp", "MapName.bsp"}) {
            files.AddFile(std::string(kGameDir) + "\\cstrike\\maps\\" + map);
        }
        (void)state.mapfiles.SetFolder(std::string(kGameDir) + "\\cstrike\\maps\\");
        state.mapfiles.SetPattern("*.bsp");
        // The view and the wait refer to each other. `wait` receives the view when it is built, so
        // the link back can be set only here, once both exist.
        fullView.events = &wait;
        // The window's timer reads the fake network's milliseconds, so probes, server answers and
        // ticks share one time line that a test moves by hand.
        fullView.clock = [this] { return reachability.Milliseconds(); };
    }

    // The message box a test expects, with the caption "Kestrova"; the flags default to a plain OK
    // box, and rows with an icon pass their own.
    ShownBox Box(const std::string& text, unsigned flags = box::kOk) const {
        return {ShownBox::Kind::Message, text, "Kestrova", flags, {}};
    }
    // The process start a test expects: the program path is given separately from the command
    // line, which repeats it, and the game is started minimised.
    StartedProcess Game(const std::string& line) const {
        return {std::string(kGameDir) + "\\hl.exe", line, platform::kShowMinimised};
    }

    platform::fake::FakeFileSystem files;
    platform::fake::FakeProfile profile{files};
    presets::PresetFile getServer{profile, "C:\\Kestrova\\GetServer.ini"};
    platform::fake::FakeTextOrder order;
    window::MainState state{files, order, files.CurrentFolder()};
    testing_support::FakeMainControls window;
    // Reads the same controls that `commands` uses, so a box ticked through `window` or through a
    // menu handler shows up in the next line built.
    LaunchOptions options{window.controls, getServer, files};
    platform::fake::FakeDialogs dialogs;
    BasicNumberConversion numbers;
    platform::fake::FakeProcessStarter processes;
    // Holds the ping replies and the served game servers, records the addresses probed, and owns
    // the millisecond clock that timing tests advance.
    platform::fake::FakeReachability reachability;
    // Supplies the date and time written as `played` in the recent servers file; it is separate
    // from the millisecond clock in `reachability`.
    platform::fake::FakeLocalClock clock;
    servers::RecentServers recent{files, clock, kRecentFile};
    testing_support::FakeServerFullView fullView;
    // Built on `reachability`, so the queries sent during a wait reach the same served servers as
    // the first probe of the join.
    platform::fake::FakeLanNetwork waitNetwork{reachability};
    FullServerWait wait{fullView, waitNetwork, clock};
    testing_support::FakeMainFocus focus;
    LaunchCommands commands{window.controls, state,        options, dialogs, numbers,
                            processes,       reachability, recent,  wait,    focus};
};

TEST_F(LaunchCommandsTest, CreateChecksTheFieldsInOrder) {
    struct Case {
        const char* map;
        const char* maxplayers;
        ShownBox shown;
    };
    // Several rows break more than one rule, and the box shown tells which check comes first. The
    // two special names win even over a bad player count, the untouched "MapName" counts as no
    // map, then the player count is checked, and the catalogue comes last: "nosuchmap" with 33
    // gives "Too many Players", with 32 "Invalid Map!". Map names must match exactly, including
    // case and trailing spaces.
    const Case cases[] = {
        {"tobrinveskreturnsonward", "", Box("EGG!\r\nThanx To Tobrin Vesk")},
        {"marble", "99", Box("EGG!\r\nHey look!\r\nIt's me!\r\nHaldor!", box::kIconInformation)},
        {"MapName", "", Box("Enter a MapName")},
        {"", "4", Box("Enter a MapName")},
        {"nosuchmap", "", Box("Enter a Number of Players")},
        {"nosuchmap", "33", Box("Too many Players")},
        {"arena1", "99", Box("Too many Players")},
        {"arena1", "0", Box("Um...NO")},
        {"arena1", "-0", Box("Um...NO")},
        {"nosuchmap", "32", Box("Invalid Map!")},
        {"Arena1", "4", Box("Invalid Map!")},
        {"arena1 ", "4", Box("Invalid Map!")},
        {"Marble", "4", Box("Invalid Map!")},
        {"mapname", "4", Box("Invalid Map!")},
    };
    for (const auto& c : cases) {
        window.mapname.SetText(c.map);
        window.maxplayers.SetText(c.maxplayers);
        // Drops the box of the previous row, so the comparison below also proves that one click
        // shows exactly one box.
        dialogs.Forget();

        commands.Command1_Click();

        EXPECT_EQ(dialogs.Shown(), std::vector<ShownBox>{c.shown}) << c.map << " / " << c.maxplayers;
        EXPECT_TRUE(processes.Started().empty()) << c.map;
        // A refused field must stop the click before the window is minimised, or the user would be
        // left without the form to correct.
        EXPECT_FALSE(window.window.IsMinimised()) << c.map;
    }
}

TEST_F(LaunchCommandsTest, CreateStartsTheGameMinimisedWithTheFieldsAsTyped) {
    struct Case {
        const char* map;
        const char* maxplayers;
        const char* password;
        const char* line;
    };
    // 32 is the highest count accepted, as 33 is refused in the test above. ".5" passes too, being
    // more than zero and not over the limit, and reaches the game as typed.
    const Case cases[] = {
        {"arena1", "4", "",
         "D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy  +password  +maxplayers 4"
         " +map arena1"},
        {"de_dust", "32", "a b",
         "D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy  +password a b +sv_password a b"
         " +maxplayers 32 +map de_dust"},
        {"de_dust", ".5", "",
         "D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy  +password "
         " +maxplayers .5 +map de_dust"},
    };
    for (const auto& c : cases) {
        // New controls and a new process starter for each row, so the minimised state and the list
        // of starts begin empty. `options` still reads the fixture's own window, where nothing is
        // ticked.
        testing_support::FakeMainControls fresh;
        platform::fake::FakeProcessStarter started;
        LaunchCommands create{fresh.controls, state,        options, dialogs, numbers,
                              started,        reachability, recent,  wait,    focus};
        fresh.mapname.SetText(c.map);
        fresh.maxplayers.SetText(c.maxplayers);
        fresh.password.SetText(c.password);

        create.Command1_Click();

        EXPECT_EQ(started.Started(), std::vector<StartedProcess>{Game(c.line)});
        EXPECT_TRUE(fresh.window.IsMinimised());
        EXPECT_EQ(fresh.mapname.Text(), c.map);
        EXPECT_EQ(fresh.maxplayers.Text(), c.maxplayers);
    }
    // `dialogs` is shared by the rows and not cleared between them, so one check at the end covers
    // them all.
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(LaunchCommandsTest, CreateReadsTheOptionsWhenItRuns) {
    // The player count is left alone; the 4 in the expected line is what the fake field starts
    // with.
    window.mapname.SetText("arena1");
    // Both options change after `options` and `commands` were built. One is set on the control and
    // the other through its menu handler, and both must be in the line, so no copy of the switches
    // may be kept from construction.
    window.dialup.SetChecked(true);
    options.loggingmenu_Click();

    commands.Command1_Click();

    ASSERT_EQ(processes.Started().size(), 1u);
    EXPECT_EQ(processes.Started()[0].commandLine,
              "D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy  -noip  +password  +maxplayers 4"
              " +log on  +map arena1");
}

TEST_F(LaunchCommandsTest, CreateReadsLanGameOnlyWhenItRuns) {
    window.mapname.SetText("arena1");
    window.password.SetText("abc");
    options.langamemenu_Click();

    commands.Command1_Click();
    // A second click on the menu item turns the option off again, so the second start lacks
    // +sv_lan while the rest of the line is unchanged.
    options.langamemenu_Click();
    commands.Command1_Click();

    const std::string start =
        "D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy  +password abc +sv_password abc";
    EXPECT_EQ(processes.Started(), (std::vector<StartedProcess>{Game(start + " +maxplayers 4 +sv_lan 1  +map arena1"),
                                                                Game(start + " +maxplayers 4 +map arena1")}));
}

TEST_F(LaunchCommandsTest, CreateWithAnEmptyCatalogueFindsNoMap) {
    // This state knows the game folder but was given no map folder or pattern. arena1.bsp is on
    // the fake disk all the same, which shows that the map check goes by the catalogue and not by
    // looking for the file.
    window::MainState empty{files, order, files.CurrentFolder()};
    empty.gamedir = kGameDir;
    LaunchCommands create{window.controls, empty,        options, dialogs, numbers,
                          processes,       reachability, recent,  wait,    focus};
    window.mapname.SetText("arena1");

    create.Command1_Click();

    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Invalid Map!"});
    EXPECT_TRUE(processes.Started().empty());
}

TEST_F(LaunchCommandsTest, AGameThatCannotBeStartedIsReported) {
    // The field checks still pass; it is the start of the process that fails, so the error box
    // names the program path instead of a field.
    processes.FailStarts(true);
    window.mapname.SetText("arena1");

    commands.Command1_Click();

    EXPECT_EQ(dialogs.Shown(),
              std::vector<ShownBox>{Box("The game could not be started:\r\nD:\\Games\\HL\\hl.exe", box::kIconError)});
    // The failed start does not bring the window back: it stays minimised behind the error box.
    EXPECT_TRUE(window.window.IsMinimised());
}

TEST_F(LaunchCommandsTest, JoinNeedsAnAddressThenAPort) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"", "", "Enter an IP Address"},
        {"", "27015", "Enter an IP Address"},
        {"127.0.0.1", "", "Enter a Port Number"},
    };
    // The address would answer, so the row with an empty port is stopped by the missing port and
    // not by a failed probe.
    reachability.ReplyFrom(NetworkOrder(127, 0, 0, 1));
    for (const auto& [address, port, message] : cases) {
        window.iptoconnect.SetText(address);
        window.ipport.SetText(port);
        dialogs.Forget();

        commands.Command6_Click();

        EXPECT_EQ(dialogs.Shown(), std::vector<ShownBox>{Box(message)}) << address << " / " << port;
        EXPECT_FALSE(window.window.IsMinimised());
        // Empty fields are refused before anything is sent, so the user gets the message without
        // waiting for a probe.
        EXPECT_TRUE(reachability.Probed().empty());
        EXPECT_TRUE(processes.Started().empty());
    }
}

TEST_F(LaunchCommandsTest, JoinReportsAnUnreachableServerWhileMinimisedWithinThreeSeconds) {
    window.iptoconnect.SetText("10.1.2.3");
    window.ipport.SetText("27015");
    // Minimising the window takes time before the probe starts; it counts.
    window.window.OnMinimise([&] { reachability.SetClock(reachability.Milliseconds() + 1000); });
    // Taken before the click, so the limit below covers the whole handler and not just the probe.
    const std::uint32_t click = reachability.Milliseconds();

    commands.Command6_Click();

    // Minimising already used 1000 ms, so at most 2000 ms remain for the probe. A probe that took
    // a full 3000 ms of its own would end at 4000 and fail here.
    EXPECT_LE(reachability.Milliseconds() - click, 3000u);  // on the fake network's clock
    EXPECT_EQ(reachability.Probed(), std::vector<std::uint32_t>{NetworkOrder(10, 1, 2, 3)});
    EXPECT_EQ(dialogs.Shown(), std::vector<ShownBox>{Box("Server Not Available!")});
    // The window is not restored when the server is unreachable; the box appears while it is
    // minimised.
    EXPECT_TRUE(window.window.IsMinimised());
    EXPECT_TRUE(processes.Started().empty());
    EXPECT_EQ(window.iptoconnect.Text(), "10.1.2.3");
}

TEST_F(LaunchCommandsTest, JoinStartsTheGameWhenTheServerAnswers) {
    reachability.ReplyFrom(NetworkOrder(127, 0, 0, 1));
    window.iptoconnect.SetText("127.1");  // shortened: probed as 127.0.0.1, passed on as typed
    // Too large for a real port, yet the join goes through: the ping reply alone is enough, and
    // the text is handed to the game unchanged.
    window.ipport.SetText("99999");
    window.passwordjoin.SetText("pw");
    // Ticked to show that a join ignores it: the expected line has -noip from dialup but no "+log
    // on".
    window.logging.SetChecked(true);
    window.dialup.SetChecked(true);

    commands.Command6_Click();

    EXPECT_EQ(reachability.Probed(), std::vector<std::uint32_t>{NetworkOrder(127, 0, 0, 1)});
    EXPECT_EQ(processes.Started(),
              std::vector<StartedProcess>{Game("D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy  -noip "
                                               " +password pw +connect 127.1:99999")});
    EXPECT_TRUE(window.window.IsMinimised());
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(LaunchCommandsTest, JoinAsksTheGameServerWhenPingGetsNoAnswer) {
    // A very short answer, with no readable server details behind it, is still enough to count the
    // server as available.
    const std::vector<std::uint8_t> info{0xFF, 0xFF, 0xFF, 0xFF, 0x49};
    // Served on one port and with no ping reply set for the address, so the outcome of a row
    // depends on the port text alone.
    reachability.Serve(NetworkOrder(10, 1, 2, 3), 27016, [&](const std::vector<std::uint8_t>&) {
        return std::vector<platform::fake::FakeAnswer>{{.bytes = info}};
    });
    window.iptoconnect.SetText("10.1.2.3");
    const struct {
        const char* port;
        bool started;
    } cases[] = {{"27016", true}, {"27015", false}, {"/27016", false}};
    for (const auto& c : cases) {
        window.ipport.SetText(c.port);
        dialogs.Forget();
        platform::fake::FakeProcessStarter started;
        // Built anew for each row to get its own process starter; the other parts are the
        // fixture's.
        LaunchCommands join{window.controls, state,        options, dialogs, numbers,
                            started,         reachability, recent,  wait,    focus};

        join.Command6_Click();

        const std::string line = std::string(
                                     "D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  -nojoy "
                                     " +password  +connect 10.1.2.3:") +
                                 c.port;
        EXPECT_EQ(started.Started(),
                  c.started ? std::vector<StartedProcess>{Game(line)} : std::vector<StartedProcess>{})
            << c.port;
        EXPECT_EQ(dialogs.Shown(),
                  c.started ? std::vector<ShownBox>{} : std::vector<ShownBox>{Box("Server Not Available!")})
            << c.port;
        EXPECT_TRUE(window.window.IsMinimised());
    }
}

TEST_F(LaunchCommandsTest, SimplePingProbesARejectedAddressAsAllBitsSet) {
    reachability.ReplyFrom(0xFFFFFFFFu);

    // "1/2" is not an address, and the probe then goes to the value with all bits set. A reply is
    // set for exactly that value, so the result is true instead of an early refusal.
    EXPECT_TRUE(commands.SimplePing("1/2", "27015", 0));
    EXPECT_FALSE(commands.SimplePing("127.0.0.1", "/", 0));
    EXPECT_EQ(reachability.Probed(), (std::vector<std::uint32_t>{0xFFFFFFFFu, NetworkOrder(127, 0, 0, 1)}));
}

// What a join leaves in the recent servers: the server it started the game
// for, by the fields' texts, with the name of the query's answer that let it
// start, or none when the echo did; nothing when the game did not start.
TEST_F(LaunchCommandsTest, JoinRecordsTheServerOnlyWhenTheGameStarts) {
    reachability.Serve(NetworkOrder(198, 18, 0, 2), 27015,
                       testing_support::StandIn(standin::GameAnswer::Challenge, {.name = "Home \xC3\xA9t\xC3\xA9"}));
    reachability.Serve(NetworkOrder(198, 18, 0, 3), 27015,
                       testing_support::StandIn(standin::GameAnswer::Old, {.name = "Old style"}));
    reachability.ReplyFrom(NetworkOrder(127, 0, 0, 1));
    // An empty `recorded` and a null one differ: "" expects a record whose name is blank, nullptr
    // expects no record.
    const struct {
        const char* what;
        const char* address;
        const char* port;
        bool startFails;
        const char* recorded;  // the name, or nullptr for no record
    } cases[] = {
        {"the query's answer after a challenge", "198.18.0.2", "27015", false, "Home \xC3\xA9t\xC3\xA9"},
        {"an old-style answer", "198.18.0.3", "27015", false, "Old style"},
        {"the echo decided", "127.0.0.1", "27015", false, ""},
        {"the echo decided, the port no port", "127.0.0.1", "x", false, ""},
        {"the probe stopped the join", "198.18.0.9", "27015", false, nullptr},
        {"the game could not be started", "198.18.0.2", "27015", true, nullptr},
    };
    const std::string file = kRecentFile;
    for (const auto& c : cases) {
        // Clears the record of the previous row. Each row then expects its server as section [1],
        // and a row without a record expects the file to read as empty.
        files.RemoveFile(file);
        clock.Set({2027, 1, 4, 21, 5, 30});
        window.iptoconnect.SetText(c.address);
        window.ipport.SetText(c.port);
        // The password is filled in to show that it stays out of the file: the expected record
        // holds address, port, name and time.
        window.passwordjoin.SetText("secret");
        // Set in every row, so a failure asked for in one row does not carry over to the next.
        processes.FailStarts(c.startFails);

        commands.Command6_Click();

        EXPECT_EQ(files.Content(file), c.recorded == nullptr
                                           ? std::string()
                                           : "[1]\r\naddress=" + std::string(c.address) + "\r\nport=" + c.port +
                                                 "\r\nname=" + c.recorded + "\r\nplayed=2027-01-04 21:05:30\r\n")
            << c.what;
    }
}

TEST_F(LaunchCommandsTest, AHistoryThatCannotBeWrittenLeavesTheJoinAsItWas) {
    reachability.ReplyFrom(NetworkOrder(127, 0, 0, 1));
    const std::string old = "[1]\r\naddress=127.0.0.2\r\nport=27015\r\nname=kept\r\nplayed=2027-01-01 10:00:00\r\n";
    // Read-only, so saving the new entry fails after the server has answered.
    files.AddFile(kRecentFile, old, platform::fake::attr::kReadOnly);
    window.iptoconnect.SetText("127.0.0.1");
    window.ipport.SetText("27015");

    commands.Command6_Click();

    // The history is secondary to the join: the game starts, no box appears, and the old entry
    // survives untouched.
    EXPECT_EQ(processes.Started().size(), 1u);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(files.Content(kRecentFile), old);
}

// A server at 10.1.2.3:27015 that drops ping and answers the query with
// `players` of 16, 5 ms after each request; the Join fields hold its address.
struct FullServerJoinTest : LaunchCommandsTest {
    FullServerJoinTest() {
        // Runs for each request and reads `players` and `answerMs` at that moment. A test can
        // therefore free a slot in the middle of a wait by assigning `players`; the next query
        // sees it.
        reachability.Serve(NetworkOrder(10, 1, 2, 3), 27015, [this](const std::vector<std::uint8_t>& request) {
            const standin::ServerDetails details{.name = "Full House", .players = players, .limit = 16};
            std::vector<platform::fake::FakeAnswer> answers;
            for (const auto& reply : standin::GameServer(standin::GameAnswer::Info, details)(request)) {
                answers.push_back({.bytes = reply.bytes, .delayMs = answerMs});
            }
            return answers;
        });
        // The port is not set, as the field already starts at 27015. The ticked joystick drops
        // -nojoy from the lines of these tests.
        window.iptoconnect.SetText("10.1.2.3");
        window.passwordjoin.SetText("pw");
        window.joystick.SetChecked(true);
    }
    // Plays the window's timer and socket messages until it closes or `ms` have passed.
    void RunFor(std::uint32_t ms) {
        const std::uint32_t end = reachability.Milliseconds() + ms;
        // The end is tested with != because the clock moves by exactly 1 ms a turn. A larger step
        // could jump over `end` and keep the loop running.
        while (fullView.open && reachability.Milliseconds() != end) {
            reachability.SetClock(reachability.Milliseconds() + 1);
            // Socket messages go first, so an answer that arrives in the same millisecond as a
            // timer tick is handled before it.
            if (waitNetwork.MessageWaiting()) {
                wait.WaitSocket_DataArrival();
            }
            // The answer just handled may have ended the wait and closed the window, so this is
            // asked again before the timer runs.
            if (fullView.open) {
                fullView.TickWhenDue(reachability.Milliseconds());
            }
        }
    }
    // The line of a join of this server when it is not full.
    std::string FreeLine() {
        // Kept so that the server is as full afterwards as the calling test left it.
        const std::uint8_t before = players;
        // 3 of 16 is not full, so the join below starts the game without opening the wait window.
        players = 3;
        // A starter of its own keeps this trial start out of `processes`, which the tests expect
        // to hold just the start after the wait. The trial join does still minimise the main
        // window and use the fixture's recent servers.
        platform::fake::FakeProcessStarter started;
        LaunchCommands join{window.controls, state,        options, dialogs, numbers,
                            started,         reachability, recent,  wait,    focus};
        join.Command6_Click();
        players = before;
        EXPECT_EQ(fullView.shows, 0);
        EXPECT_EQ(started.Started().size(), 1u);
        return started.Started().empty() ? "" : started.Started()[0].commandLine;
    }

    std::uint8_t players = 16;
    // Delay of the query's answer; tests change it to place the answer before or after the ping.
    std::uint32_t answerMs = 5;
};

TEST_F(FullServerJoinTest, AFreeSlotStartsTheGameWithTheLineOfTheClick) {
    const std::string line = FreeLine();
    EXPECT_EQ(line, "D:\\Games\\HL\\hl.exe -console -game cstrike  -noipx  +password pw +connect 10.1.2.3:27015");
    // Runs as the wait window appears. The join minimised the main window for the probe, so it has
    // to be restored by now, and no game may have started while the server is full.
    fullView.onShow = [&] {
        EXPECT_FALSE(window.window.IsMinimised()) << "the main window is restored behind the wait";
        EXPECT_TRUE(processes.Started().empty());
    };
    // Runs while the click is still in progress; Command6_Click goes on once the wait has ended.
    fullView.whileOpen = [&] {
        EXPECT_EQ(fullView.fullText, "Full House is full: 16 of 16 players.");
        // Three seconds with 16 of 16 players: the wait must go on without starting anything.
        RunFor(3000);
        // The modal window keeps the fields from changing; the options could, but the line is the click's.
        window.joystick.SetChecked(false);
        // One slot is free from the next query on. That answer ends the wait, and RunFor returns
        // early because the window has closed.
        players = 15;
        RunFor(3000);
    };

    commands.Command6_Click();

    EXPECT_EQ(fullView.shows, 1);
    // `line` was taken while joystick was ticked. Had the line been built again after the wait, it
    // would contain -nojoy and differ.
    EXPECT_EQ(processes.Started(), std::vector<StartedProcess>{Game(line)});
    EXPECT_TRUE(window.window.IsMinimised()) << "minimised again as the game starts";
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(focus.focused.empty());
    // The wait must close its socket however it ends; the cancel test checks the same.
    EXPECT_EQ(waitNetwork.OpenSockets(), 0);
}

TEST_F(FullServerJoinTest, JoinNowStartsTheGameAtOnce) {
    const std::string line = FreeLine();
    fullView.whileOpen = [&] {
        RunFor(500);
        // The server is still at 16 of 16 here, so the start comes from the button and not from a
        // free slot.
        wait.JoinNowButton_Click();
    };

    commands.Command6_Click();

    EXPECT_EQ(processes.Started(), std::vector<StartedProcess>{Game(line)});
    EXPECT_TRUE(window.window.IsMinimised());
}

TEST_F(FullServerJoinTest, ACancelledWaitStartsNothingAndLeavesTheFocusOnJoinAndPlay) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Cancel");
        // The list grows with each focus change, so it is emptied to check that each way of
        // closing sets the focus exactly once.
        focus.focused.clear();
        fullView.whileOpen = [&] {
            RunFor(4500);
            // Closing the window by its box must end the wait just as Cancel does: no start, the
            // main window back and the focus on Command6.
            closeBox ? wait.ServerFull_Unload() : wait.CancelButton_Click();
        };

        commands.Command6_Click();

        EXPECT_TRUE(processes.Started().empty());
        EXPECT_FALSE(window.window.IsMinimised());
        EXPECT_EQ(focus.focused, std::vector<window::MainField>{window::MainField::Command6});
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(waitNetwork.OpenSockets(), 0);
    }
}

// A join after the wait is recorded as the game starts, with the name of the
// probe's answer; a cancelled wait records nothing.
TEST_F(FullServerJoinTest, AJoinAfterTheWaitIsRecordedAndACancelledOneIsNot) {
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "Cancel" : "a free slot");
        files.RemoveFile(kRecentFile);
        clock.Set({2027, 1, 4, 21, 5, 30});
        // Makes the server full again for this round, whatever an earlier round left behind.
        players = 16;
        fullView.whileOpen = [&] {
            RunFor(2500);
            // The name is already known from the first answer, but the entry must wait until the
            // game starts, or a cancelled wait would leave one behind.
            EXPECT_EQ(files.Content(kRecentFile), "") << "nothing recorded while the wait lasts";
            if (cancelled) {
                wait.CancelButton_Click();
                return;
            }
            // With 15 of 16 the next answer ends the wait, the game starts, and the record is
            // written under the name from the probe.
            players = 15;
            RunFor(2500);
        };

        commands.Command6_Click();

        EXPECT_EQ(files.Content(kRecentFile),
                  cancelled ? std::string()
                            : "[1]\r\naddress=10.1.2.3\r\nport=27015\r\nname=Full House\r\nplayed=2027-01-04 "
                              "21:05:30\r\n");
    }
}

TEST_F(FullServerJoinTest, APingFirstLeavesTheFullAnswer100MsMore) {
    // The ping answers at once, which alone would let the game start; what is tested is how long
    // the join still listens for a "full" answer.
    reachability.ReplyFrom(NetworkOrder(10, 1, 2, 3), 0);
    // The two sides of the limit: at 100 ms the full answer still counts and the wait opens, at
    // 101 ms it comes too late and the game starts directly.
    for (const std::uint32_t ms : {100u, 101u}) {
        SCOPED_TRACE(ms);
        answerMs = ms;
        fullView.shows = 0;
        // Ends the wait with a start, so both rows start one game and the number of times the
        // window was shown is what tells them apart.
        fullView.whileOpen = [&] { wait.JoinNowButton_Click(); };
        platform::fake::FakeProcessStarter started;
        LaunchCommands join{window.controls, state,        options, dialogs, numbers,
                            started,         reachability, recent,  wait,    focus};

        join.Command6_Click();

        EXPECT_EQ(fullView.shows, ms == 100 ? 1 : 0);
        EXPECT_EQ(started.Started().size(), 1u) << "Join Now, or the game at once";
    }
}

TEST_F(FullServerJoinTest, TheQueryFirstAndFullWaitsWhateverThePing) {
    // The query answers after 5 ms and the ping after 400. The full answer comes first and settles
    // it, so the later ping must not start the game.
    reachability.ReplyFrom(NetworkOrder(10, 1, 2, 3), 400);
    fullView.whileOpen = [&] { wait.CancelButton_Click(); };

    commands.Command6_Click();

    EXPECT_EQ(fullView.shows, 1);
    EXPECT_TRUE(processes.Started().empty());
}

}  // namespace
}  // namespace kestrova::launch

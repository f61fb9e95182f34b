/*
 * Exercises LaunchOptions against in-memory fakes: a file system, a profile layered on it and a
 * window with five check items. Stored text in GetServer.ini flows through RestoreLaunchOptions
 * into the marks, a click flips a mark and writes it back, and Switches turns the marks into
 * command-line texts. The marks live in the fake window and not in LaunchOptions, so tests can
 * read or set them directly. Most tests share the fixture; the two that inspect how the file is
 * read build their own objects around a recording profile.
 */
#include "launch/launch_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "unit/fake_main_controls.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_profile.h"
#include "platform/ini_document.h"

namespace kestrova::launch {
namespace {

using platform::fake::FakeFileSystem;
using platform::fake::FakeProfile;

constexpr const char* kGetServer = "C:\\Kestrova\\GetServer.ini";

// The check marks of the four options and "LAN Game Only", in that order.
std::vector<bool> MarksOf(const testing_support::FakeMainControls& window) {
    return {window.ipx.Checked(), window.joystick.Checked(), window.dialup.Checked(), window.logging.Checked(),
            window.langame.Checked()};
}

// Member order matters: each object holds on to or is built from ones declared above it, so files
// must come first and options last. No file exists at the start; a test that needs one calls
// Store.
struct LaunchOptionsTest : ::testing::Test {
    FakeFileSystem files;
    FakeProfile profile{files};
    presets::PresetFile getServer{profile, kGetServer};
    testing_support::FakeMainControls window;
    LaunchOptions options{window.controls, getServer, files};

    // Calling it again replaces the earlier content, which lets a loop run several cases on one
    // path.
    void Store(const std::string& parameters) { files.AddFile(kGetServer, "[Parameters]\r\n" + parameters); }
    std::vector<bool> Marks() const { return MarksOf(window); }
};

TEST_F(LaunchOptionsTest, WithoutTheFileEverythingStaysOffAndNothingIsCreated) {
    options.RestoreLaunchOptions();

    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false, false, false}));
    // Restoring must only read: writing the defaults back would create the file here.
    EXPECT_FALSE(files.Exists(kGetServer));
}

TEST_F(LaunchOptionsTest, OnlyExactlyOneTurnsAnOptionOn) {
    // The comparison is on the text, not on a number or a truth word, so "10" and "yes" stay off
    // although both could pass for true.
    const std::pair<const char*, bool> cases[] = {
        {"1", true},
        {"0", false},
        {"", false},
        {"10", false},
        {"yes", false},
        {"true", false},
        {" 1 ", true},                      // blanks around a value are not part of it
        {"1000000000000000000000", false},  // cut to 19 characters, still not "1"
    };
    for (const auto& [stored, on] : cases) {
        // Fresh fakes for each case, so a mark set by "1" cannot leak into the next case and hide
        // a wrong result.
        FakeFileSystem freshFiles;
        FakeProfile freshProfile{freshFiles};
        presets::PresetFile file{freshProfile, kGetServer};
        testing_support::FakeMainControls freshWindow;
        freshFiles.AddFile(kGetServer, std::string("[Parameters]\r\nipx=") + stored + "\r\nlangame=" + stored + "\r\n");

        // The temporary may end with this statement because the marks it set stay in freshWindow.
        LaunchOptions(freshWindow.controls, file, freshFiles).RestoreLaunchOptions();

        EXPECT_EQ(freshWindow.ipx.Checked(), on) << '"' << stored << '"';
        EXPECT_EQ(freshWindow.langame.Checked(), on) << '"' << stored << '"';
    }
}

TEST_F(LaunchOptionsTest, EachKeyRestoresItsOwnItem) {
    // Expected marks are in MarksOf order: ipx, joystick, dialup, logging, langame. The first case
    // also shows that a bad value, logging=yes, does not disturb ipx=1 beside it.
    const std::pair<const char*, std::vector<bool>> cases[] = {
        {"ipx=1\r\nlogging=yes\r\n", {true, false, false, false, false}},
        {"joystick=1\r\ndialup=1\r\nlogging=1\r\n", {false, true, true, true, false}},
        {"langame=1\r\n", {false, false, false, false, true}},
    };
    for (const auto& [stored, marks] : cases) {
        testing_support::FakeMainControls fresh;
        Store(stored);
        LaunchOptions(fresh.controls, getServer, files).RestoreLaunchOptions();
        EXPECT_EQ(MarksOf(fresh), marks) << stored;
    }
}

// Records the reads, to see their order, defaults and capacity.
struct RecordingProfile : platform::Profile {
    std::string ReadString(const std::string&, const std::string& section, const std::string& key,
                           const std::string& defaultText, std::size_t capacity) override {
        reads.emplace_back(section, key, defaultText, capacity);
        // Answers as if the key were missing, so the caller sees its own default.
        return defaultText;
    }
    bool WriteString(const std::string&, const std::string&, const std::string&, const std::string&) override {
        ++writes;
        return true;
    }
    std::string AnsiText(std::u16string_view text) override { return platform::IniDocument::AnsiText(text); }
    std::vector<std::tuple<std::string, std::string, std::string, std::size_t>> reads;
    int writes = 0;
};

// A file that the one read does not answer (here UTF-16BE) is read through the profile functions.
TEST(LaunchOptionsRestore, ReadsTheFiveKeysInOrderWithTheirDefaults) {
    FakeFileSystem files;
    // The length is passed because the text holds zero bytes; without it the string would end
    // after the two bytes of the byte order mark.
    files.AddFile(kGetServer, std::string("\xFE\xFF\0[\0P\0]", 8));
    RecordingProfile profile;
    presets::PresetFile getServer{profile, kGetServer};
    testing_support::FakeMainControls window;

    LaunchOptions(window.controls, getServer, files).RestoreLaunchOptions();

    using Read = std::tuple<std::string, std::string, std::string, std::size_t>;
    // The read order, joystick before ipx, differs from the order of MarksOf. The default for
    // logging is a path and not "0", but since it is not "1" the item still ends up off, as
    // checked below.
    EXPECT_EQ(profile.reads, (std::vector<Read>{{"Parameters", "joystick", "0", 20},
                                                {"Parameters", "ipx", "0", 20},
                                                {"Parameters", "dialup", "0", 20},
                                                {"Parameters", "logging", "c:\\", 20},
                                                {"Parameters", "langame", "0", 20}}));
    EXPECT_EQ(profile.writes, 0);
    EXPECT_FALSE(window.logging.Checked());
}

// A GetServer.ini of thousands of presets is read once, not once per option.
TEST(LaunchOptionsRestore, APlainFileIsAnsweredFromOneReadWithoutTheProfileFunctions) {
    FakeFileSystem files;
    // The section wanted comes second, so the one read has to get past a preset section first. The
    // absent joystick and dialup must come out off without falling back to the profile.
    files.AddFile(kGetServer, "[1]\r\ndetail1=ConstKSTV\r\n[Parameters]\r\nipx=1\r\nlogging=1\r\nlangame=1\r\n");
    RecordingProfile profile;
    presets::PresetFile getServer{profile, kGetServer};
    testing_support::FakeMainControls window;

    LaunchOptions(window.controls, getServer, files).RestoreLaunchOptions();

    EXPECT_TRUE(profile.reads.empty());
    EXPECT_EQ(MarksOf(window), (std::vector<bool>{true, false, false, true, true}));
}

TEST_F(LaunchOptionsTest, EachClickFlipsItsItemAndStoresItAtOnce) {
    struct Toggle {
        std::function<void()> click;
        // A reference, so Checked() shows the state after each click and not a copy taken when the
        // table was built.
        platform::fake::FakeCheckItem& item;
        const char* key;
    };
    const Toggle toggles[] = {
        {[&] { options.IPXmenu_Click(); }, window.ipx, "ipx"},
        {[&] { options.joystickmenu_Click(); }, window.joystick, "joystick"},
        {[&] { options.Usingdialupmenu_Click(); }, window.dialup, "dialup"},
        {[&] { options.loggingmenu_Click(); }, window.logging, "logging"},
        {[&] { options.langamemenu_Click(); }, window.langame, "langame"},
    };
    for (const auto& toggle : toggles) {
        toggle.click();
        EXPECT_TRUE(toggle.item.Checked()) << toggle.key;
        // The default "absent" tells a key that was never written from a stored "0". The first
        // click starts with no file, so it must also create it.
        EXPECT_EQ(getServer.ReadValue("Parameters", toggle.key, "absent", 20), "1") << toggle.key;

        toggle.click();
        EXPECT_FALSE(toggle.item.Checked()) << toggle.key;
        EXPECT_EQ(getServer.ReadValue("Parameters", toggle.key, "absent", 20), "0") << toggle.key;
    }
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false, false, false}));
}

// The mark follows the click and not the outcome of the write: the item shows on while the file
// keeps 0, so a later restore would turn it off again.
TEST_F(LaunchOptionsTest, AFailedWriteStillFlipsTheMarkForThisRun) {
    Store("ipx=0\r\nlangame=0\r\n");
    files.Lock(kGetServer);

    options.IPXmenu_Click();
    options.langamemenu_Click();

    EXPECT_TRUE(window.ipx.Checked());
    EXPECT_TRUE(window.langame.Checked());
    EXPECT_EQ(files.Content(kGetServer), "[Parameters]\r\nipx=0\r\nlangame=0\r\n");
}

// Two options work in reverse: ipx and joystick yield a switch while unchecked, to turn the
// feature off, whereas the other three yield one while checked. Each non-empty text brings its own
// blanks on both sides.
TEST_F(LaunchOptionsTest, SwitchesFollowTheMarksWhenAsked) {
    EXPECT_EQ(options.Switches().ipx, " -noipx ");
    EXPECT_EQ(options.Switches().joystick, " -nojoy ");
    EXPECT_EQ(options.Switches().dialup, "");
    EXPECT_EQ(options.Switches().logging, "");
    EXPECT_EQ(options.Switches().langame, "");

    // Set on the items directly, with no click and no file, so the texts can only come from the
    // marks as they stand when Switches is called.
    window.ipx.SetChecked(true);
    window.joystick.SetChecked(true);
    window.dialup.SetChecked(true);
    window.logging.SetChecked(true);
    window.langame.SetChecked(true);
    const SwitchTexts on = options.Switches();
    EXPECT_EQ(on.ipx, "");
    EXPECT_EQ(on.joystick, "");
    EXPECT_EQ(on.dialup, " -noip ");
    EXPECT_EQ(on.logging, " +log on ");
    EXPECT_EQ(on.langame, " +sv_lan 1 ");
}

}  // namespace
}  // namespace kestrova::launch

/*
 * Runs the main window's start-up, menu clicks and unloading against a complete fake program.
 * Main_Load restores the launch options, finds the game folder, fills the map list, shows the
 * window and then builds the Load menus from the two preset files. If the game is not installed,
 * it leaves by throwing ProgramEnd, so the later steps never run. The files, maps and registry
 * must therefore be set up before Main_Load is called.
 */
#include "app/main.h"

#include <gtest/gtest.h>

#include "app/program_end.h"
#include "unit/fake_main_window.h"

namespace kestrova::app {
namespace {

using testing_support::FakeProgram;

TEST(Main, LoadRunsTheFourStagesInOrder) {
    FakeProgram program;
    // GetServer.ini holds both the launch options and the join presets. "ipx=10" and "dialup=yes"
    // are there to stay off, as only "1" turns an option on.
    program.files.AddFile(program.ProgramFile("GetServer.ini"),
                          "[Parameters]\r\njoystick=1\r\nipx=10\r\ndialup=yes\r\nlogging=1\r\n"
                          "[1]\r\ndetail1=ConstKSTV\r\ndetail5=LAN party\r\n");
    program.files.AddFile(program.ProgramFile("SetServer.ini"), "[1]\r\ndetail5=Dust\r\n[2]\r\ndetail5=Aztec\r\n");
    for (const char* map : {"de_dust.bsp", "cs_office.bsp", "De_Aztec.BSP"}) {
        program.AddMap(map);
    }

    // The window shows once the map list is filled, before the Load menus are built.
    std::vector<std::string> mapsShown;
    int createItemsShown = 0;
    // Registered before loading, since the first showing happens inside Main_Load. It copies the
    // lists at that moment for comparison with their final state.
    program.window.OnFirstShow([&] {
        mapsShown = program.mapname.Items().Items();
        createItemsShown = program.loadcreate.Count();
    });

    program.main.Main_Load();

    EXPECT_TRUE(program.window.Shown());
    EXPECT_EQ(mapsShown, program.mapname.Items().Items());
    // One item, against three at the end: the window appeared while the create menu held only its
    // blank entry.
    EXPECT_EQ(createItemsShown, 1);
    EXPECT_TRUE(program.joystick.Checked());
    EXPECT_FALSE(program.ipx.Checked());
    EXPECT_FALSE(program.dialup.Checked());
    EXPECT_TRUE(program.logging.Checked());
    EXPECT_EQ(program.main.State().gamedir, FakeProgram::kGame);
    // Sorted without regard to case, which puts De_Aztec before de_dust, and the extension is
    // removed in either case.
    EXPECT_EQ(program.mapname.Items().Items(), (std::vector<std::string>{"cs_office", "De_Aztec", "de_dust"}));
    EXPECT_EQ(program.mapname.Text(), "MapName");
    EXPECT_EQ(program.loadcreate.Captions(), (std::vector<std::string>{"Blank Parameters", "Dust", "Aztec"}));
    EXPECT_EQ(program.loadjoin.Captions(), (std::vector<std::string>{"Blank Parameters", "LAN party"}));
    EXPECT_TRUE(program.dialogs.Shown().empty());
}

TEST(Main, EndingTheProgramInStartUpSkipsTheLaterStages) {
    FakeProgram program;
    program.AddMap("de_dust.bsp");
    program.files.AddFile(program.ProgramFile("SetServer.ini"), "[1]\r\ndetail5=Dust\r\n");
    // A map and a preset do exist, so the empty map list and the single menu item below can only
    // mean that those stages were skipped.
    program.registry = {};  // no install key at all

    EXPECT_THROW(program.main.Main_Load(), ProgramEnd);

    EXPECT_FALSE(program.window.Shown());
    EXPECT_EQ(program.dialogs.Messages(), std::vector<std::string>{"Half Life Not Installed"});
    EXPECT_EQ(program.mapname.Items().Count(), 0);
    EXPECT_EQ(program.loadcreate.Count(), 1);
}

TEST(Main, MissingMapsFolderGivesAnEmptyListAndStartUpGoesOn) {
    // No map is added, so there is no maps folder. That is not treated as an error: start-up goes
    // on and the menu still gets its blank entry plus "Dust", hence 2.
    FakeProgram program;
    program.files.AddFile(program.ProgramFile("SetServer.ini"), "[1]\r\ndetail5=Dust\r\n");

    program.main.Main_Load();

    EXPECT_EQ(program.mapname.Items().Count(), 0);
    EXPECT_EQ(program.main.State().mapfiles.Count(), 0);
    EXPECT_EQ(program.loadcreate.Count(), 2);
}

TEST(Main, AboutShowsFourLinesUnderItsOwnTitle) {
    FakeProgram program;

    program.main.aboutbox_Click();

    // Ends the test if no box was shown, because the next line takes a reference to the first one.
    ASSERT_EQ(program.dialogs.Shown().size(), 1u);
    const auto& box = program.dialogs.Shown()[0];
    EXPECT_EQ(box.title, "About");
    EXPECT_EQ(box.flags, platform::box::kIconInformation);
    EXPECT_EQ(box.text,
              "Kestrova By Mirrowen\r\n"
              "Report any Bugs/Suggestions To bugs@kestrova.example\r\n"
              "Beta 1 GUI Type 3\r\n"
              "Updated on 2/25/03");
}

TEST(Main, UnloadClosesTheMapCycleEditorToo) {
    FakeProgram program;
    program.main.Main_Load();
    program.main.mapcycle_Click();
    // Without an open editor the checks after unloading would pass and prove nothing.
    ASSERT_TRUE(program.mapEditView.shown);

    program.main.Main_Unload();

    EXPECT_FALSE(program.mapEditView.list1);
    EXPECT_FALSE(program.mapEditView.shown);
}

TEST(Main, LoadingACreatePresetRunsThePlayerLimitRule) {
    FakeProgram program;
    program.files.AddFile(program.ProgramFile("SetServer.ini"),
                          "[1]\r\ndetail1=ConstKSTV\r\ndetail2=de_dust\r\ndetail4=x\r\ndetail5=Odd\r\n");
    program.main.Main_Load();

    // Entry 0 is the blank one, so 1 is the preset from section [1].
    program.main.loadcreate_Click(1);

    EXPECT_EQ(program.mapname.Text(), "de_dust");
    // The preset's "x" is not a number, so the limit rule empties the field. The map name and the
    // caption from the same preset are still applied.
    EXPECT_EQ(program.maxplayers.Text(), "");
    EXPECT_EQ(program.frame2.Text(), "Create Server - Odd");
}

}  // namespace
}  // namespace kestrova::app

// The Load menus and the two "Save..." commands, on in-memory controls and
// files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fake/fake_controls.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_event_pump.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_profile.h"
#include "platform/fake/fake_text_order.h"
#include "presets/preset_menus.h"
#include "presets/preset_saving.h"
#include "support/unicode_files.h"
#include "unit/fake_main_controls.h"

namespace kestrova::presets {
namespace {

using namespace platform::fake;
using platform::Answer;
using Strings = std::vector<std::string>;

// Create presets are planted in and read back from this path, Join presets from the next one. Both
// keep a section per slot, but the keys differ: in a Create slot detail2 is the map, detail3 the
// password and detail4 the player count; in a Join slot detail2 is the address, detail3 the port
// and detail4 the password. The name is detail5 in both.
constexpr const char* kSetServer = "C:\\Kestrova\\SetServer.ini";
constexpr const char* kGetServer = "C:\\Kestrova\\GetServer.ini";
// Must end in a backslash, because InstallMaps and the checks test append a file name to it
// directly.
constexpr const char* kMaps = "D:\\HL\\cstrike\\maps\\";

// Counts the whole-file reads that reach the disk.
class CountingFiles : public platform::FileSystem {
public:
    // Holds the disk by reference, so the disk has to outlive this object; everything but the
    // count is passed straight on to it.
    explicit CountingFiles(FakeFileSystem& disk) : disk_(disk) {}
    bool IsOrdinaryFile(const std::string& path) override { return disk_.IsOrdinaryFile(path); }
    bool Exists(const std::string& path) override { return disk_.Exists(path); }
    bool IsFolder(const std::string& path) override { return disk_.IsFolder(path); }
    std::optional<Strings> ListFiles(const std::string& folder, const std::string& pattern) override {
        return disk_.ListFiles(folder, pattern);
    }
    std::optional<std::string> ReadFile(const std::string& path) override {
        // Counted before the disk answers, so a read of a missing file counts too. The slot search
        // without any file relies on that and expects exactly one read.
        ++reads;
        return disk_.ReadFile(path);
    }
    std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) override {
        // Shares the counter with ReadFile, so a test sees the number of reads whichever of the
        // two the code uses.
        ++reads;
        return disk_.ReadSmallFile(path, limit);
    }
    bool ReplaceFile(const std::string& path, const std::string& content) override {
        return disk_.ReplaceFile(path, content);
    }
    std::string ProgramFolder() override { return disk_.ProgramFolder(); }
    std::string CurrentFolder() override { return disk_.CurrentFolder(); }

    // Public so that a test can set it to 0 just before the step it measures.
    int reads = 0;

private:
    FakeFileSystem& disk_;
};

// Accepts a text only if the whole of it is a number, which lets the saving code run without the
// platform's own conversion.
class PlainNumbers : public platform::NumberConversion {
public:
    std::optional<std::int32_t> ToInt32(const std::string& text) override {
        const auto value = ToDouble(text);
        return value ? std::optional<std::int32_t>(static_cast<std::int32_t>(*value)) : std::nullopt;
    }
    std::optional<double> ToDouble(const std::string& text) override {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod leaves `end` at the first character it could not use, so "12x" stops at the x and
        // is refused. Empty text needs its own test: there `end` already points at the terminator
        // and would look like a complete number.
        return (text.empty() || *end != '\0') ? std::nullopt : std::optional<double>(value);
    }
};

// The controls come from the base class, which is constructed before the members, so state, menus
// and saving can be bound to them. Menus and saving work on the same controls, state and preset
// files, so what a load leaves behind is what the next save starts from.
class Presets : public ::testing::Test, protected testing_support::FakeMainControls {
protected:
    Presets() {
        // Stands in for the player-limit rule: anything but digits is emptied.
        maxplayers.onChange = [this] {
            // The handler sets the text it is watching. If that raises the change again, the empty
            // text holds no offending character and the second round does nothing. The marker for
            // a missing key is emptied here as well, since it is not all digits.
            if (maxplayers.Text().find_first_not_of("0123456789") != std::string::npos) {
                maxplayers.SetText("");
            }
        };
    }

    // A Create save checks the map name against state.mapfiles, so a test that wants one to get
    // through has to call this first; otherwise "Invalid Map!" ends it before the name box.
    void InstallMaps(const Strings& mapFiles) {
        for (const std::string& file : mapFiles) {
            disk.AddFile(kMaps + file);
        }
        (void)state.mapfiles.SetFolder(kMaps);
        state.mapfiles.SetPattern("*.bsp");
    }
    // A file of Create presets with these names in slots 1, 2, ...
    static std::string CreateFile(const Strings& names) {
        std::string text;
        // Slots count from 1 and names from 0, so CreateFile({"Dust", "Office"}) puts Office into
        // section [2]. The Join tests use these files too where only the mark in detail1 and the
        // name in detail5 matter; detail2 is then de_dust in place of an address.
        for (std::size_t slot = 1; slot <= names.size(); ++slot) {
            text += "[" + std::to_string(slot) + "]\r\ndetail1=ConstKSTV\r\ndetail2=de_dust\r\ndetail3=pw\r\n" +
                    "detail4=8\r\ndetail5=" + names[slot - 1] + "\r\n";
        }
        return text;
    }
    std::string Read(const char* file, int slot, const char* key) {
        // The default "(absent)" tells a missing key from one stored empty, which would read as
        // "".
        return profile.ReadString(file, std::to_string(slot), key, "(absent)", 100);
    }
    // Fills the Create frame and answers the name box and the confirmation.
    void SaveCreate(const std::string& name, const std::string& map = "de_dust") {
        // The answers are queued before the click because the boxes open while the handler runs:
        // first the name box, then the confirmation. The map has to be among those given to
        // InstallMaps.
        mapname.SetText(map);
        maxplayers.SetText("12");
        dialogs.InputNext(name);
        dialogs.AnswerNext(Answer::Yes);
        saving.savecreatemenu_Click();
    }

    // Members are constructed in the order declared, and each one below is handed objects from
    // above: disk to files, files to profile and state, the profile to the preset files, and all
    // of these to menus and saving. A member moved above something it uses would be bound to an
    // object not yet constructed.
    FakeFileSystem disk;
    CountingFiles files{disk};
    FakeProfile profile{files};
    FakeDialogs dialogs;
    PlainNumbers numbers;
    platform::fake::FakeEventPump events;

    FakeTextOrder order;
    window::MainState state{files, order, "C:\\Work"};

    PresetFile setServer{profile, kSetServer};
    // The same file with a small s, used only for the map of a Create preset. Tests that plant
    // SetServer.ini alone still get de_dust through it, so the fake disk has to find a file
    // whatever the case of its path.
    PresetFile setServerLowerCase{profile, "C:\\Kestrova\\setServer.ini"};
    PresetFile getServer{profile, kGetServer};
    PresetMenus menus{controls, state, setServer, setServerLowerCase, getServer, files, events};
    // Takes menus as well, because a save rebuilds the menu it has just added to.
    PresetSaving saving{controls, state, setServer, getServer, menus, files, dialogs, numbers, events};
};

// ---- Load menus

TEST_F(Presets, WithoutFilesBothMenusHoldBlankParametersAlone) {
    menus.RebuildCreateMenu();
    menus.RebuildJoinMenu();
    // The fixed first item has index 0, which makes the index of every later item equal to its
    // slot number.
    EXPECT_EQ(loadcreate.Captions(), Strings{"Blank Parameters"});
    EXPECT_EQ(loadjoin.Captions(), Strings{"Blank Parameters"});
}

// The Click handlers take a 16-bit index, so the last item a menu can hold is 32,767.
TEST_F(Presets, TheMenuListsPresetsUpToTheLastIndexAClickCanCarry) {
    Strings names;
    // Two more presets than fit: with Blank Parameters at 0, slots 1 to 32,767 fill 32,768 items,
    // and slots 32,768 and 32,769 are left out.
    for (int slot = 1; slot <= 32769; ++slot) {
        names.push_back("P" + std::to_string(slot));
    }
    disk.AddFile(kSetServer, CreateFile(names));
    menus.RebuildCreateMenu();
    // Stops the test on a wrong count, so that the captions below are not asked for beyond the end
    // of the menu.
    ASSERT_EQ(loadcreate.Count(), 32768);
    EXPECT_EQ(loadcreate.Caption(10001), "P10001");
    EXPECT_EQ(loadcreate.Caption(32767), "P32767");
}

TEST_F(Presets, TheListEndsAtTheFirstSlotWithoutANameOrNamedNull) {
    // An empty name is still a name: in the last case slot 2 has "detail5=" and gets an item with
    // no text, while slot 3 has no detail5 at all and ends the list. "null" ends it only in small
    // letters, so NULL is listed. Whatever follows the end is left out, like Later in the first
    // two cases.
    const std::pair<std::string, Strings> cases[] = {
        {CreateFile({"Dust", "Office", "null", "Later"}), {"Blank Parameters", "Dust", "Office"}},
        {CreateFile({"Dust"}) + "[2]\r\ndetail1=ConstKSTV\r\n[3]\r\ndetail5=Later\r\n", {"Blank Parameters", "Dust"}},
        {CreateFile({"null", "Dust"}), {"Blank Parameters"}},
        {"[1]\r\ndetail5=NULL\r\n[2]\r\ndetail5=\r\n[3]\r\ndetail1=x\r\n", {"Blank Parameters", "NULL", ""}},
    };
    // Each file replaces the one before, and the same menu is rebuilt over the captions of the
    // previous case, so nothing may be carried over.
    for (const auto& [file, captions] : cases) {
        disk.AddFile(kGetServer, file);
        menus.loadgetmenu_Click();
        EXPECT_EQ(loadjoin.Captions(), captions) << file;
    }
}

TEST_F(Presets, ARebuildReadsTheFileOnceAndLetsEventsRunPerSlot) {
    disk.AddFile(kSetServer, CreateFile({"a", "b", "c", "d", "e"}));
    menus.loadcreatemenu_Click();
    menus.loadcreatemenu_Click();

    EXPECT_EQ(files.reads, 2);
    // Six slots per rebuild: the five presets and slot 6, whose missing name ends the list.
    EXPECT_EQ(events.runs, 2 * 6);
    EXPECT_EQ(loadcreate.Captions(), (Strings{"Blank Parameters", "a", "b", "c", "d", "e"}));
}

TEST_F(Presets, ASlotRemovedByHandLeavesNoStaleItem) {
    disk.AddFile(kSetServer, CreateFile({"a", "b", "c"}));
    menus.RebuildCreateMenu();
    // Planting the file again replaces it, as if slots 2 and 3 had been deleted in an editor. The
    // rebuild has to take the menu from four items down to two.
    disk.AddFile(kSetServer, CreateFile({"a"}));
    menus.loadcreatemenu_Click();
    EXPECT_EQ(loadcreate.Captions(), (Strings{"Blank Parameters", "a"}));
}

TEST_F(Presets, ALongNameIsListedAndLoadedAsItsFirst39Characters) {
    // Six characters over the limit. The menu and the load have to cut at the same place, or the
    // caption in the menu and the name in the frame would differ.
    const std::string name(45, 'x');
    disk.AddFile(kSetServer, CreateFile({name}));
    menus.RebuildCreateMenu();
    menus.loadcreate_Click(1);

    EXPECT_EQ(loadcreate.Caption(1), name.substr(0, 39));
    EXPECT_EQ(state.servername, name.substr(0, 39));
    EXPECT_EQ(frame2.Text(), "Create Server - " + name.substr(0, 39));
}

TEST_F(Presets, LoadingACreatePresetFillsTheCreateFrameOnly) {
    disk.AddFile(kSetServer, CreateFile({"Dust", "Office"}));
    disk.AddFile(kGetServer, "[1]\r\ndetail2=1.2.3.4\r\n");
    // Neither empty nor the address in GetServer.ini, so a load that touched the Join frame would
    // show either way. Both Create slots hold the same map, password and player count; only the
    // name Office tells that slot 2 was read.
    iptoconnect.SetText("10.0.0.1");
    menus.loadcreate_Click(2);

    EXPECT_EQ(mapname.Text(), "de_dust");
    EXPECT_EQ(password.Text(), "pw");
    EXPECT_EQ(maxplayers.Text(), "8");
    EXPECT_EQ(state.servername, "Office");
    EXPECT_EQ(frame2.Text(), "Create Server - Office");
    EXPECT_EQ(iptoconnect.Text(), "10.0.0.1");
    EXPECT_EQ(frame3.Text(), "Join Server");
}

TEST_F(Presets, TheCreateMapIsReadThroughItsOwnFileName) {
    // With the map's file on a disk of its own, the two possible sources give different answers:
    // cs_italy through the map's file, de_dust through SetServer.ini.
    FakeFileSystem otherDisk;
    FakeProfile otherProfile{otherDisk};
    const PresetFile mapFile{otherProfile, "C:\\Kestrova\\setServer.ini"};
    otherDisk.AddFile(mapFile.Path(), "[1]\r\ndetail2=cs_italy\r\n");
    disk.AddFile(kSetServer, CreateFile({"Dust"}));
    PresetMenus wired{controls, state, setServer, mapFile, getServer, files, events};

    wired.loadcreate_Click(1);
    EXPECT_EQ(mapname.Text(), "cs_italy");
}

TEST_F(Presets, MissingCreateKeysGiveTheMarkerExceptThePassword) {
    // Has to outlive the table, whose rows keep pointers into this string.
    const std::string marker = kMissingValue;
    const struct {
        const char* section;
        const char* map;
        const char* players;
        const char* password;
        std::string name;
    } cases[] = {
        {"[1]\r\n", marker.c_str(), "", "", marker},
        {"[1]\r\ndetail2=de_dust\r\ndetail3=\r\ndetail4=x1\r\ndetail5=N\r\n", "de_dust", "", "", "N"},
        {"[1]\r\ndetail3=1717628389--985KSTV\r\ndetail4=32\r\n", marker.c_str(), "32", "", marker},
    };
    for (const auto& c : cases) {
        // An old password shows that the load clears the box, not merely that it leaves an empty
        // one empty.
        password.SetText("old");
        disk.AddFile(kSetServer, c.section);
        // In the first case the player count is missing and in the second it is "x1"; the box ends
        // up empty both times through the digits rule set in the constructor. In the third case 32
        // passes that rule and stays.
        menus.loadcreate_Click(1);
        EXPECT_EQ(mapname.Text(), c.map) << c.section;
        EXPECT_EQ(maxplayers.Text(), c.players) << c.section;
        EXPECT_EQ(password.Text(), c.password) << c.section;
        EXPECT_EQ(state.servername, c.name) << c.section;
        EXPECT_EQ(frame2.Text(), "Create Server - " + c.name) << c.section;
    }
}

TEST_F(Presets, LoadingAJoinPresetFillsTheJoinFrameAndDropsMarkers) {
    disk.AddFile(kGetServer,
                 "[1]\r\ndetail1=ConstKSTV\r\ndetail2=127.0.0.1\r\ndetail3=27016\r\ndetail4=secret\r\ndetail5=Home\r\n"
                 "[2]\r\ndetail4=1717628389--985KSTV\r\n");
    // Put into the Create password, not the Join one: loading a Join preset clears the marker
    // there too, though it leaves the rest of the Create frame alone.
    password.SetText(kMissingValue);
    menus.loadjoin_Click(1);
    EXPECT_EQ(iptoconnect.Text(), "127.0.0.1");
    EXPECT_EQ(ipport.Text(), "27016");
    EXPECT_EQ(passwordjoin.Text(), "secret");
    EXPECT_EQ(state.servernamejoin, "Home");
    EXPECT_EQ(frame3.Text(), "Join Server - Home");
    EXPECT_EQ(password.Text(), "");

    // Slot 2 has no name, so no menu would list it, but the click reads the slot of its index
    // without looking at the menu. Address, port and name come back as the marker; only the
    // password is emptied.
    menus.loadjoin_Click(2);
    EXPECT_EQ(iptoconnect.Text(), kMissingValue);
    EXPECT_EQ(ipport.Text(), kMissingValue);
    EXPECT_EQ(passwordjoin.Text(), "");
    EXPECT_EQ(state.servernamejoin, kMissingValue);
    EXPECT_EQ(frame3.Text(), std::string("Join Server - ") + kMissingValue);
    EXPECT_EQ(frame2.Text(), "Create Server");
}

TEST_F(Presets, BlankParametersResetsTheFrameWithoutReading) {
    disk.AddFile(kSetServer, CreateFile({"Dust"}));
    disk.AddFile(kGetServer, CreateFile({"Home"}));
    // Both frames are filled first, so that the reset has something to clear; the count starts
    // after these loads and covers the two clicks on item 0 alone.
    menus.loadcreate_Click(1);
    menus.loadjoin_Click(1);
    files.reads = 0;

    menus.loadcreate_Click(0);
    // The map and the port below go back to a starting text, "MapName" and "27015", while the
    // other boxes are emptied. "MapName" is not accepted as a map when saving.
    EXPECT_EQ(mapname.Text(), "MapName");
    EXPECT_EQ(maxplayers.Text(), "");
    EXPECT_EQ(password.Text(), "");
    EXPECT_EQ(frame2.Text(), "Create Server");
    EXPECT_EQ(state.servername, "");

    menus.loadjoin_Click(0);
    EXPECT_EQ(iptoconnect.Text(), "");
    EXPECT_EQ(ipport.Text(), "27015");
    EXPECT_EQ(passwordjoin.Text(), "");
    EXPECT_EQ(frame3.Text(), "Join Server");
    EXPECT_EQ(state.servernamejoin, "");
    EXPECT_EQ(files.reads, 0);
}

// ---- Slot searches

TEST_F(Presets, TheSlotSearchTakesTheFirstSlotWithTheNameOrFree) {
    const std::string nineteen(19, 'n'), twenty(20, 'n');
    // A slot is taken only if detail1 is exactly ConstKSTV; "constkstv" counts as free, so New
    // gets slot 2 there. A taken slot without a name is passed over, and so is one named null,
    // which would end the menu. Where section [2] occurs twice the first one counts: the later
    // detail1=x would have made slot 2 free, yet the search goes on to Aztec in 3. Names match by
    // case, so "dust" does not find Dust.
    const struct {
        std::optional<std::string> file;
        std::string name;
        const char* slot;
    } cases[] = {
        {std::nullopt, "Dust", "1"},
        {CreateFile({"Dust", "Office", "Aztec"}), "Office", "2"},
        {CreateFile({"Dust", "Office", "Aztec"}), "Italy", "4"},
        {CreateFile({"Dust", "Office", "Aztec"}) + "[2]\r\ndetail1=x\r\n", "Aztec", "3"},
        {"[1]\r\ndetail1=ConstKSTV\r\n[2]\r\ndetail1=constkstv\r\ndetail5=Old\r\n[3]\r\ndetail1=ConstKSTV\r\n", "New",
         "2"},
        {"[1]\r\ndetail1=ConstKSTV\r\n[2]\r\ndetail1=ConstKSTV\r\ndetail5=Italy\r\n", "Italy", "2"},
        {CreateFile({"Dust"}), "dust", "2"},
        {CreateFile({nineteen}), nineteen, "1"},
        {CreateFile({twenty}), twenty, "2"},
        {CreateFile({"null", "Dust"}), "Dust", "2"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left; a case without a file then really runs without one.
        disk.RemoveFile(kSetServer);
        if (c.file) {
            disk.AddFile(kSetServer, *c.file);
        }
        state.servername = c.name;
        files.reads = events.runs = 0;
        saving.FindCreateSlot();
        EXPECT_EQ(state.anumber, c.slot) << c.name;
        EXPECT_EQ(files.reads, 1) << c.name;
        // Events run once for each slot looked at, the one found included: Italy passes three
        // presets and takes slot 4, which makes four runs.
        EXPECT_EQ(events.runs, std::stoi(c.slot)) << c.name;
    }
}

// The search reads names cut to 19 characters; a stored name that is longer
// is another preset, however it begins, and is never overwritten. Both sides,
// on a plain file (the one-read snapshot) and on one with a NUL byte after
// the presets (read key by key through the profile).
TEST_F(Presets, OnlyAWholeStoredNameMatchesOnEitherSide) {
    using namespace std::string_literals;
    const std::string name = "My Favourite Server";  // 19 characters
    // Cut to 19 characters, "My Favourite Server A" reads just like the name being saved, so the
    // search has to notice that more follows. It then passes slot 1 and takes the free slot 2, or
    // a later slot whose whole name does match. Quotes around a stored value are not part of the
    // name, but they use up room in a short read, hence the quoted cases.
    const struct {
        Strings stored;
        std::string saved;
        const char* slot;
    } cases[] = {
        {{name + " A"}, name, "2"},
        {{name + " on the LAN behind the kitchen, second floor"}, name, "2"},
        {{name}, name, "1"},
        {{name + " A", name}, name, "2"},
        {{"\"" + name + " A\""}, name, "2"},              // read at capacity 20 as the 19 characters within
        {{"\"" + name + "!\""}, name, "2"},               // and at capacity 21 too
        {{"\"" + name + "\""}, name.substr(0, 18), "2"},  // read at capacity 20 as its first 18
        {{"\"" + name.substr(0, 18) + "\""}, name.substr(0, 18), "1"},
        {{name + " A"}, name + " A", "2"},  // 20 characters never match
    };
    // Pointers to the two searches, so that one table of cases serves both files.
    const std::pair<const char*, void (PresetSaving::*)()> sides[] = {{kSetServer, &PresetSaving::FindCreateSlot},
                                                                      {kGetServer, &PresetSaving::FindJoinSlot}};
    for (const auto& [path, find] : sides) {
        // The s suffix keeps the characters after the NUL, where a plain literal would end as a
        // string. Section [9] lies beyond every slot expected here, so the tail changes how the
        // file is read but not the answer.
        for (const std::string& tail : {""s, "[9]\r\nnote=\0\r\n"s}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << path << ", stored " << testing::PrintToString(c.stored) << ", saved "
                                                << c.saved << (tail.empty() ? "" : ", NUL byte"));
                disk.AddFile(path, CreateFile(c.stored) + tail);
                // Both names are set because each search compares its own; the side not under test
                // ignores the other.
                state.servername = state.servernamejoin = c.saved;
                (saving.*find)();
                EXPECT_EQ(state.anumber, c.slot);
            }
        }
    }
}

TEST_F(Presets, ASaveUnderAShorterNameLeavesTheLongerOneAlone) {
    InstallMaps({"de_dust.bsp", "cs_office.bsp"});
    // 21 characters, of which the first 19 are exactly the name saved below.
    const std::string longer = "My Favourite Server A";
    disk.AddFile(kSetServer, CreateFile({longer}));
    disk.AddFile(kGetServer, CreateFile({longer}));
    SaveCreate("My Favourite Server", "cs_office");
    // The first save takes slot 2, and this one has to find its own name there again. A search
    // that failed to would add a slot 3, which is checked below. The Join side is saved twice for
    // the same reason.
    SaveCreate("My Favourite Server", "cs_office");
    iptoconnect.SetText("127.0.0.2");
    for (int save = 0; save < 2; ++save) {
        dialogs.InputNext("My Favourite Server");
        dialogs.AnswerNext(Answer::Yes);
        saving.savegetmenu_Click();
    }

    for (const char* file : {kSetServer, kGetServer}) {
        EXPECT_EQ(Read(file, 1, "detail5"), longer) << file;
        EXPECT_EQ(Read(file, 1, "detail2"), "de_dust") << file;
        EXPECT_EQ(Read(file, 2, "detail5"), "My Favourite Server") << file;
        EXPECT_EQ(Read(file, 3, "detail1"), "(absent)") << file;
    }
    EXPECT_EQ(Read(kSetServer, 2, "detail2"), "cs_office");
    EXPECT_EQ(Read(kGetServer, 2, "detail2"), "127.0.0.2");
}

TEST_F(Presets, TheJoinSlotSearchComparesTheJoinName) {
    disk.AddFile(kGetServer, CreateFile({"Home", "Lan"}));
    // A decoy: a search that compared the Create name would find Home and answer 1.
    state.servername = "Home";
    state.servernamejoin = "Lan";
    saving.FindJoinSlot();
    EXPECT_EQ(state.anumber, "2");
}

// A file with a NUL character, a UTF-8 mark or in UTF-16BE is read key by
// key through the profile functions, as the platform reads it; a UTF-16LE
// file as Notepad saves it is read once, like ANSI text. Either way the menu
// scan and the slot search see what loading sees.
TEST_F(Presets, FilesWithNulBytesOrAMarkAreListedAndSearchedAsTheProfileReadsThem) {
    using namespace std::string_literals;
    using testing_support::Utf16WithMark;
    const std::u16string twoPresets =
        u"[1]\r\ndetail1=ConstKSTV\r\ndetail5=Dust\r\n[2]\r\ndetail1=ConstKSTV\r\ndetail5=Caf\u00e9\r\n";
    // The é has to arrive as the single byte E9, whichever encoding the file uses.
    const Strings menu = {"Blank Parameters", "Dust", "Caf\xE9"};
    const struct {
        std::string file;
        Strings captions;
        bool readOnce;
    } cases[] = {
        {"[1]\r\ndetail1=ConstKSTV\0x\r\ndetail5=Dust\0 y\r\n[2\0]\r\ndetail1=ConstKSTV\r\ndetail5=Caf\xE9\r\n"
         "[3]\r\ndetail5=null\0\r\n"s,
         menu, false},
        {Utf16WithMark(twoPresets), menu, true},
        {Utf16WithMark(twoPresets + u"[3]\r\ndetail5=null\u0000\r\n"s), menu, false},
        {Utf16WithMark(twoPresets) + "x", menu, false},  // an odd byte count
        {Utf16WithMark(u"[1]\r\ndetail1=ConstKSTV\r\ndetail5=\u0100\u4e2d\U0001F600\u00ff\r\n"),
         {"Blank Parameters", "????\xFF"},
         true},
        {Utf16WithMark(twoPresets, true), menu, false},
        {testing_support::Utf8WithMark(twoPresets), menu, false},
        {"\xEF\xBB\xBF[1]\r\ndetail1=ConstKSTV\r\ndetail5=Caf\xC3\xA9 \xE4\xB8\xAD\r\n",
         {"Blank Parameters", "Caf\xE9 ?"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        disk.AddFile(kGetServer, c.file);
        // Counts the menu scan alone. For two presets read key by key that is 4 reads: the
        // snapshot, slots 1 and 2, and slot 3, which ends the list. The three captions give the
        // same figure, as Blank Parameters makes up for the ending slot.
        files.reads = 0;
        menus.loadgetmenu_Click();
        EXPECT_EQ(loadjoin.Captions(), c.captions);
        // One read of the snapshot, and unless it answers, one per slot through the profile.
        EXPECT_EQ(files.reads, c.readOnce ? 1 : 1 + static_cast<int>(c.captions.size()));
        // The last caption has to be found in its own slot, its index in the menu; a new name has
        // to get the slot after it. With three captions that is 2 for Café and 3 for New.
        for (const auto& [name, slot] :
             {std::pair{c.captions.back(), c.captions.size() - 1}, std::pair{std::string("New"), c.captions.size()}}) {
            state.servernamejoin = name;
            saving.FindJoinSlot();
            EXPECT_EQ(state.anumber, std::to_string(slot)) << name;
        }
    }
}

// The saved servers are the Join menu's items, each with the address and
// port that loading it puts into the Join frame.
TEST_F(Presets, TheSavedServersAreTheJoinMenusItemsWithTheAddressALoadGives) {
    using namespace std::string_literals;
    const std::string name39(39, 'n');
    // A missing key gives the marker but a key stored empty gives "", as the ports of the second
    // case show. Name and address are cut at 39 characters, so slots 2 and 3 end up with the same
    // name and only the slot number tells them apart. Slot 4 does not exist, so slot 5 is not
    // listed.
    const struct {
        std::string file;
        std::vector<SavedServer> servers;
    } cases[] = {
        {"", {}},
        {"[1]\r\ndetail2=198.18.0.2\r\ndetail3=27015\r\ndetail5=Home\r\n"
         "[2]\r\ndetail3=27016\r\ndetail5=" +
             name39 +
             "x\r\n"  // a hand-edited file without an address
             "[3]\r\ndetail2=" +
             std::string(45, '1') + "\r\ndetail3=\r\ndetail5=" + name39 +
             "\r\n"
             "[5]\r\ndetail2=198.18.0.5\r\ndetail5=After the gap\r\n",
         {{1, "Home", "198.18.0.2", "27015"},
          {2, name39, kMissingValue, "27016"},
          {3, name39, std::string(39, '1'), ""}}},
        {"[1]\r\ndetail5=Lan\r\n[2]\r\ndetail2=1.2.3.4\r\ndetail5=null\r\n",
         {{1, "Lan", kMissingValue, kMissingValue}}},
        {testing_support::Utf16WithMark(u"[1]\r\ndetail2=198.18.0.9\r\ndetail3=27017\r\ndetail5=Caf\u00e9\r\n"),
         {{1, "Caf\xE9", "198.18.0.9", "27017"}}},
        {"[1]\r\ndetail2=198.18.0.3\0x\r\ndetail3=27015\r\ndetail5=Nul\r\n"s, {{1, "Nul", "198.18.0.3", "27015"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        disk.AddFile(kGetServer, c.file);
        // Asked for before the menu is rebuilt, so the list has to come from the file and not from
        // the menu's items.
        const std::vector<SavedServer> servers = menus.SavedServers();
        EXPECT_EQ(servers, c.servers);
        menus.RebuildJoinMenu();
        Strings names{"Blank Parameters"};
        for (const SavedServer& server : servers) {
            names.push_back(server.name);
            // The slot doubles as the menu index, and the handler takes that as 16 bits.
            menus.loadjoin_Click(static_cast<std::int16_t>(server.slot));
            EXPECT_EQ(iptoconnect.Text(), server.address);
            EXPECT_EQ(ipport.Text(), server.port);
        }
        EXPECT_EQ(loadjoin.Captions(), names);
    }
}

// ---- Saving a Create preset

TEST_F(Presets, CreateChecksComeInOrderAndStopTheSave) {
    // Several rows break a later rule as well, which fixes the order: the empty player count is
    // reported only once the map has passed. MapName.bsp and ".bsp" are installed so that
    // "MapName" and an empty name get through the list check and reach the next one. The list is
    // matched by case, so De_Dust fails. 33 players are too many; another test saves 32.
    const struct {
        Strings maps;
        const char* map;
        const char* players;
        const char* message;
    } cases[] = {
        {{}, "de_dust", "12", "Invalid Map!"},
        {{"de_dust.bsp"}, "MapName", "12", "Invalid Map!"},
        {{"de_dust.bsp"}, "De_Dust", "", "Invalid Map!"},
        {{"KSTV3071958.bsp"}, "KSTV3071958", "", "EGG!\r\nBy Mirrowen\r\n127.0.0.1:27015"},
        {{"MapName.bsp"}, "MapName", "", "Enter a Map Name"},
        {{".bsp"}, "", "", "Enter a Map Name"},
        {{"de_dust.bsp"}, "de_dust", "", "Enter a Number of Players"},
        {{"de_dust.bsp"}, "de_dust", "33", "Too many Players"},
        {{"de_dust.bsp"}, "de_dust", "0", "Um...NO..."},
    };
    for (const auto& c : cases) {
        // Disk, dialogs, state and menus are new for each case, so that one box in all means one
        // box for this case; the controls are shared and set again.
        FakeFileSystem freshDisk;
        FakeDialogs freshDialogs;
        CountingFiles freshFiles{freshDisk};
        window::MainState freshState{freshFiles, order, "C:\\Work"};
        for (const std::string& file : c.maps) {
            freshDisk.AddFile(kMaps + file);
        }
        (void)freshState.mapfiles.SetFolder(kMaps);
        freshState.mapfiles.SetPattern("*.bsp");
        FakeProfile freshProfile{freshFiles};
        PresetFile create{freshProfile, kSetServer}, join{freshProfile, kGetServer};
        // One preset file serves both Create roles here, since no case gets as far as loading a
        // map.
        PresetMenus freshMenus{controls, freshState, create, create, join, freshFiles, events};
        PresetSaving save{controls, freshState, create, join, freshMenus, freshFiles, freshDialogs, numbers, events};
        mapname.SetText(c.map);
        maxplayers.SetText(c.players);

        save.savecreatemenu_Click();

        // No name is queued: the check has to end the save before the name box. The assertion also
        // guards the index in the next line.
        ASSERT_EQ(freshDialogs.Shown().size(), 1u) << c.message;
        EXPECT_EQ(freshDialogs.Shown()[0], (ShownBox{ShownBox::Kind::Message, c.message, "Kestrova", 0, {}}));
        EXPECT_FALSE(freshDisk.Exists(kSetServer));
    }
}

TEST_F(Presets, ASaveWritesTheFiveKeysShowsTheNameAndListsIt) {
    InstallMaps({"de_dust.bsp"});
    // The name box has to offer the current name, and the one typed has to replace it.
    state.servername = "Proposed";
    mapname.SetText("de_dust");
    maxplayers.SetText("32");
    dialogs.InputNext("Dust");
    dialogs.AnswerNext(Answer::Yes);

    saving.savecreatemenu_Click();

    EXPECT_EQ(dialogs.Shown(),
              (std::vector<ShownBox>{{ShownBox::Kind::Input, "Save As...", "Save Parameters", 0, "Proposed"},
                                     {ShownBox::Kind::Message,
                                      "Are you sure you want to save these options under the name of : Dust?",
                                      "Confirm",
                                      4,
                                      {}}}));
    // The password is empty but its key is written all the same, so a later load finds it and does
    // not fall back on the marker.
    EXPECT_EQ(disk.Content(kSetServer),
              "[1]\r\ndetail1=ConstKSTV\r\ndetail2=de_dust\r\ndetail3=\r\ndetail4=32\r\ndetail5=Dust\r\n");
    EXPECT_EQ(state.servername, "Dust");
    EXPECT_EQ(state.anumber, "1");
    EXPECT_EQ(frame2.Text(), "Create Server - Dust");
    EXPECT_EQ(loadcreate.Captions(), (Strings{"Blank Parameters", "Dust"}));
}

TEST_F(Presets, CancelOrNoLeaveTheFileAndCaptionAlone) {
    InstallMaps({"de_dust.bsp"});
    mapname.SetText("de_dust");
    // An empty answer counts as Cancel, so the confirmation never opens and one box is all that
    // was shown.
    dialogs.InputNext("");
    saving.savecreatemenu_Click();
    EXPECT_EQ(dialogs.Shown().size(), 1u);

    dialogs.InputNext("Refused");
    dialogs.AnswerNext(Answer::No);
    saving.savecreatemenu_Click();
    // The typed name is kept before the confirmation is answered, so No leaves it as the next
    // proposal while caption and file stay as they were. The Join side differs: there No keeps the
    // old name.
    EXPECT_EQ(state.servername, "Refused");
    EXPECT_EQ(frame2.Text(), "Create Server");
    EXPECT_FALSE(disk.Exists(kSetServer));

    // Nothing is queued for this click; it is made only to see which name the box offers.
    saving.savecreatemenu_Click();
    EXPECT_EQ(dialogs.Shown().back().proposed, "Refused");
    EXPECT_EQ(loadcreate.Count(), 1);
}

TEST_F(Presets, SavingUnderAStoredNameRewritesItsSlot) {
    InstallMaps({"de_dust.bsp", "cs_office.bsp"});
    for (const char* name : {"One", "Two", "Three"}) {
        SaveCreate(name);
    }
    // Two sits in slot 2, so the save replaces that section and its new map, and no slot 4
    // appears.
    SaveCreate("Two", "cs_office");

    EXPECT_EQ(Read(kSetServer, 2, "detail2"), "cs_office");
    EXPECT_EQ(Read(kSetServer, 4, "detail1"), "(absent)");
    EXPECT_EQ(loadcreate.Captions(), (Strings{"Blank Parameters", "One", "Two", "Three"}));
}

TEST_F(Presets, NamesOfTwentyCharactersNeverMatchAgain) {
    InstallMaps({"de_dust.bsp"});
    const std::string nineteen(19, 'a'), twenty(20, 'b');
    SaveCreate(nineteen);
    SaveCreate(nineteen);
    SaveCreate(twenty);
    SaveCreate(twenty);
    // So far there are three slots: one for the 19 characters saved twice, two for the 20
    // characters saved twice. Dust and dust add one each because case counts, which makes five
    // presets.
    SaveCreate("Dust");
    SaveCreate("dust");
    EXPECT_EQ(loadcreate.Captions(), (Strings{"Blank Parameters", nineteen, twenty, twenty, "Dust", "dust"}));
}

TEST_F(Presets, AFailedWriteGoesUnreported) {
    InstallMaps({"de_dust.bsp"});
    // Read-only, so the write fails. The caption still takes the new name, but the menu is rebuilt
    // from the unchanged file and lists Old alone.
    disk.AddFile(kSetServer, CreateFile({"Old"}), attr::kReadOnly);
    SaveCreate("New");

    EXPECT_EQ(dialogs.Messages().size(), 1u);  // the confirmation only
    EXPECT_EQ(frame2.Text(), "Create Server - New");
    EXPECT_EQ(loadcreate.Captions(), (Strings{"Blank Parameters", "Old"}));
}

TEST_F(Presets, ALoadedPresetIsSavedBackIntoItsSlot) {
    InstallMaps({"de_dust.bsp"});
    disk.AddFile(kSetServer, CreateFile({"Dust", "Office"}));
    menus.loadcreate_Click(2);
    maxplayers.SetText("20");
    // Accepts the name that loading slot 2 left in the state. Together with the changed player
    // count this is the way a user edits a preset.
    dialogs.InputNext(state.servername);
    dialogs.AnswerNext(Answer::Yes);
    saving.savecreatemenu_Click();

    EXPECT_EQ(dialogs.Shown()[0].proposed, "Office");
    EXPECT_EQ(Read(kSetServer, 2, "detail4"), "20");
    EXPECT_EQ(Read(kSetServer, 3, "detail5"), "(absent)");
}

// ---- Saving a Join preset

TEST_F(Presets, JoinChecksAddressThenPort) {
    const struct {
        const char* address;
        const char* port;
        const char* message;
    } cases[] = {{"", "27015", "Enter an IP Address "}, {"127.0.0.1", "", "Enter a Port Number"}};
    for (const auto& c : cases) {
        // Drops the box of the previous case, so that the whole list can be compared with a single
        // one.
        dialogs.Forget();
        iptoconnect.SetText(c.address);
        ipport.SetText(c.port);
        saving.savegetmenu_Click();
        EXPECT_EQ(dialogs.Shown(), (std::vector<ShownBox>{{ShownBox::Kind::Message, c.message, "Kestrova", 0, {}}}));
    }
    EXPECT_FALSE(disk.Exists(kGetServer));
}

TEST_F(Presets, NoInTheJoinConfirmationChangesNothing) {
    // State and caption start out as after loading Home, so that a change to either would show.
    state.servernamejoin = "Home";
    frame3.SetText("Join Server - Home");
    iptoconnect.SetText("127.0.0.1");
    dialogs.InputNext("Lan");
    dialogs.AnswerNext(Answer::No);
    saving.savegetmenu_Click();

    EXPECT_EQ(dialogs.Shown()[0].proposed, "Home");
    EXPECT_EQ(state.servernamejoin, "Home");
    EXPECT_EQ(frame3.Text(), "Join Server - Home");
    EXPECT_FALSE(disk.Exists(kGetServer));
}

TEST_F(Presets, AJoinSaveKeepsTheOptionsAndAnEmptyPassword) {
    // GetServer.ini also holds a section that is not a preset. The save has to leave it in place
    // and add its slot behind it.
    disk.AddFile(kGetServer, "[Parameters]\r\nipx=1\r\n");
    iptoconnect.SetText("127.0.0.1");
    ipport.SetText("27016");
    dialogs.InputNext("Lan");
    dialogs.AnswerNext(Answer::Yes);
    saving.savegetmenu_Click();

    EXPECT_EQ(disk.Content(kGetServer),
              "[Parameters]\r\nipx=1\r\n"
              "[1]\r\ndetail1=ConstKSTV\r\ndetail2=127.0.0.1\r\ndetail3=27016\r\ndetail4=\r\ndetail5=Lan\r\n");
    EXPECT_EQ(state.servernamejoin, "Lan");
    EXPECT_EQ(frame3.Text(), "Join Server - Lan");
    EXPECT_EQ(loadjoin.Captions(), (Strings{"Blank Parameters", "Lan"}));
}

}  // namespace
}  // namespace kestrova::presets

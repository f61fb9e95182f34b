/*
 * Checks how a catalogue turns a folder listing into a sorted list of map names. A catalogue is
 * built over an in-memory file system and a text order, is given a folder and then a pattern, and
 * is read by index, by base name or through its current entry. The tests fix the sort order, the
 * attributes that keep a file out, the exact lookup, and that a loaded list does not follow later
 * changes of the folder.
 */
#include "window/map_catalogue.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_text_order.h"

namespace kestrova::window {
namespace {

using platform::fake::FakeFileSystem;
using platform::fake::FakeTextOrder;
namespace attr = platform::fake::attr;

constexpr const char* kMaps = "D:\\HL\\cstrike\\maps\\";

// Lives at namespace scope so that it is still there for a catalogue after LoadedFrom has
// returned.
FakeTextOrder order;

// The result of SetFolder is dropped, so a folder that cannot be listed would leave the catalogue
// on the current folder without a failure here. Callers add their files under kMaps first.
MapCatalogue LoadedFrom(FakeFileSystem& files, const std::string& folder) {
    MapCatalogue catalogue(files, order, files.CurrentFolder());
    (void)catalogue.SetFolder(folder);
    catalogue.SetPattern("*.bsp");
    return catalogue;
}

// The in-memory folder lists files in the order they were made, so this
// order comes from the catalogue's sort alone.
TEST(MapCatalogue, ListsMapFilesInTheOrderOfASortedListBox) {
    FakeFileSystem files;
    for (const char* name : {"fy_pool-day2.bsp", "c.BSP", "\xE9t\xE9.bsp", "b.bsp", "cs2_assault.bsp", "Zeta.bsp",
                             "readme.txt", "A.bsp", "aim_ak-colt.bsp", "ecole.bsp", "it's.bsp", "aim_ak47.bsp",
                             "\xC9"
                             "cole.bsp",
                             "eta.bsp", "its.bsp", "cs_assault.bsp", "fy_pool_day.bsp", "x.bsp.bak"}) {
        files.AddFile(std::string(kMaps) + name);
    }
    // The folder matches the pattern by name but is no file, so it stays out, as do the hidden and
    // the system file. The read-only file is listed.
    files.AddFolder(std::string(kMaps) + "folder.bsp");
    files.AddFile(std::string(kMaps) + "hidden.bsp", {}, attr::kHidden);
    files.AddFile(std::string(kMaps) + "system.bsp", {}, attr::kSystem);
    files.AddFile(std::string(kMaps) + "readonly.bsp", {}, attr::kReadOnly);

    const MapCatalogue catalogue = LoadedFrom(files, kMaps);

    // Case does not separate names, and a hyphen has no weight of its own: aim_ak-colt compares
    // like aim_akcolt, so the 4 puts aim_ak47 before it. An underscore does count and sorts before
    // a digit, hence cs_assault before cs2_assault.
    EXPECT_EQ(catalogue.InstalledMapNames(),
              (std::vector<std::string>{"A", "aim_ak47", "aim_ak-colt", "b", "c", "cs_assault", "cs2_assault", "ecole",
                                        "\xC9"
                                        "cole",
                                        "eta", "\xE9t\xE9", "fy_pool_day", "fy_pool-day2", "its", "it's", "readonly",
                                        "Zeta"}));
    ASSERT_EQ(catalogue.Count(), 17);
    EXPECT_EQ(catalogue.FileName(0), "A.bsp");
    EXPECT_EQ(catalogue.FileName(4), "c.BSP");
}

TEST(MapCatalogue, BaseNameDropsExactlyTheLastFourCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_dust.bsp", "de_dust"}, {"DE_DUST.BSP", "DE_DUST"}, {"cs_map.final.bsp", "cs_map.final"}, {".bsp", ""},
        {" x .bsp", " x "},
    };
    for (const auto& [file, base] : cases) {
        EXPECT_EQ(BaseNameOfMapFile(file), base) << file;
    }
}

TEST(MapCatalogue, LookupIsExact) {
    FakeFileSystem files;
    files.AddFile(std::string(kMaps) + "de_dust.bsp");
    files.AddFile(std::string(kMaps) + ".bsp");
    const MapCatalogue catalogue = LoadedFrom(files, kMaps);

    EXPECT_TRUE(catalogue.IsInstalledMap("de_dust"));
    // The file named just ".bsp" has an empty base name, so the empty string is an installed map
    // here.
    EXPECT_TRUE(catalogue.IsInstalledMap(""));
    EXPECT_FALSE(catalogue.IsInstalledMap("De_Dust"));
    EXPECT_FALSE(catalogue.IsInstalledMap("de_dust "));
    EXPECT_FALSE(catalogue.IsInstalledMap(" de_dust"));
    EXPECT_FALSE(catalogue.IsInstalledMap("de_dust.bsp"));
}

TEST(MapCatalogue, UnlistableFolderKeepsTheWorkingFolder) {
    FakeFileSystem files;
    files.AddFile(files.CurrentFolder() + "\\stray.bsp");
    MapCatalogue catalogue(files, order, files.CurrentFolder());

    EXPECT_FALSE(catalogue.SetFolder("D:\\missing\\cstrike\\maps\\"));
    catalogue.SetPattern("*.bsp");

    ASSERT_EQ(catalogue.Count(), 1);
    EXPECT_EQ(catalogue.FileName(0), "stray.bsp");
}

TEST(MapCatalogue, CurrentEntryMovesOnlyWithinTheCatalogue) {
    FakeFileSystem files;
    files.AddFile(std::string(kMaps) + "a.bsp");
    files.AddFile(std::string(kMaps) + "b.bsp");
    MapCatalogue catalogue = LoadedFrom(files, kMaps);

    EXPECT_EQ(catalogue.CurrentFileName(), "");
    ASSERT_TRUE(catalogue.MakeCurrent(1));
    EXPECT_EQ(catalogue.CurrentFileName(), "b.bsp");
    // Two entries make 1 the last index; the refused 2 leaves the current entry as it was.
    EXPECT_FALSE(catalogue.MakeCurrent(2));
    EXPECT_EQ(catalogue.CurrentFileName(), "b.bsp");
}

TEST(MapCatalogue, SnapshotIgnoresLaterChangesOfTheFolder) {
    FakeFileSystem files;
    files.AddFile(std::string(kMaps) + "a.bsp");
    const MapCatalogue catalogue = LoadedFrom(files, kMaps);
    files.RemoveFile(std::string(kMaps) + "a.bsp");
    files.AddFile(std::string(kMaps) + "b.bsp");

    EXPECT_EQ(catalogue.InstalledMapNames(), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace kestrova::window

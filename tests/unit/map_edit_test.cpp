/*
 * Drives the map cycle editor through its event handlers, with fake files, controls and message
 * boxes. Open reads mapcycle.txt into list2 and the catalogue into list1, the Command buttons
 * change list2, and Command4 writes it back. The fixture's state supplies the game folder and the
 * catalogue, and the view records hiding, messages and showing in one event list so that their
 * order can be compared. The failure tests hold the editor to one rule: a file it could not read
 * or write in full keeps its old content.
 */
#include "editors/map_edit.h"

#include <gtest/gtest.h>

#include <memory>

#include "editors/text_lines.h"
#include "platform/fake/fake_controls.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_text_order.h"
#include "unit/fake_map_edit_view.h"
#include "window/texts.h"

namespace kestrova::editors {
namespace {

using platform::fake::FakeDialogs;
using platform::fake::FakeFileSystem;
using testing_support::FakeMapEditView;
using Items = std::vector<std::string>;

constexpr const char* kCycle = "D:\\HL\\cstrike\\mapcycle.txt";

class MapEditTest : public testing::Test {
protected:
    // The catalogue sorts these, so list1 holds AIM at 0, cs_office at 1 and de_dust at 2, which
    // are the indexes the tests select.
    void SetUp() override {
        state.gamedir = "D:\\HL";
        for (const char* map : {"de_dust.bsp", "cs_office.bsp", "AIM.BSP"}) {
            files.AddFile(std::string("D:\\HL\\cstrike\\maps\\") + map);
        }
        ASSERT_TRUE(state.mapfiles.SetFolder("D:\\HL\\cstrike\\maps\\"));
        state.mapfiles.SetPattern("*.bsp");
    }

    // Through the file and Open: the editor keeps the entries it writes.
    void SetCycle(const Items& items, int selected) {
        // Open clears the selection of both lists, so the selection has to be made after it.
        files.AddFile(kCycle, JoinLines(items));
        edit.Open();
        view.list2->Select(selected);
    }

    // The order of these members matters: state is built from files and order, view from dialogs,
    // and edit from the four of them, so each must be declared after what it takes.
    FakeFileSystem files;
    platform::fake::FakeTextOrder order;
    window::MainState state{files, order, files.CurrentFolder()};
    FakeDialogs dialogs;
    FakeMapEditView view{&dialogs};
    MapEdit edit{view, state, files, dialogs};
};

TEST_F(MapEditTest, OpenShowsTheFileAndTheCatalogueAndOkWritesByTheRules) {
    struct Case {
        std::optional<std::string> file;  // nothing: no file
        Items entries;
        std::string written;
    };
    // A carriage return ends an entry, with or without a line feed after it, while a lone line
    // feed stays inside the entry. Each entry is written with CR LF, so a last line without an end
    // gains one. A list with no entries still writes a single CR LF.
    const Case cases[] = {
        {"de_dust\r\ncs_office\r\n", {"de_dust", "cs_office"}, "de_dust\r\ncs_office\r\n"},
        {"a\r\n\r\nb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"a\rb\r\n", {"a", "b"}, "a\r\nb\r\n"},
        {"a\nb\n", {"a\nb\n"}, "a\nb\n\r\n"},
        {"", {}, "\r\n"},
        {std::nullopt, {}, "\r\n"},
    };
    for (const auto& [file, entries, written] : cases) {
        SCOPED_TRACE(testing::PrintToString(file));
        // Clears what the case before wrote, so that the case without a file really opens with
        // none.
        files.RemoveFile(kCycle);
        if (file) {
            files.AddFile(kCycle, *file);
        }
        edit.Open();

        ASSERT_TRUE(view.shown);
        EXPECT_EQ(view.list2->Items(), entries);
        EXPECT_EQ(view.list1->Items(), (Items{"AIM", "cs_office", "de_dust"}));
        EXPECT_EQ(view.list1->Selected(), -1);
        EXPECT_EQ(view.list2->Selected(), -1);

        edit.Command4_Click();
        EXPECT_FALSE(view.shown);
        EXPECT_EQ(files.Content(kCycle), written);
    }
    // A missing file opens as an empty list and is not reported as an error.
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(MapEditTest, AddAndRemoveFollowTheSelectionRules) {
    struct Case {
        const char* what;
        bool add;
        Items before;
        int selected;
        int available;  // selection in "Maps Available": 0 AIM, 1 cs_office, 2 de_dust
        Items after;
        int selectedAfter;
    };
    // A new entry goes in at the selected index plus one, so selection 0 puts it at 1 and no
    // selection, -1, puts it at 0. The selection itself stays where it was, except that an entry
    // added to an empty list becomes selected.
    const Case cases[] = {
        {"add into an empty list selects it", true, {}, -1, 2, {"de_dust"}, 0},
        {"add goes just below the selection", true, {"x", "y"}, 0, 0, {"x", "AIM", "y"}, 0},
        {"add below the last entry", true, {"x", "y"}, 1, 0, {"x", "y", "AIM"}, 1},
        {"add without selection goes to the top", true, {"x", "y"}, -1, 1, {"cs_office", "x", "y"}, -1},
        {"add with no map chosen adds an empty entry", true, {"x"}, 0, -1, {"x", ""}, 0},
        {"add allows duplicates", true, {"AIM"}, 0, 0, {"AIM", "AIM"}, 0},
        {"remove selects the next entry", false, {"x", "y", "z"}, 1, -1, {"x", "z"}, 1},
        {"remove the first entry", false, {"x", "y"}, 0, -1, {"y"}, 0},
        {"remove the last entry selects the one before", false, {"x", "y", "z"}, 2, -1, {"x", "y"}, 1},
        {"remove the only entry", false, {"x"}, 0, -1, {}, -1},
        {"remove without selection selects the last", false, {"x", "y"}, -1, -1, {"x", "y"}, 1},
        {"remove without selection in an empty list", false, {}, -1, -1, {}, -1},
    };
    edit.Open();
    for (const Case& c : cases) {
        // The button and the double-click run the same operation.
        for (int trigger = 0; trigger < 2; ++trigger) {
            SCOPED_TRACE(std::string(c.what) + (trigger == 0 ? " (button)" : " (double-click)"));
            SetCycle(c.before, c.selected);
            view.list1->Select(c.available);
            if (c.add) {
                trigger == 0 ? edit.Command1_Click() : edit.List1_DblClick();
            } else {
                // After a removal the selection keeps its index, limited to the last entry:
                // removing 1 of three leaves 1, removing 2 of three gives 1, and an emptied list
                // gives -1. With nothing selected no entry goes, but the last one becomes
                // selected.
                trigger == 0 ? edit.Command2_Click() : edit.List2_DblClick();
            }
            EXPECT_EQ(view.list2->Items(), c.after);
            EXPECT_EQ(view.list2->Selected(), c.selectedAfter);
            // The chosen map stays chosen, so it can be added again at once.
            EXPECT_EQ(view.list1->Selected(), c.available);
        }
    }
}

TEST_F(MapEditTest, EntriesWithNulBytesAreShownUpToTheNulAndWrittenWhole) {
    using namespace std::string_literals;
    // The s suffix makes a std::string of the literal's full length; as a plain char pointer the
    // text would end at its first NUL.
    files.AddFile(kCycle, "de_dust\0junk\r\n\0\r\nlast\0"s);
    edit.Open();
    EXPECT_EQ(view.list2->Items(), (Items{"de_dust", "", "last"}));
    edit.Command4_Click();
    // The list shows only the part before a NUL, so the written text cannot come from what it
    // shows. The editor's own entries supply the bytes behind the NUL.
    EXPECT_EQ(files.Content(kCycle), "de_dust\0junk\r\n\0\r\nlast\0\r\n"s);

    edit.Open();
    view.list1->Select(0);
    edit.Command1_Click();  // AIM at the top, above the others
    // With AIM on top the entries are AIM, de_dust, the lone NUL and last, so index 2 is the one
    // that shows as empty.
    view.list2->Select(2);
    edit.Command2_Click();  // the lone NUL
    edit.Command4_Click();
    // The kept entries have to shift together with the list on each add and remove; otherwise the
    // junk bytes would end up with another map or the wrong entry would go.
    EXPECT_EQ(files.Content(kCycle), "AIM\r\nde_dust\0junk\r\nlast\0\r\n"s);
}

TEST_F(MapEditTest, RepeatedAddsBelowAnUnchangedSelectionComeInReverseOrder) {
    edit.Open();
    // The first add fills the empty list and selects AIM at 0. cs_office then goes in at 1, and
    // de_dust also at 1, which pushes cs_office down to 2.
    for (int map : {0, 1, 2}) {
        view.list1->Select(map);
        edit.Command1_Click();
    }
    EXPECT_EQ(view.list2->Items(), (Items{"AIM", "de_dust", "cs_office"}));
    EXPECT_EQ(view.list2->Selected(), 0);
}

TEST_F(MapEditTest, AddAllAndRemoveAllReplaceTheWholeList) {
    files.AddFile(kCycle, "old\r\n");
    edit.Open();
    view.list2->Select(0);

    // The old entry and its selection both go: the list becomes a copy of the catalogue with
    // nothing selected.
    edit.Command6_Click();
    EXPECT_EQ(view.list2->Items(), (Items{"AIM", "cs_office", "de_dust"}));
    EXPECT_EQ(view.list2->Selected(), -1);

    edit.Command3_Click();
    EXPECT_EQ(view.list2->Items(), Items{});
    edit.Command4_Click();
    EXPECT_EQ(files.Content(kCycle), "\r\n");
}

TEST_F(MapEditTest, AddAllWithAnEmptyCatalogueEmptiesTheList) {
    // No file matches this pattern, so the catalogue is empty before the editor opens. Adding all
    // of nothing still replaces the old entry.
    state.mapfiles.SetPattern("*.none");
    files.AddFile(kCycle, "old\r\n");
    edit.Open();
    EXPECT_EQ(view.list1->Items(), Items{});

    edit.Command6_Click();
    EXPECT_EQ(view.list2->Items(), Items{});
}

TEST_F(MapEditTest, CancelAndCloseBoxWriteNothingAndTheNextOpeningRereadsTheFile) {
    files.AddFile(kCycle, "de_dust\r\ncs_office");
    edit.Open();
    edit.Command3_Click();
    // Cancel hides the editor without writing, so the emptied list is lost and the file keeps even
    // its last line without an end.
    edit.Command5_Click();
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(files.Content(kCycle), "de_dust\r\ncs_office");

    edit.Open();
    EXPECT_EQ(view.list2->Items(), (Items{"de_dust", "cs_office"}));
    edit.Command3_Click();
    edit.MapEdit_Unload();
    // Unloading destroys the controls, unlike Cancel, so the Open below has to make them anew
    // before it can fill them.
    EXPECT_FALSE(view.list2);
    EXPECT_EQ(files.Content(kCycle), "de_dust\r\ncs_office");

    edit.Open();
    EXPECT_EQ(view.list2->Items(), (Items{"de_dust", "cs_office"}));
}

TEST_F(MapEditTest, OpeningWhileShownDropsUnsavedChanges) {
    files.AddFile(kCycle, "a\r\n");
    edit.Open();
    edit.Command6_Click();
    view.list1->Select(1);

    // A second Open reads the file again even though the window is up, and it resets the selection
    // as a first one does.
    edit.Open();
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.list2->Items(), Items{"a"});
    EXPECT_EQ(view.list1->Selected(), -1);
}

TEST_F(MapEditTest, FailedSaveKeepsTheOldFileAndTheEditedListAndTellsTheUser) {
    files.AddFile(kCycle, "old\r\n");
    edit.Open();
    edit.Command6_Click();
    files.Lock(kCycle);
    // Drops the events of opening, so the comparison below covers the Ok click alone.
    view.ForgetEvents();

    edit.Command4_Click();

    files.Unlock(kCycle);
    EXPECT_EQ(files.Content(kCycle), "old\r\n");
    // Hidden first, as every Ok; the message, then the editor back with its list.
    EXPECT_EQ(view.Events(),
              (Items{"hide", "message: Could not write D:\\HL\\cstrike\\mapcycle.txt. The file was left as it was.",
                     "show"}));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].title, window::kAppTitle);
    EXPECT_TRUE(view.shown);
    // The edited list must outlive the failed save, so that the user can press Ok again without
    // redoing the changes.
    EXPECT_EQ(view.list2->Items(), (Items{"AIM", "cs_office", "de_dust"}));
}

TEST_F(MapEditTest, AFileThatIsThereButCannotBeReadIsNeitherShownNorReplaced) {
    const std::string message = "The file D:\\HL\\cstrike\\mapcycle.txt could not be read. It was left as it was.";
    files.AddFile(kCycle, "de_dust\r\n");
    files.Lock(kCycle);

    edit.Open();

    EXPECT_FALSE(view.shown);
    // The file is read before the controls are made, so a failed read leaves no list that an Ok
    // could write.
    EXPECT_FALSE(view.list1) << "the editor was made";
    EXPECT_EQ(view.Events(), (Items{"hide", "message: " + message}));
    EXPECT_EQ(dialogs.Shown().at(0).title, window::kAppTitle);

    // Chosen again while the editor is shown: it goes, so no Ok of it replaces the file.
    files.Unlock(kCycle);
    edit.Open();
    files.Lock(kCycle);
    view.ForgetEvents();
    edit.Open();
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(view.Events(), (Items{"hide", "message: " + message}));
    files.Unlock(kCycle);
    EXPECT_EQ(files.Content(kCycle), "de_dust\r\n");
}

TEST_F(MapEditTest, AFileWithALineTheListRefusesIsNeitherShownNorReplaced) {
    files.AddFile(kCycle, "de_dust\r\nrefused\r\ncs_office\r\n");
    // The controls are normally made during Open; here they must exist earlier so that list2 can
    // be told what to refuse.
    view.EnsureCreated();
    // The refused line stands between two good ones. Saving a list that lacks it would lose the
    // line from the file, so one refusal is enough to give up the opening.
    view.list2->refuses = [](const std::string& text) { return text == "refused"; };

    edit.Open();

    EXPECT_FALSE(view.shown);
    EXPECT_EQ(view.Events(), (Items{"hide",
                                    "message: The file D:\\HL\\cstrike\\mapcycle.txt has lines that the list "
                                    "cannot hold. It was left as it was."}));
    EXPECT_EQ(files.Content(kCycle), "de_dust\r\nrefused\r\ncs_office\r\n");
}

TEST_F(MapEditTest, SaveWithoutACstrikeFolderTellsTheUser) {
    // The editor was built with the other folder in place, so this also shows that the path is
    // formed from gamedir later, not in the constructor.
    state.gamedir = "D:\\Elsewhere";
    edit.Open();
    edit.Command4_Click();

    EXPECT_FALSE(files.Exists("D:\\Elsewhere\\cstrike\\mapcycle.txt"));
    // Opening without a file gives no message, so the one message belongs to the save.
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_NE(dialogs.Messages()[0].find("D:\\Elsewhere\\cstrike\\mapcycle.txt"), std::string::npos);
}

}  // namespace
}  // namespace kestrova::editors

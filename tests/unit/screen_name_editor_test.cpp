/*
 * Checks the command that changes the player's name in config.cfg, first its two line functions on
 * single lines, then the whole click on a fake file system with fake dialogs. A test puts the file
 * in place, queues the typed answer, runs the click and compares the boxes shown and the file's
 * content. Files and boxes last for a whole test, so loops over cases forget the boxes before each
 * click.
 */
#include "editors/screen_name_editor.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_text_order.h"
#include "window/texts.h"

namespace kestrova::editors {
namespace {

using platform::fake::FakeDialogs;
using platform::fake::FakeFileSystem;
using platform::fake::ShownBox;

// The folder before cstrike has to match the gamedir set in the fixture, or the editor would look
// for another file.
constexpr const char* kConfig = "D:\\HL\\cstrike\\config.cfg";

TEST(NameLine, OnlyLinesStartingWithLowerCaseNameCount) {
    // Only the first four characters decide, so "names" counts too, while a capital or a leading
    // space rules a line out.
    const std::pair<const char*, bool> cases[] = {
        {"name \"Player\"", true}, {"names", true}, {"name", true},   {"Name \"Player\"", false},
        {"NAME \"x\"", false},     {"nam", false},  {" name", false}, {"", false},
    };
    for (const auto& [line, isName] : cases) {
        EXPECT_EQ(IsNameLine(line), isName) << line;
    }
}

TEST(NameLine, NameIsTheLineWithoutItsFirstSixAndLastCharacter) {
    // Characters are cut by position and quotes are not looked for: "names12345" loses "names1"
    // and the final "5", leaving "234". Lines too short for both cuts give an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"name \"Player\"", "Player"},
        {"name \"\"", ""},
        {"name \"x", ""},
        {"name", ""},
        {"name \"ab", "a"},
        {"names12345", "234"},
        {"name  \"a b\" ", "\"a b\""},
    };
    for (const auto& [line, name] : cases) {
        EXPECT_EQ(NameOfLine(line), name) << line;
    }
}

class ScreenNameTest : public testing::Test {
protected:
    ScreenNameTest() { state.gamedir = "D:\\HL"; }

    // Runs the command on `file` with `answer` typed; the proposed name comes back.
    std::string Run(const std::string& file, const std::string& answer) {
        files.AddFile(kConfig, file);
        dialogs.InputNext(answer);
        editor.screenname_Click();
        // Exactly one box may have been shown, so a second Run in the same test needs
        // dialogs.Forget() first.
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        const ShownBox& box = dialogs.Shown().at(0);
        EXPECT_EQ(box.kind, ShownBox::Kind::Input);
        EXPECT_EQ(box.text, "Enter Your New Screen Name :");
        EXPECT_EQ(box.title, "Edit Screen Name");
        return box.proposed;
    }

    FakeFileSystem files;
    platform::fake::FakeTextOrder order;
    window::MainState state{files, order, files.CurrentFolder()};
    FakeDialogs dialogs;
    ScreenNameEditor editor{state, files, dialogs};
};

TEST_F(ScreenNameTest, ReplacesTheFirstNameLineInPlace) {
    struct Case {
        std::string file;
        std::string proposed;
        std::string written;
    };
    // The proposed name comes from the last name line, but the first one is replaced, as the case
    // with "One" and "Two" shows. A lone LF or CR also ends a line, and each line is written back
    // with CR LF, including a last line that had no break.
    const Case cases[] = {
        {"bind w +forward\r\nname \"Player\"\r\nsensitivity 3\r\n", "Player",
         "bind w +forward\r\nname \"Rookie\"\r\nsensitivity 3\r\n"},
        {"name \"Player\"\r\nbind w +forward", "Player", "name \"Rookie\"\r\nbind w +forward\r\n"},
        {"a\r\nname \"One\"\r\nb\r\nname \"Two\"\r\n", "Two", "a\r\nname \"Rookie\"\r\nb\r\nname \"Two\"\r\n"},
        {"a\nname \"Player\"\rb\n", "Player", "a\r\nname \"Rookie\"\r\nb\r\n"},
        {"name \"\"\r\nx\r\n", "", "name \"Rookie\"\r\nx\r\n"},
        {"names\r\nName \"Big\"\r\n", "", "name \"Rookie\"\r\nName \"Big\"\r\n"},
    };
    for (const auto& [file, proposed, written] : cases) {
        SCOPED_TRACE(file);
        dialogs.Forget();
        EXPECT_EQ(Run(file, "Rookie"), proposed);
        EXPECT_EQ(files.Content(kConfig), written);
    }
}

TEST_F(ScreenNameTest, TheSameNameStillRewritesWithCrLf) {
    EXPECT_EQ(Run("x\nname \"Player\"", "Player"), "Player");
    EXPECT_EQ(files.Content(kConfig), "x\r\nname \"Player\"\r\n");
}

TEST_F(ScreenNameTest, TheNewNameIsTakenAsTyped) {
    // Spaces and quotes inside the answer are neither trimmed nor escaped; the answer is just put
    // between two quotes.
    Run("name \"Player\"\r\n", " a \"b\" ");
    EXPECT_EQ(files.Content(kConfig), "name \" a \"b\" \"\r\n");
}

TEST_F(ScreenNameTest, NoRewriteOnEmptyAnswerOrWithoutANameLine) {
    // The files that are not empty use a bare LF and lack a final break, so even a rewrite with
    // the same lines would change the content and be noticed.
    const std::pair<std::string, std::string> cases[] = {
        {"name \"Player\"\nx", ""},
        {"Name \"Player\"\nx", "Rookie"},
        {"bind w +forward\nx", "Rookie"},
        {"", "Rookie"},
    };
    for (const auto& [file, answer] : cases) {
        SCOPED_TRACE(file);
        dialogs.Forget();
        Run(file, answer);
        EXPECT_EQ(files.Content(kConfig), file);
    }
}

TEST_F(ScreenNameTest, MissingOrUnreadableFileIsReportedInsteadOfAsking) {
    // The missing file has to come first, because the second case creates it and it stays.
    const std::pair<bool, const char*> cases[] = {
        {false, "The file D:\\HL\\cstrike\\config.cfg was not found."},
        {true, "The file D:\\HL\\cstrike\\config.cfg could not be read. It was left as it was."},
    };
    for (const auto& [exists, message] : cases) {
        dialogs.Forget();
        if (exists) {
            files.AddFile(kConfig, "name \"Player\"\r\n");
            files.Lock(kConfig);
        }
        // The queued answer would change the file if the editor asked in spite of the error; the
        // check after the loop shows that it did not.
        dialogs.InputNext("Rookie");
        editor.screenname_Click();

        ASSERT_EQ(dialogs.Shown().size(), 1u);
        const ShownBox& box = dialogs.Shown()[0];
        EXPECT_EQ(box.kind, ShownBox::Kind::Message);
        EXPECT_EQ(box.title, window::kAppTitle);
        EXPECT_EQ(box.text, message);
    }
    files.Unlock(kConfig);
    EXPECT_EQ(files.Content(kConfig), "name \"Player\"\r\n");
}

TEST_F(ScreenNameTest, FailedRewriteKeepsTheOldFileAndTellsTheUser) {
    // A read-only file can still be read, so the question is asked and only the writing fails. The
    // error is therefore the last box shown, after the input box.
    files.AddFile(kConfig, "name \"Player\"", platform::fake::attr::kReadOnly);
    dialogs.InputNext("Rookie");
    editor.screenname_Click();

    EXPECT_EQ(files.Content(kConfig), "name \"Player\"");
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_NE(dialogs.Messages()[0].find(kConfig), std::string::npos) << dialogs.Messages()[0];
    EXPECT_EQ(dialogs.Shown().back().title, window::kAppTitle);
}

}  // namespace
}  // namespace kestrova::editors

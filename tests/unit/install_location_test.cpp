#include "app/install_location.h"

#include <gtest/gtest.h>

#include "app/program_end.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_text_order.h"

namespace kestrova::app {
namespace {

using platform::fake::ShownBox;

const std::string kKey = kInstallKey;
const std::string kValue = kInstallValue;
constexpr const char* kPrompt = "Select the Directory where your HL.exe file is located...";

class InstallLocationTest : public testing::Test {
protected:
    InstallLocationTest() { files.SetCurrentFolder("C:\\Kestrova"); }

    void Locate() { InstallLocation(registry, dialogs, files).LocateGameFolder(state); }

    void InstallGameAt(const std::string& folder) { files.AddFile(folder + "\\hl.exe"); }
    void SetInstallValue(const std::string& text) { registry.SetRaw(kKey, kValue, text + '\0'); }

    static ShownBox Message(const std::string& text, const std::string& title = "Kestrova", unsigned flags = 0) {
        return {ShownBox::Kind::Message, text, title, flags, {}};
    }
    static ShownBox Picker() { return {ShownBox::Kind::Folder, kPrompt, {}, 0, {}}; }

    platform::fake::FakeRegistry registry;
    platform::fake::FakeDialogs dialogs;
    platform::fake::FakeFileSystem files;
    platform::fake::FakeTextOrder order;
    MainState state{files, order, "C:\\Kestrova"};
};

TEST_F(InstallLocationTest, FindsAValidInstallWithoutAsking) {
    InstallGameAt("D:\\Games\\HL");
    SetInstallValue("D:\\Games\\HL");

    Locate();

    EXPECT_EQ(state.gamedir, "D:\\Games\\HL");
    EXPECT_EQ(state.gamedircs, "D:\\Games\\HL\\cstrike\\maps\\");
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(registry.OpenKeys(), 0);
}

TEST_F(InstallLocationTest, MissingKeyEndsTheProgramWithoutTouchingTheRegistry) {
    EXPECT_THROW(Locate(), ProgramEnd);

    EXPECT_EQ(dialogs.Shown(), std::vector<ShownBox>{Message("Half Life Not Installed")});
    EXPECT_FALSE(registry.HasKey(kKey));
    EXPECT_EQ(state.gamedir, "");
}

TEST_F(InstallLocationTest, AbsentValueStoresTheDefaultAndUsesIt) {
    registry.AddKey(kKey);
    InstallGameAt("C:");

    Locate();

    EXPECT_EQ(registry.Raw(kKey, kValue), std::string("C:\\\0", 4));
    EXPECT_EQ(state.gamedir, "C:\\");
    EXPECT_EQ(state.gamedircs, "C:\\\\cstrike\\maps\\");  // two separators, used as they are
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(registry.OpenKeys(), 0);
}

TEST_F(InstallLocationTest, AbsentValueWithoutAGameOnDriveCOpensThePicker) {
    registry.AddKey(kKey);

    EXPECT_THROW(Locate(), ProgramEnd);  // the picker is cancelled

    EXPECT_EQ(dialogs.Shown(), std::vector<ShownBox>{Picker()});
    EXPECT_EQ(registry.Raw(kKey, kValue), std::string("C:\\\0", 4));
}

TEST_F(InstallLocationTest, StoredDataIsReadWithoutItsLastByte) {
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\0", 1), ""},  // only the terminator: the game is looked for on the drive's root
        {"D:\\HLx", "D:\\HL"},       // stored without a terminator: loses its last character
        {"", ""},                    // no data at all
    };
    for (const auto& [data, text] : cases) {
        platform::fake::FakeRegistry fresh;
        fresh.SetRaw(kKey, kValue, data);
        EXPECT_EQ(
            InstallLocation(fresh, dialogs, files).ReadRegistryText(platform::RegistryRoot::CurrentUser, kKey, kValue),
            text);
    }
}

TEST_F(InstallLocationTest, EmptyInstallValueLooksOnTheCurrentDrivesRoot) {
    SetInstallValue("");
    InstallGameAt("C:");

    Locate();

    EXPECT_EQ(state.gamedir, "");
    EXPECT_EQ(state.gamedircs, "\\cstrike\\maps\\");
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(InstallLocationTest, ReadAndCloseFailuresEndTheProgram) {
    SetInstallValue("D:\\HL");
    registry.failQueryData = true;
    EXPECT_THROW(Locate(), ProgramEnd);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Half Life Not Installed"});

    dialogs.Forget();
    registry.failQueryData = false;
    registry.failClose = true;
    EXPECT_THROW(Locate(), ProgramEnd);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Error closing key."});
    EXPECT_EQ(state.gamedir, "");  // nothing after the end ran
}

TEST_F(InstallLocationTest, DefaultThatCannotBeStoredEndsTheProgram) {
    registry.AddKey(kKey);
    registry.failSet = true;

    EXPECT_THROW(Locate(), ProgramEnd);

    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Half Life Not Installed"});
}

TEST_F(InstallLocationTest, PickerRepeatsUntilAFolderHoldsTheGame) {
    SetInstallValue("D:\\Old");
    InstallGameAt("E:\\Games\\Half-Life");
    dialogs.PickNext("E:\\Empty");
    dialogs.PickNext("E:\\Also Empty");
    dialogs.PickNext("E:\\Games\\Half-Life");

    Locate();

    const ShownBox invalid = Message("Invalid Path!", "Error", platform::box::kIconError);
    EXPECT_EQ(dialogs.Shown(), (std::vector<ShownBox>{Picker(), invalid, Picker(), invalid, Picker()}));
    EXPECT_EQ(registry.Raw(kKey, kValue), std::string("E:\\Games\\Half-Life\0", 19));
    EXPECT_EQ(state.gamedir, "E:\\Games\\Half-Life");
    EXPECT_EQ(state.gamedircs, "E:\\Games\\Half-Life\\cstrike\\maps\\");

    // The next start finds the picked folder without asking.
    dialogs.Forget();
    Locate();
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(InstallLocationTest, CancellingThePickerAtAnyPointEndsWithoutAMessage) {
    SetInstallValue("D:\\Old");
    dialogs.PickNext("E:\\Empty");

    EXPECT_THROW(Locate(), ProgramEnd);

    EXPECT_EQ(dialogs.Shown(), (std::vector<ShownBox>{
                                   Picker(), Message("Invalid Path!", "Error", platform::box::kIconError), Picker()}));
    EXPECT_EQ(registry.Raw(kKey, kValue), std::string("D:\\Old\0", 7));
}

TEST_F(InstallLocationTest, PickingADriveRootKeepsItsSeparator) {
    SetInstallValue("D:\\Old");
    InstallGameAt("F:");
    dialogs.PickNext("F:\\");

    Locate();

    EXPECT_EQ(state.gamedir, "F:\\");
    EXPECT_EQ(state.gamedircs, "F:\\\\cstrike\\maps\\");
}

TEST_F(InstallLocationTest, FailedWriteOfThePickLeavesTheMapsFolderOnTheOldValue) {
    SetInstallValue("D:\\Old");
    InstallGameAt("E:\\HL");
    dialogs.PickNext("E:\\HL");
    registry.failSet = true;

    Locate();

    EXPECT_EQ(state.gamedir, "E:\\HL");
    EXPECT_EQ(state.gamedircs, "D:\\Old\\cstrike\\maps\\");
}

}  // namespace
}  // namespace kestrova::app

/*
 * Checks how the game folder is settled from a registry value, from a folder picker and from the
 * libraries that Steam lists, all on fakes. A test arranges the fakes, runs Locate, and then
 * compares the folders in the state, the boxes that were shown and the raw bytes left in the
 * registry. Picks are queued before the run; once the queue is empty the picker counts as
 * cancelled, which ends the program by a ProgramEnd exception. The Steam tests start from a stored
 * folder without a game, so that the picker opens and the folder it proposes tells what the Steam
 * lookup found.
 */
#include "app/install_location.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "app/program_end.h"
#include "app/steam_install.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_text_encoding.h"
#include "platform/fake/fake_text_order.h"

namespace kestrova::app {
namespace {

using platform::fake::ShownBox;

const std::string kKey = kInstallKey;
const std::string kValue = kInstallValue;
constexpr const char* kPrompt = "Select the Directory where your HL.exe file is located...";

// The members are initialised in the order they are declared, so state has to stay below files and
// order, which its initialiser uses. The framework builds a new fixture for each test, so nothing
// stored or shown carries over from one to the next.
class InstallLocationTest : public testing::Test {
protected:
    // The current folder puts the current drive on C:, which is where a path that begins with a
    // backslash leads.
    InstallLocationTest() { files.SetCurrentFolder("C:\\Kestrova"); }

    // Builds a new InstallLocation for each call, so a second call in one test knows only what the
    // fakes and the state hold, as a second start of the program would.
    void Locate() { InstallLocation(registry, dialogs, files, encoding).LocateGameFolder(state); }

    // Give a drive root without its separator: "C:" becomes C:\hl.exe.
    void InstallGameAt(const std::string& folder) { files.AddFile(folder + "\\hl.exe"); }
    // Adds the NUL because stored text is read without its last byte: "D:\HL" is stored as six
    // bytes and reads back as five characters.
    void SetInstallValue(const std::string& text) { registry.SetRaw(kKey, kValue, text + '\0'); }

    // The last member is the folder a picker proposes, so it is empty for a message.
    static ShownBox Message(const std::string& text, const std::string& title = "Kestrova", unsigned flags = 0) {
        return {ShownBox::Kind::Message, text, title, flags, {}};
    }
    // The argument is the folder the picker opens on, not the one that is picked; empty means that
    // nothing is proposed.
    static ShownBox Picker(const std::string& selected = {}) {
        return {ShownBox::Kind::Folder, kPrompt, {}, 0, selected};
    }

    platform::fake::FakeRegistry registry;
    platform::fake::FakeDialogs dialogs;
    platform::fake::FakeFileSystem files;
    platform::fake::FakeTextOrder order;
    platform::fake::FakeTextEncoding encoding;
    window::MainState state{files, order, "C:\\Kestrova"};
};

TEST_F(InstallLocationTest, FindsAValidInstallWithoutAsking) {
    InstallGameAt("D:\\Games\\HL");
    SetInstallValue("D:\\Games\\HL");

    Locate();

    EXPECT_EQ(state.gamedir, "D:\\Games\\HL");
    EXPECT_EQ(state.gamedircs, "D:\\Games\\HL\\cstrike\\maps\\");
    EXPECT_TRUE(dialogs.Shown().empty());
    // The key must be closed again on the way out, also when no box was needed.
    EXPECT_EQ(registry.OpenKeys(), 0);
}

// A missing key is not created, unlike a missing value under an existing key, which gets a
// default.
TEST_F(InstallLocationTest, MissingKeyEndsTheProgramWithoutTouchingTheRegistry) {
    EXPECT_THROW(Locate(), ProgramEnd);

    EXPECT_EQ(dialogs.Shown(), std::vector<ShownBox>{Message("Half Life Not Installed")});
    EXPECT_FALSE(registry.HasKey(kKey));
    EXPECT_EQ(state.gamedir, "");
}

// With the key there but no value, the default is first stored, with its NUL as four bytes, and
// then goes through the same check for hl.exe as a stored folder.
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

// The default is written before the game is looked for, so it stays in the registry even when the
// check fails and the picker is cancelled.
TEST_F(InstallLocationTest, AbsentValueWithoutAGameOnDriveCOpensThePicker) {
    registry.AddKey(kKey);

    EXPECT_THROW(Locate(), ProgramEnd);  // the picker is cancelled

    EXPECT_EQ(dialogs.Shown(), std::vector<ShownBox>{Picker()});
    EXPECT_EQ(registry.Raw(kKey, kValue), std::string("C:\\\0", 4));
}

// The last byte is dropped without looking at it, so a value stored without a terminator loses a
// real character. Data of no length has no byte to drop and must give an empty text rather than a
// length below zero.
TEST_F(InstallLocationTest, StoredDataIsReadWithoutItsLastByte) {
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\0", 1), ""},  // only the terminator: the game is looked for on the drive's root
        {"D:\\HLx", "D:\\HL"},       // stored without a terminator: loses its last character
        {"", ""},                    // no data at all
    };
    for (const auto& [data, text] : cases) {
        // A registry of its own for each case, so that no data of the case before can be read.
        platform::fake::FakeRegistry fresh;
        fresh.SetRaw(kKey, kValue, data);
        EXPECT_EQ(InstallLocation(fresh, dialogs, files, encoding)
                      .ReadRegistryText(platform::RegistryRoot::CurrentUser, kKey, kValue),
                  text);
    }
}

// The stored data is a single NUL and reads as an empty text. Joined with the file name it gives
// \hl.exe, which lies on the root of C:, the current drive, so the empty folder is accepted and
// stays empty in the state.
TEST_F(InstallLocationTest, EmptyInstallValueLooksOnTheCurrentDrivesRoot) {
    SetInstallValue("");
    InstallGameAt("C:");

    Locate();

    EXPECT_EQ(state.gamedir, "");
    EXPECT_EQ(state.gamedircs, "\\cstrike\\maps\\");
    EXPECT_TRUE(dialogs.Shown().empty());
}

// A failed read gives the same message as a missing key, while a failed close has its own. In the
// second run the value itself can be read, so the empty game folder shows that the close is
// checked before the state is changed.
TEST_F(InstallLocationTest, ReadAndCloseFailuresEndTheProgram) {
    SetInstallValue("D:\\HL");
    registry.failQueryData = true;
    EXPECT_THROW(Locate(), ProgramEnd);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Half Life Not Installed"});

    // Without this the first run's message would still be in the list that is compared below.
    dialogs.Forget();
    registry.failQueryData = false;
    registry.failClose = true;
    EXPECT_THROW(Locate(), ProgramEnd);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Error closing key."});
    EXPECT_EQ(state.gamedir, "");  // nothing after the end ran
}

// Failing to store the default ends the program, whereas failing to store a picked folder lets it
// go on.
TEST_F(InstallLocationTest, DefaultThatCannotBeStoredEndsTheProgram) {
    registry.AddKey(kKey);
    registry.failSet = true;

    EXPECT_THROW(Locate(), ProgramEnd);

    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Half Life Not Installed"});
}

// Each pick without hl.exe brings the error box and then a new picker. Only the pick that passes
// is stored, here as eighteen characters and a NUL.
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

// The refused pick must leave no trace: after the cancel the registry still holds the six
// characters of the old folder and their NUL.
TEST_F(InstallLocationTest, CancellingThePickerAtAnyPointEndsWithoutAMessage) {
    SetInstallValue("D:\\Old");
    dialogs.PickNext("E:\\Empty");

    EXPECT_THROW(Locate(), ProgramEnd);

    EXPECT_EQ(dialogs.Shown(), (std::vector<ShownBox>{
                                   Picker(), Message("Invalid Path!", "Error", platform::box::kIconError), Picker()}));
    EXPECT_EQ(registry.Raw(kKey, kValue), std::string("D:\\Old\0", 7));
}

// A drive root comes from the picker with its backslash and is kept that way, so the maps folder
// has two separators after the colon, the same as with the stored default.
TEST_F(InstallLocationTest, PickingADriveRootKeepsItsSeparator) {
    SetInstallValue("D:\\Old");
    InstallGameAt("F:");
    dialogs.PickNext("F:\\");

    Locate();

    EXPECT_EQ(state.gamedir, "F:\\");
    EXPECT_EQ(state.gamedircs, "F:\\\\cstrike\\maps\\");
}

// The game folder is taken from the pick itself, but the maps folder follows what the registry
// holds. When the write fails the two part: the pick on E: and the maps still under D:\Old, with
// neither a message nor an end.
TEST_F(InstallLocationTest, FailedWriteOfThePickLeavesTheMapsFolderOnTheOldValue) {
    SetInstallValue("D:\\Old");
    InstallGameAt("E:\\HL");
    dialogs.PickNext("E:\\HL");
    registry.failSet = true;

    Locate();

    EXPECT_EQ(state.gamedir, "E:\\HL");
    EXPECT_EQ(state.gamedircs, "D:\\Old\\cstrike\\maps\\");
}

// Steam's Half-Life: the registry names the Steam folder, libraryfolders.vdf
// its libraries.
class SteamGameTest : public InstallLocationTest {
protected:
    // D:\Old holds no hl.exe unless a test adds one, so the stored folder fails its check and the
    // run reaches the Steam lookup and the picker.
    SteamGameTest() { SetInstallValue("D:\\Old"); }

    // Stores the bytes as given and adds no NUL, unlike SetInstallValue, so that a test can choose
    // either form.
    void SetSteamPath(const std::string& data) { registry.SetRaw(kSteamKey, kSteamPathValue, data); }
    void ListLibraries(const std::string& steam, const std::string& vdf) {
        files.AddFile(steam + "\\steamapps\\libraryfolders.vdf", vdf);
    }
    // The folder the first picker opened on; the picker is cancelled.
    std::string SelectedByPicker() {
        // Works only with no pick queued, as it expects the cancelled picker to end the program.
        // Boxes of an earlier run must be forgotten first, because the first box in the list is
        // the one looked at.
        EXPECT_THROW(Locate(), ProgramEnd);
        EXPECT_EQ(registry.OpenKeys(), 0);
        // A run that shows no box gives a text of its own, so that it cannot pass for a picker
        // that opened on nothing.
        return dialogs.Shown().empty() ? "(no picker)" : dialogs.Shown().front().proposed;
    }
};

constexpr const char* kSteamGame = "C:\\Program Files\\Steam\\steamapps\\common\\Half-Life";

// The proposal is built from Steam's text with its slashes turned and its letter case kept, so the
// game is found although the fake holds the folder in another case. What gets stored is the
// picker's spelling, not the proposal.
TEST_F(SteamGameTest, PickerOpensOnHalfLifeInTheSteamFoldersOwnLibrary) {
    SetSteamPath(std::string("c:/program files/steam\0", 23));  // as Steam writes it
    InstallGameAt(kSteamGame);
    const std::string selected = "c:\\program files\\steam\\steamapps\\common\\Half-Life";
    dialogs.PickNext(kSteamGame);  // the player only confirms; the picker gives the folder's own spelling

    Locate();

    EXPECT_EQ(dialogs.Shown(), std::vector<ShownBox>{Picker(selected)});
    EXPECT_EQ(registry.Raw(kKey, kValue), kSteamGame + std::string(1, '\0'));
    EXPECT_EQ(state.gamedir, kSteamGame);
    EXPECT_EQ(state.gamedircs, kSteamGame + std::string("\\cstrike\\maps\\"));
}

// In the first case E:\Empty has the folder but no hl.exe and is passed over, and D: wins over F:
// by its place in the file. The second has the flat layout, where the libraries stand straight
// under their numbers and F: comes first. The last lacks a closing brace, so even its complete
// entry for D: is dropped, and the Steam folder has no game.
TEST_F(SteamGameTest, LibrariesOfBothLayoutsAreSearchedInTheirOrder) {
    const std::string steam = "C:\\Program Files\\Steam";
    const struct {
        const char* vdf;
        std::string selected;
    } cases[] = {
        {R"("libraryfolders" { "0" { "path" "C:\\Program Files\\Steam" } "1" { "path" "E:\\Empty" }
            "2" { "path" "D:\\SteamLibrary" } "3" { "path" "F:\\Games" } })",
         "D:\\SteamLibrary\\steamapps\\common\\Half-Life"},
        {R"("LibraryFolders" { "TimeNextStatsReport" "1" "1" "F:\\Games\\" "2" "D:\\SteamLibrary" })",
         "F:\\Games\\steamapps\\common\\Half-Life"},
        {R"("libraryfolders" { "1" "F:/Games/" })", "F:\\Games\\steamapps\\common\\Half-Life"},
        {R"("libraryfolders" { "1" "D:\\SteamLibrary" )", ""},  // broken: only the Steam folder counts
    };
    for (const auto& [vdf, selected] : cases) {
        files = platform::fake::FakeFileSystem();
        dialogs.Forget();
        SetSteamPath(steam + '\0');
        ListLibraries(steam, vdf);
        InstallGameAt("D:\\SteamLibrary\\steamapps\\common\\Half-Life");
        InstallGameAt("F:\\Games\\steamapps\\common\\Half-Life");
        files.AddFolder("E:\\Empty\\steamapps\\common\\Half-Life");  // a folder, but no game in it
        EXPECT_EQ(SelectedByPicker(), selected) << vdf;
    }
}

constexpr const char* kInLibrary = "\\steamapps\\common\\Half-Life";

// The first library is the one under test and F:\Games the second, so a first library that is left
// out shows as the fallback. For example, the bytes C3 A9 become E9 under code page 1252, stay as
// they are under 65001, and a lone E9, which is not UTF-8, is taken as written under both.
TEST_F(SteamGameTest, LibraryPathsAreTakenFromUtf8IntoTheAnsiCodePage) {
    using platform::fake::CodePage;
    const std::string steam = "C:\\Steam";
    const std::string fallback = std::string("F:\\Games") + kInLibrary;
    const struct {
        const char* what;
        CodePage codePage;
        std::string library;  // as the file writes it: UTF-8, backslashes doubled
        std::string selected;
    } cases[] = {
        {"accented, code page 1252", CodePage::kWestern1252, "D:\\\\Jeux Vid\xC3\xA9o",
         std::string("D:\\Jeux Vid\xE9o") + kInLibrary},
        {"Cyrillic, code page 1251", CodePage::kCyrillic1251, "E:\\\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B",
         std::string("E:\\\xC8\xE3\xF0\xFB") + kInLibrary},
        {"no UTF-8: written by hand in the code page", CodePage::kWestern1252, "D:\\\\Jeux Vid\xE9o",
         std::string("D:\\Jeux Vid\xE9o") + kInLibrary},
        {"Cyrillic, code page 1252: left out", CodePage::kWestern1252, "E:\\\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B",
         fallback},
        {"a letter outside the code page: left out, not taken as its look-alike", CodePage::kWestern1252,
         "D:\\\\\xC5\x8Ckami", fallback},
        {"several trailing separators", CodePage::kWestern1252, "D:/Lib//", std::string("D:\\Lib") + kInLibrary},
        {"an empty path names no library", CodePage::kWestern1252, "", fallback},
        // With UTF-8 as the ANSI code page, the path's bytes are the folder's name.
        {"accented, code page 65001", CodePage::kUtf8, "D:\\\\Jeux Vid\xC3\xA9o",
         std::string("D:\\Jeux Vid\xC3\xA9o") + kInLibrary},
        {"Cyrillic, code page 65001", CodePage::kUtf8, "E:\\\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B",
         std::string("E:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B") + kInLibrary},
        {"a letter with a look-alike, code page 65001", CodePage::kUtf8, "D:\\\\\xC5\x8Ckami",
         std::string("D:\\\xC5\x8Ckami") + kInLibrary},
        {"beyond the basic plane, code page 65001", CodePage::kUtf8, "D:\\\\\xF0\x9F\x98\x80",
         std::string("D:\\\xF0\x9F\x98\x80") + kInLibrary},
        {"no UTF-8, code page 65001: taken as written", CodePage::kUtf8, "D:\\\\Jeux Vid\xE9o",
         std::string("D:\\Jeux Vid\xE9o") + kInLibrary},
        {"several trailing separators, code page 65001", CodePage::kUtf8, "D:/Lib//",
         std::string("D:\\Lib") + kInLibrary},
    };
    for (const auto& [what, codePage, library, selected] : cases) {
        files = platform::fake::FakeFileSystem();
        // The fake is replaced in place before the run, because Locate hands over this very
        // member.
        encoding = platform::fake::FakeTextEncoding(codePage);
        dialogs.Forget();
        SetSteamPath(steam);
        ListLibraries(
            steam, "\"libraryfolders\" { \"1\" { \"path\" \"" + library + "\" } \"2\" { \"path\" \"F:\\\\Games\" } }");
        // The converted folders, the look-alike "Okami", and the folders
        // that the UTF-8 bytes themselves name.
        for (const char* folder : {"D:\\Jeux Vid\xE9o", "E:\\\xC8\xE3\xF0\xFB", "D:\\Okami", "D:\\\xC5\x8Ckami",
                                   "E:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B", "D:\\Jeux Vid\xC3\xA9o",
                                   "D:\\\xF0\x9F\x98\x80", "D:\\Lib", "F:\\Games"}) {
            // All of these folders hold the game in every case, so a wrong conversion would find
            // another folder and show in the result instead of just finding nothing.
            InstallGameAt(folder + std::string(kInLibrary));
        }
        InstallGameAt(kInLibrary);  // on the current drive's root, where an empty path would lead
        EXPECT_EQ(SelectedByPicker(), selected) << what;
    }
}

// The registry's text must not go through the conversion that the library file's paths do: C3 A9
// would shrink to one letter and the folder would not be found.
TEST_F(SteamGameTest, SteamPathFromTheRegistryIsInTheAnsiCodePageAlready) {
    // "\xC3\xA9" reads as UTF-8 for one letter, but in the registry it is two.
    const std::string steam = "C:\\\xC3\xA9";
    SetSteamPath(steam);
    InstallGameAt(steam + kInLibrary);

    EXPECT_EQ(SelectedByPicker(), steam + kInLibrary);
}

// Libraries whose apps name 70 come first, in file order: E:\Second, then D:\First. The Steam
// folder follows, then the rest in file order. The Steam folder stands twice because the file
// lists it as a library too, and the repeat is not removed.
TEST_F(SteamGameTest, LibrariesThatListHalfLifeComeFirstAndTheSteamFolderBeforeTheOthers) {
    const std::string steam = "C:\\Steam";
    SetSteamPath(steam);
    ListLibraries(steam, R"("libraryfolders" {
        "0" { "path" "C:\\Steam" "apps" { "10" "1" } }
        "1" { "path" "N:\\Offline share" }
        "2" { "path" "E:\\Second" "apps" { "70" "1" } }
        "3" { "path" "U:\\Unplugged" "apps" { "240" "1" } }
        "4" { "path" "D:\\First" "apps" { "10" "1" "70" "1" } } })");
    const auto game = [](const std::string& library) { return library + kInLibrary; };

    EXPECT_EQ(SteamGameFolders(registry, files, encoding),
              (std::vector<std::string>{game("E:\\Second"), game("D:\\First"), game(steam), game(steam),
                                        game("N:\\Offline share"), game("U:\\Unplugged")}));

    // Where two libraries hold the game, the one that Steam says holds it wins.
    InstallGameAt(game("U:\\Unplugged"));
    // E:\Second comes earlier in the order but holds no game, so the search moves on to D:\First
    // and never gets to U:.
    InstallGameAt(game("D:\\First"));
    EXPECT_EQ(SelectedByPicker(), game("D:\\First"));
}

// The limit itself still counts as small enough: 1,048,576 bytes are read, one more and the file
// is treated as if it named no library. Then only the Steam folder is left, which has no game.
TEST_F(SteamGameTest, ALibraryFileOverOneMebibyteIsNotRead) {
    const std::string steam = "C:\\Steam";
    const std::string listing = R"("libraryfolders" { "1" { "path" "D:\\Lib" } })";
    SetSteamPath(steam);
    InstallGameAt(std::string("D:\\Lib") + kInLibrary);

    // Padded with blanks, which the file may hold anywhere between tokens.
    const std::pair<std::size_t, std::string> cases[] = {
        {1048576, std::string("D:\\Lib") + kInLibrary},
        {1048577, ""},
    };
    for (const auto& [size, selected] : cases) {
        dialogs.Forget();
        // The blanks fill the listing up to the exact size of the case, so the two files differ by
        // a single byte and not in what they list.
        ListLibraries(steam, listing + std::string(size - listing.size(), ' '));
        EXPECT_EQ(SelectedByPicker(), selected) << size;
    }
}

// A reader that fails as a 32-bit process does on a huge file.
class ExhaustedReader : public platform::fake::FakeFileSystem {
public:
    // Throws whatever the path, so a lookup that reads the library file cannot finish.
    std::optional<std::string> ReadSmallFile(const std::string&, std::size_t) override { throw std::bad_alloc(); }
};

// The Steam folder is D:\Old and its own library does hold the game, so a lookup that went on
// after the exception would propose it. The picker without a proposal shows that the whole lookup
// is given up, while the start itself carries on with the pick.
TEST_F(SteamGameTest, AFailingLookupOpensThePickerAsWithoutSteam) {
    ExhaustedReader exhausted;
    exhausted.AddFile(std::string("D:\\Old\\steamapps\\common\\Half-Life\\hl.exe"));
    exhausted.AddFile("E:\\Picked\\hl.exe");
    SetSteamPath("D:\\Old");
    dialogs.PickNext("E:\\Picked");

    // Called directly because Locate would pass on the fixture's own file system instead of the
    // one that throws.
    InstallLocation(registry, dialogs, exhausted, encoding).LocateGameFolder(state);

    EXPECT_EQ(dialogs.Shown(), std::vector<ShownBox>{Picker()});
    EXPECT_EQ(state.gamedir, "E:\\Picked");
    EXPECT_EQ(registry.Raw(kKey, kValue), std::string("E:\\Picked\0", 10));
}

// Any of these gaps leaves the proposal empty, but the picker still has to open and no error may
// be shown before it.
TEST_F(SteamGameTest, WithoutSteamsHalfLifeThePickerOpensOnNothing) {
    const std::string steam = "C:\\Steam";
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"no Steam key", [] {}},
        {"no SteamPath value", [this] { registry.AddKey(kSteamKey); }},
        {"an empty SteamPath", [this] { SetSteamPath(std::string(1, '\0')); }},
        {"SteamPath \"/\"", [this] { SetSteamPath("/"); }},
        {"no libraryfolders.vdf and no game", [&] { SetSteamPath(steam); }},
        {"hl.exe is hidden",
         [&] {
             SetSteamPath(steam);
             // A hidden hl.exe does not count as the game, just as a folder of that name does not.
             files.AddFile(steam + "\\steamapps\\common\\Half-Life\\hl.exe", {}, platform::fake::attr::kHidden);
         }},
        {"hl.exe is a folder",
         [&] {
             SetSteamPath(steam);
             files.AddFolder(steam + "\\steamapps\\common\\Half-Life\\hl.exe");
         }},
        {"the game of another library",
         [&] {
             SetSteamPath(steam);
             // The game is really there, but in a library that the file does not list, and
             // unlisted folders are not searched.
             InstallGameAt("D:\\Lib\\steamapps\\common\\Half-Life");
             ListLibraries(steam, R"("libraryfolders" { "1" { "path" "E:\\Lib" } })");
         }},
    };
    for (const auto& [what, arrange] : cases) {
        // The fakes are emptied before the case sets them up; the other way round its arrangement
        // would be lost. The lambdas reach the members by reference, so they fill the new ones.
        registry = platform::fake::FakeRegistry();
        files = platform::fake::FakeFileSystem();
        dialogs.Forget();
        SetInstallValue("D:\\Old");
        arrange();
        EXPECT_EQ(SelectedByPicker(), "") << what;
    }
}

// After a refused pick the next picker opens on Steam's folder again, not on the folder just
// refused. The Steam path lacks its NUL and is still read in full, while an install value would
// lose its last letter.
TEST_F(SteamGameTest, EveryPickerOfTheStartOpensOnSteamsHalfLife) {
    SetSteamPath("C:\\Program Files\\Steam");  // stored without its NUL: nothing is lost
    InstallGameAt(kSteamGame);
    dialogs.PickNext("E:\\Elsewhere");

    EXPECT_THROW(Locate(), ProgramEnd);

    EXPECT_EQ(dialogs.Shown(),
              (std::vector<ShownBox>{Picker(kSteamGame), Message("Invalid Path!", "Error", platform::box::kIconError),
                                     Picker(kSteamGame)}));
}

// Both folders hold the game here, so the stored one wins by its rank: the Steam lookup matters
// only once the stored folder has failed.
TEST_F(SteamGameTest, AValidInstallValueIsUsedWhateverSteamHolds) {
    SetSteamPath("C:\\Program Files\\Steam");
    InstallGameAt(kSteamGame);
    InstallGameAt("D:\\Old");

    Locate();

    EXPECT_EQ(state.gamedir, "D:\\Old");
    EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace
}  // namespace kestrova::app

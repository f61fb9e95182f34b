// Create and Join presets of the real program: saving, the Load menus opened
// through the keyboard, loading, and the INI files they leave behind.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "control_ids.h"
#include "e2e/harness.h"
#include "support/unicode_files.h"

namespace kestrova::e2e {
namespace {

namespace ids = win32::ids;

constexpr int kCreateMenu = 0;  // menu bar items
constexpr int kJoinMenu = 1;
// A Join load empties a password box that holds this text.
// JoinSaveStoresTheFieldsAsTypedWithAnEmptyPasswordAndLoadsThemBack relies on that when it puts
// the marker in the Create password box.
constexpr const char* kMissingValue = "1717628389--985KSTV";

using Details = std::array<std::string, 5>;  // detail1 to detail5 of one slot
using Keys = std::vector<std::pair<std::string, std::string>>;
using Sections = std::vector<std::pair<std::string, Keys>>;

// The order here is map, limit, password, but a stored Create slot holds the password in detail3
// and the limit in detail4. {"de_dust", "12", "alpha"} is therefore expected on disk as "de_dust",
// "alpha", "12".
struct CreateFields {
    std::string map;
    std::string limit;
    std::string password;
};

// Sets all three boxes, so an empty member clears its box and nothing from an earlier step is left
// over.
void Fill(App& app, const CreateFields& fields) {
    app.SetText(ids::kMapname, fields.map);
    app.SetText(ids::kMaxplayers, fields.limit);
    app.SetText(ids::kPassword, fields.password);
}

CreateFields ShownCreateFields(const App& app) {
    return {app.Text(ids::kMapname), app.Text(ids::kMaxplayers), app.Text(ids::kPassword)};
}

// EXPECT_EQ needs this to compare whole sets of fields in one step.
bool operator==(const CreateFields& a, const CreateFields& b) {
    return a.map == b.map && a.limit == b.limit && a.password == b.password;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CreateFields. Without it a failed comparison would print raw bytes.
void PrintTo(const CreateFields& fields, std::ostream* out) {
    *out << "{" << fields.map << ", " << fields.limit << ", " << fields.password << "}";
}

// The message a save shows, once it is shown; presses its OK.
std::string SaveMessage(App& app, int saveCommand) {
    app.Command(saveCommand);
    const auto box = app.WaitForMessageBox();
    // An ASSERT macro cannot be used in a function that returns a value. The empty string returned
    // here also fails the caller's comparison, since the callers all expect some text.
    if (!box) {
        ADD_FAILURE() << "no message";
        return {};
    }
    EXPECT_EQ(box->title, "Kestrova");
    EXPECT_FALSE(box->hasIcon);
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    app.Press(*box, "OK");
    app.Sync();
    return box->text;
}

// Builds the text of a preset file with slots numbered from 1, so slots[0] becomes section [1]
// with detail1 to detail5. An empty value still gets its line, such as "detail3=". No closing slot
// is written: the list just ends after the last section.
std::string PresetText(const std::vector<Details>& slots) {
    std::string text;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        text += "[" + std::to_string(slot + 1) + "]\r\n";
        for (std::size_t k = 0; k < 5; ++k) {
            text += "detail" + std::to_string(k + 1) + "=" + slots[slot][k] + "\r\n";
        }
    }
    return text;
}

std::vector<std::string> ProfileSectionNames(const std::string& file) {
    // Zero-filled, so a file without sections gives an empty first name and the loop below ends at
    // once.
    std::vector<char> names(65536, '\0');
    GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), file.c_str());
    std::vector<std::string> list;
    // The names lie one after another, each ended by a NUL, with an empty name closing the list.
    // For "1\0" "2\0" "\0" the pointer moves two bytes at a time and stops at the third NUL.
    for (const char* name = names.data(); *name != '\0'; name += std::string(name).size() + 1) {
        list.emplace_back(name);
    }
    return list;
}

// The file's lines as INI text: every line ends in CR LF and is blank, a
// section header or key=value.
Sections ParseIni(const std::string& bytes) {
    Sections sections;
    // The loop below looks no further than the last CR LF, so a last line without one would go
    // unnoticed if this check were dropped. Starting at 0 for fewer than two bytes makes empty or
    // one-byte input fail the comparison.
    EXPECT_EQ(bytes.substr(bytes.size() < 2 ? 0 : bytes.size() - 2), "\r\n");
    for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = bytes.substr(start, end - start);
        // Lines are split at the CR LF pair, so a lone CR or LF stays inside a line and is caught
        // here.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a line end other than CR LF";
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            // Each header opens a new entry, even for a name seen before. A section written twice
            // therefore shows up as two entries and fails the comparison in ExpectSlots instead of
            // being merged.
            sections.push_back({line.substr(1, line.size() - 2), {}});
        } else if (const auto equals = line.find('='); equals != std::string::npos && !sections.empty()) {
            // The split is at the first '=', so a value may contain more of them. A key before the
            // first header has no section to go to and is reported as a failure below.
            sections.back().second.push_back({line.substr(0, equals), line.substr(equals + 1)});
        } else {
            ADD_FAILURE() << "not an INI line: " << line;
        }
    }
    return sections;
}

// The file holds exactly these slots, in this order, and the profile
// functions read every value back as it stands in the file.
void ExpectSlots(const std::string& file, const std::vector<Details>& slots) {
    // Checks the file in three ways: its own text against the expected slots, each value through
    // the profile functions, and the list of section names. The first shows extra or reordered
    // lines that a lookup by key would hide.
    const auto bytes = ReadFileBytes(file);
    // A fatal failure leaves this helper, not the test that called it, so the test's later steps
    // still run.
    ASSERT_TRUE(bytes.has_value()) << file;
    Sections expected;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        Keys keys;
        for (std::size_t k = 0; k < 5; ++k) {
            keys.push_back({"detail" + std::to_string(k + 1), slots[slot][k]});
        }
        expected.push_back({std::to_string(slot + 1), keys});
    }
    const Sections parsed = ParseIni(*bytes);
    EXPECT_EQ(parsed, expected) << *bytes;
    std::vector<std::string> names;
    for (const auto& [section, keys] : parsed) {
        names.push_back(section);
        for (const auto& [key, value] : keys) {
            // The profile functions can change a value while reading it, for example by dropping
            // quotes around it. This comparison shows whether the text in the file survives the
            // round trip.
            EXPECT_EQ(ProfileValue(file, section, key), value) << "[" << section << "] " << key;
        }
    }
    EXPECT_EQ(ProfileSectionNames(file), names);
}

// Fixture for files that the program writes itself or that PresetText makes. GoogleTest builds a
// new one for each test, and the program is not started until Start, so a test can first add maps
// or write files.
class Presets : public ::testing::Test {
protected:
    Presets() {
        // The tests type these names without ".bsp". The last one is needed by the save that
        // answers with its own message instead of asking for a name.
        for (const char* map : {"cs_office.bsp", "de_aztec.bsp", "de_dust.bsp", "KSTV3071958.bsp"}) {
            sandbox.AddMap(map);
        }
    }

    // Starts the program; `setServer` is written first when not empty.
    App& Start(const std::string& setServer = {}) {
        // With no text the file is not created at all, which differs from an empty file: several
        // tests check that it is still absent after a refused save.
        if (!setServer.empty()) {
            WriteFileBytes(SetServer(), setServer);
        }
        app.emplace(sandbox);
        // This must be a non-fatal check because the function returns a reference.
        EXPECT_NE(app->WaitForMainWindow(), nullptr);
        return *app;
    }

    std::string SetServer() const { return sandbox.ProgramFile("SetServer.ini"); }
    std::string GetServer() const { return sandbox.ProgramFile("GetServer.ini"); }

    // Declared before app, which is built from it, so that the program object is destroyed first.
    Sandbox sandbox;
    std::optional<App> app;
};

TEST_F(Presets, ThreeCreateSavesAreListedInSlotOrderAndASaveUnderTheSecondNameRewritesItsSlot) {
    App& kestrova = Start();
    const std::vector<std::pair<CreateFields, std::string>> saves = {
        {{"de_dust", "12", "alpha"}, "Dust"},
        {{"cs_office", "16", ""}, "Office"},
        {{"de_aztec", "32", "x y"}, "Aztec"},
    };
    // SaveAs returns the name that the box proposed. It is empty for the first save, then "Dust",
    // then "Office".
    std::string proposed;
    for (const auto& [fields, name] : saves) {
        Fill(kestrova, fields);
        EXPECT_EQ(SaveAs(kestrova, ids::kSavecreatemenu, name), proposed);  // the name saved last
        EXPECT_EQ(kestrova.Text(ids::kFrame2), "Create Server - " + name);
        proposed = name;
    }
    ExpectSlots(SetServer(), {{"ConstKSTV", "de_dust", "alpha", "12", "Dust"},
                              {"ConstKSTV", "cs_office", "", "16", "Office"},
                              {"ConstKSTV", "de_aztec", "x y", "32", "Aztec"}});

    for (int item = 1; item <= 3; ++item) {
        // Puts other values in the boxes before each load, so a load that changed nothing could
        // not pass.
        Fill(kestrova, {"de_dust", "1", "changed"});
        const auto& [fields, name] = saves[static_cast<std::size_t>(item - 1)];
        // Item 0 of a Load menu is "Blank Parameters", so item numbers from 1 match slot numbers,
        // while saves counts from 0. Item 2 is slot 2 and saves[1].
        ChooseAndWait(kestrova, kCreateMenu, item, ids::kFrame2, "Create Server - " + name);
        EXPECT_EQ(ShownCreateFields(kestrova), fields) << "item " << item;
    }
    ChooseAndWait(kestrova, kCreateMenu, 2, ids::kFrame2, "Create Server - Office");
    Fill(kestrova, {"de_dust", "8", "new"});
    EXPECT_EQ(SaveAs(kestrova, ids::kSavecreatemenu, "Office"), "Office");  // the loaded preset's name
    // Slot 2 is rewritten where it stands: its neighbours keep their values and no fourth slot
    // appears.
    ExpectSlots(SetServer(), {{"ConstKSTV", "de_dust", "alpha", "12", "Dust"},
                              {"ConstKSTV", "de_dust", "new", "8", "Office"},
                              {"ConstKSTV", "de_aztec", "x y", "32", "Aztec"}});
    // Still three items: the last one (up from the first) is slot 3.
    ChooseAndWait(kestrova, kCreateMenu, -1, ids::kFrame2, "Create Server - Aztec");
    EXPECT_EQ(ShownCreateFields(kestrova), (CreateFields{"de_aztec", "32", "x y"}));
}

// The slot search reads names cut to 19 characters: "My Favourite Server"
// must not take the slot of a stored name that only begins with it, on
// either side, while a stored name of exactly those 19 characters keeps its
// slot at the next save.
TEST_F(Presets, ASaveNeverTakesTheSlotOfALongerNameThatBeginsWithItsName) {
    // Exactly 19 characters. Cut to that length, both longer names below become equal to it, so a
    // search that compared the cut text alone would stop at slot 1.
    const std::string name = "My Favourite Server";
    const Details createA{"ConstKSTV", "de_dust", "a", "10", name + " A"};
    const Details createLan{"ConstKSTV", "cs_office", "b", "20", name + " on the LAN upstairs, by the window"};
    const Details joinA{"ConstKSTV", "127.0.0.1", "27015", "a", name + " A"};
    const Details joinLan{"ConstKSTV", "127.0.0.2", "27016", "", name + " on the LAN upstairs, by the window"};
    WriteFileBytes(GetServer(), PresetText({joinA, joinLan}));
    App& kestrova = Start(PresetText({createA, createLan}));

    Fill(kestrova, {"de_aztec", "12", "c"});
    EXPECT_EQ(SaveAs(kestrova, ids::kSavecreatemenu, name), "");
    // Neither longer name matches, so the save goes to a new slot 3.
    ExpectSlots(SetServer(), {createA, createLan, {"ConstKSTV", "de_aztec", "c", "12", name}});
    Fill(kestrova, {"de_dust", "14", ""});
    // Now slot 3 holds the exact name, so this save must find it there and not add a slot 4.
    EXPECT_EQ(SaveAs(kestrova, ids::kSavecreatemenu, name), name);
    ExpectSlots(SetServer(), {createA, createLan, {"ConstKSTV", "de_dust", "", "14", name}});

    kestrova.SetText(ids::kIptoconnect, "127.0.0.3");
    kestrova.SetText(ids::kIpport, "27017");
    // The Join box proposes nothing although a Create name was just saved: the two sides keep
    // their names apart.
    EXPECT_EQ(SaveAs(kestrova, ids::kSavegetmenu, name), "");
    ExpectSlots(GetServer(), {joinA, joinLan, {"ConstKSTV", "127.0.0.3", "27017", "", name}});
    // Address and port stay as the last save left them, so the password is the one value expected
    // to change in slot 3.
    kestrova.SetText(ids::kPasswordjoin, "e");
    EXPECT_EQ(SaveAs(kestrova, ids::kSavegetmenu, name), name);
    ExpectSlots(GetServer(), {joinA, joinLan, {"ConstKSTV", "127.0.0.3", "27017", "e", name}});
}

TEST_F(Presets, BlankParametersResetsBothFramesAndTheNextSaveProposesNoName) {
    App& kestrova = Start(PresetText({{"ConstKSTV", "de_dust", "pw", "12", "Dust"}}));
    ChooseAndWait(kestrova, kCreateMenu, 1, ids::kFrame2, "Create Server - Dust");
    kestrova.SetText(ids::kIptoconnect, "127.0.0.1");
    kestrova.SetText(ids::kIpport, "1");
    kestrova.SetText(ids::kPasswordjoin, "secret");

    ChooseAndWait(kestrova, kCreateMenu, 0, ids::kFrame2, "Create Server");
    // "MapName" is the text the map box holds when blank, so a reset does not leave that box
    // empty.
    EXPECT_EQ(ShownCreateFields(kestrova), (CreateFields{"MapName", "", ""}));
    // The Join caption reads "Join Server" already: wait for the address to go instead.
    kestrova.ChooseFromLoadMenu(kJoinMenu, 0);
    EXPECT_TRUE(WaitUntil([&] { return kestrova.Text(ids::kIptoconnect).empty(); }))
        << kestrova.Text(ids::kIptoconnect);
    kestrova.Sync();
    EXPECT_EQ(kestrova.Text(ids::kFrame3), "Join Server");
    // The port goes back to 27015 and not to an empty box, replacing the "1" typed above.
    EXPECT_EQ(kestrova.Text(ids::kIpport), "27015");
    EXPECT_EQ(kestrova.Text(ids::kPasswordjoin), "");

    const std::string before = ReadFileBytes(SetServer()).value_or("");
    Fill(kestrova, {"de_dust", "4", ""});
    kestrova.Command(ids::kSavecreatemenu);
    const auto nameBox = kestrova.WaitForInputBox();
    ASSERT_TRUE(nameBox.has_value());
    // "Dust" was loaded earlier, so an empty proposal shows that the blank item also dropped the
    // remembered name.
    EXPECT_EQ(nameBox->text, "");
    kestrova.Cancel(*nameBox);
    kestrova.Sync();
    // A file that had vanished would fail here too, since an empty optional is not equal to a
    // string.
    EXPECT_EQ(ReadFileBytes(SetServer()), before);
}

TEST_F(Presets, TheLoadMenuIsRebuiltFromTheFileEachTimeItOpens) {
    const Details one{"ConstKSTV", "de_dust", "", "1", "one"};
    const Details two{"ConstKSTV", "cs_office", "", "2", "two"};
    const Details three{"ConstKSTV", "de_aztec", "", "3", "three"};
    const Details four{"ConstKSTV", "de_dust", "", "4", "four"};
    App& kestrova = Start(PresetText({one, two, three}));

    // The program is already running, so slot 4 can reach the menu only if the file is read again.
    WriteFileBytes(SetServer(), PresetText({one, two, three, four}));  // a slot added by hand
    ChooseAndWait(kestrova, kCreateMenu, -1, ids::kFrame2, "Create Server - four");
    WriteFileBytes(SetServer(), PresetText({one, two}));  // and two removed
    // Going up from the first item lands on the last one. This caption therefore also shows that
    // "three" and "four" have left the menu.
    ChooseAndWait(kestrova, kCreateMenu, -1, ids::kFrame2, "Create Server - two");
    EXPECT_EQ(ShownCreateFields(kestrova), (CreateFields{"cs_office", "2", ""}));
    // Down past the last item comes round to "Blank Parameters": no stale third item.
    ChooseAndWait(kestrova, kCreateMenu, 3, ids::kFrame2, "Create Server");
}

struct RefusedSave {
    const char* map;
    const char* limit;
    const char* message;
};

TEST_F(Presets, CreateSaveChecksItsFieldsInOrderAndEachMessageEndsIt) {
    // The cases fix the order of the checks. With both boxes empty the map is reported, so it is
    // checked before the limit. The special map answers although its limit is empty, so it too
    // comes before the limit. "DE_DUST" is refused although de_dust is installed, so letter case
    // counts. 33 is refused, while another test saves 32.
    const RefusedSave cases[] = {
        {"MapName", "4", "Invalid Map!"},  // no map of that name is installed
        {"DE_DUST", "4", "Invalid Map!"},
        {"", "", "Invalid Map!"},
        {"KSTV3071958", "", "EGG!\r\nBy Mirrowen\r\n127.0.0.1:27015"},
        {"de_dust", "", "Enter a Number of Players"},
        {"de_dust", "33", "Too many Players"},
        {"de_dust", "0", "Um...NO..."},
    };
    App& kestrova = Start();
    for (const RefusedSave& refused : cases) {
        Fill(kestrova, {refused.map, refused.limit, ""});
        EXPECT_EQ(SaveMessage(kestrova, ids::kSavecreatemenu), refused.message) << refused.map << " " << refused.limit;
        // The message must end the save, so no name box may be open after it.
        EXPECT_FALSE(kestrova.WaitForInputBox(0).has_value());
    }
    EXPECT_FALSE(ReadFileBytes(SetServer()).has_value());
    EXPECT_EQ(kestrova.Text(ids::kFrame2), "Create Server");
}

TEST_F(Presets, AnInstalledMapNamedMapNameIsRefusedAsNoMapBeforeThePlayerLimitIsLookedAt) {
    // With this file installed the name passes the check that answers "Invalid Map!" and reaches
    // the one for the blank text. The empty limit below shows that this second check also comes
    // before the player limit.
    sandbox.AddMap("MapName.bsp");
    App& kestrova = Start();
    Fill(kestrova, {"MapName", "", ""});
    EXPECT_EQ(SaveMessage(kestrova, ids::kSavecreatemenu), "Enter a Map Name");
    EXPECT_FALSE(ReadFileBytes(SetServer()).has_value());
}

TEST_F(Presets, CancelInTheNameBoxAndNoInTheConfirmationWriteNothing) {
    App& kestrova = Start();
    Fill(kestrova, {"de_dust", "4", ""});
    kestrova.Command(ids::kSavecreatemenu);
    auto nameBox = kestrova.WaitForInputBox();
    ASSERT_TRUE(nameBox.has_value());
    kestrova.Cancel(*nameBox);
    kestrova.Sync();
    // Cancelling the name box must end the save before the confirmation is asked.
    EXPECT_FALSE(kestrova.WaitForMessageBox(0).has_value());

    kestrova.Command(ids::kSavecreatemenu);
    nameBox = kestrova.WaitForInputBox();
    ASSERT_TRUE(nameBox.has_value());
    kestrova.Answer(*nameBox, "Refused");
    auto confirm = kestrova.WaitForMessageBox();
    ASSERT_TRUE(confirm.has_value());
    kestrova.Press(*confirm, "&No");
    kestrova.Sync();
    EXPECT_FALSE(ReadFileBytes(SetServer()).has_value());
    EXPECT_EQ(kestrova.Text(ids::kFrame2), "Create Server");

    kestrova.Command(ids::kSavecreatemenu);  // the refused name is proposed next
    nameBox = kestrova.WaitForInputBox();
    ASSERT_TRUE(nameBox.has_value());
    EXPECT_EQ(nameBox->text, "Refused");
    kestrova.Cancel(*nameBox);

    // The address is enough to reach the name box, because the port box is not empty at the start.
    kestrova.SetText(ids::kIptoconnect, "127.0.0.1");
    kestrova.Command(ids::kSavegetmenu);
    nameBox = kestrova.WaitForInputBox();
    ASSERT_TRUE(nameBox.has_value());
    kestrova.Answer(*nameBox, "Refused too");
    confirm = kestrova.WaitForMessageBox();
    ASSERT_TRUE(confirm.has_value());
    kestrova.Press(*confirm, "&No");
    kestrova.Sync();
    EXPECT_EQ(kestrova.Text(ids::kFrame3), "Join Server");
    kestrova.Command(ids::kSavegetmenu);  // a refused Join name is not kept
    nameBox = kestrova.WaitForInputBox();
    ASSERT_TRUE(nameBox.has_value());
    // The two sides differ here: a Create name refused with No is proposed again, a Join name is
    // not.
    EXPECT_EQ(nameBox->text, "");
    kestrova.Cancel(*nameBox);
    kestrova.Sync();
    EXPECT_FALSE(ReadFileBytes(SetServer()).has_value());
    EXPECT_FALSE(ReadFileBytes(GetServer()).has_value());
}

TEST_F(Presets, JoinSaveStoresTheFieldsAsTypedWithAnEmptyPasswordAndLoadsThemBack) {
    App& kestrova = Start();
    // The trailing space is part of the message and the comparison is exact.
    EXPECT_EQ(SaveMessage(kestrova, ids::kSavegetmenu), "Enter an IP Address ");
    kestrova.SetText(ids::kIptoconnect, "127.0.0.1");
    // With the address filled in, clearing the port brings up the second check. The first message
    // came from the address alone.
    kestrova.SetText(ids::kIpport, "");
    EXPECT_EQ(SaveMessage(kestrova, ids::kSavegetmenu), "Enter a Port Number");
    EXPECT_FALSE(ReadFileBytes(GetServer()).has_value());

    kestrova.SetText(ids::kIpport, "27016");
    EXPECT_EQ(SaveAs(kestrova, ids::kSavegetmenu, "Local"), "");
    EXPECT_EQ(kestrova.Text(ids::kFrame3), "Join Server - Local");
    ExpectSlots(GetServer(), {{"ConstKSTV", "127.0.0.1", "27016", "", "Local"}});
    // Looks at the raw bytes because the key must be present with an empty value; a lookup may not
    // tell that from a missing key.
    EXPECT_NE(ReadFileBytes(GetServer()).value_or("").find("\r\ndetail4=\r\n"), std::string::npos);

    ChooseAndWait(kestrova, kJoinMenu, 0, ids::kFrame3, "Join Server");
    // The preset's password is empty, so this text must be cleared by the load and not left in the
    // box.
    kestrova.SetText(ids::kPasswordjoin, "typed");
    kestrova.SetText(ids::kPassword, kMissingValue);  // a Join load empties the marker on either side
    ChooseAndWait(kestrova, kJoinMenu, 1, ids::kFrame3, "Join Server - Local");
    EXPECT_EQ(kestrova.Text(ids::kIptoconnect), "127.0.0.1");
    EXPECT_EQ(kestrova.Text(ids::kIpport), "27016");
    EXPECT_EQ(kestrova.Text(ids::kPasswordjoin), "");
    EXPECT_EQ(kestrova.Text(ids::kPassword), "");
}

// Join presets in a file as another editor left it. The profile functions
// read such a file their own way; the Load menu lists what they read and a
// save finds the slots that they see.
struct UnusualFile {
    // Also the suffix of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* kind;
    std::string bytes;
};

// Prints the kind alone, since the bytes are long and hold NULs and UTF-16 text.
void PrintTo(const UnusualFile& file, std::ostream* out) { *out << file.kind; }

// Slots 1 and 2 hold "First" and "Café"; slot 3 holds only the end of the list.
constexpr std::u16string_view kTwoPresets =
    u"[1]\r\ndetail1=ConstKSTV\r\ndetail2=127.0.0.1\r\ndetail3=27015\r\ndetail4=\r\ndetail5=First\r\n"
    u"[2]\r\ndetail1=ConstKSTV\r\ndetail2=127.0.0.2\r\ndetail3=27016\r\ndetail4=pw\r\ndetail5=Caf\u00e9\r\n"
    u"[3]\r\ndetail5=null\r\n";

// What follows a NUL byte is no part of a name or value, not even of a header.
constexpr char kNulPresets[] =
    "[1]\r\ndetail1=ConstKSTV\0 left\r\ndetail2=127.0.0.1\r\ndetail3=27015\r\ndetail4=\r\ndetail5=First\0 behind\r\n"
    "[2\0 note]\r\ndetail1=ConstKSTV\0\r\ndetail2=127.0.0.2\r\ndetail3=27016\r\ndetail4=pw\r\ndetail5=Caf\xE9\r\n"
    "[3]\r\ndetail5=null\0 more\r\n";

// The same two presets in five forms. The first entry gives its length because a string built from
// the bare pointer would end at the first NUL; the -1 drops the literal's own terminator. The NUL
// in "Utf16WithNul" goes in two characters before the end, between "null" and the last CR LF.
const UnusualFile kUnusualFiles[] = {
    {"NulBytes", std::string(kNulPresets, sizeof kNulPresets - 1)},
    {"Utf16", testing_support::Utf16WithMark(kTwoPresets)},
    {"Utf16WithNul",
     testing_support::Utf16WithMark(std::u16string(kTwoPresets).insert(kTwoPresets.size() - 2, 1, u'\0'))},
    {"Utf16BigEndian", testing_support::Utf16WithMark(kTwoPresets, true)},
    {"Utf8", testing_support::Utf8WithMark(kTwoPresets)},
};

// Runs its test once for each unusual file. The file is written before the program starts, and
// both the expected and the resulting slots are read through the profile functions, because the
// raw bytes differ from one form to the next.
class UnusualPresetFiles : public ::testing::TestWithParam<UnusualFile> {
protected:
    App& Start() {
        WriteFileBytes(GetServer(), GetParam().bytes);
        app.emplace(sandbox);
        EXPECT_NE(app->WaitForMainWindow(), nullptr);
        return *app;
    }
    std::string GetServer() const { return sandbox.ProgramFile("GetServer.ini"); }
    // Every detail of slots 1 to 4 as the profile functions read them.
    std::vector<std::string> Slots() const {
        // A flat list of 20 values: detail k of slot s is at (s - 1) * 5 + (k - 1), so detail2 of
        // slot 2 is at 6. Slot 4 is included to show that a save writes nothing beyond slot 3.
        std::vector<std::string> values;
        for (int slot = 1; slot <= 4; ++slot) {
            for (int k = 1; k <= 5; ++k) {
                values.push_back(ProfileValue(GetServer(), std::to_string(slot), "detail" + std::to_string(k)));
            }
        }
        return values;
    }
    // Leaves the password box alone, so the password stored is whatever the last load put there.
    // The port differs from those in the files, which makes a rewritten slot visible.
    void SaveJoin(App& kestrova, const std::string& address, const std::string& name) {
        kestrova.SetText(ids::kIptoconnect, address);
        kestrova.SetText(ids::kIpport, "27020");
        SaveAs(kestrova, ids::kSavegetmenu, name);
        EXPECT_EQ(kestrova.Text(ids::kFrame3), "Join Server - " + name);
    }

    Sandbox sandbox;
    std::optional<App> app;
};

TEST_P(UnusualPresetFiles, TheLoadMenuListsWhatWindowsReadsAndSavesFindTheSlotsWindowsSees) {
    App& kestrova = Start();
    // These two checks make sure the profile functions can read this form at all; if not, the test
    // stops, as the rest would mean nothing. The byte E9 for the accented letter presumes an ANSI
    // code page that maps it so, such as Windows-1252.
    ASSERT_EQ(ProfileValue(GetServer(), "1", "detail5"), "First");
    ASSERT_EQ(ProfileValue(GetServer(), "2", "detail5"), "Caf\xE9");

    ChooseAndWait(kestrova, kJoinMenu, 1, ids::kFrame3, "Join Server - First");
    EXPECT_EQ(kestrova.Text(ids::kIptoconnect), "127.0.0.1");
    ChooseAndWait(kestrova, kJoinMenu, 2, ids::kFrame3, "Join Server - Caf\xE9");
    EXPECT_EQ(kestrova.Text(ids::kIpport), "27016");
    EXPECT_EQ(kestrova.Text(ids::kPasswordjoin), "pw");
    // Two items: the last is slot 2, and down past it comes "Blank Parameters".
    ChooseAndWait(kestrova, kJoinMenu, 0, ids::kFrame3, "Join Server");
    ChooseAndWait(kestrova, kJoinMenu, -1, ids::kFrame3, "Join Server - Caf\xE9");
    ChooseAndWait(kestrova, kJoinMenu, 3, ids::kFrame3, "Join Server");

    // A new name goes to slot 3, after the last slot in use, and the others stay.
    std::vector<std::string> slots = Slots();
    SaveJoin(kestrova, "127.0.0.3", "Newest");
    // Slot 3 starts at index 10. Its detail5 held the end mark "null", which the new name
    // replaces. The password is empty because "Blank Parameters" was chosen just before.
    std::copy_n(std::array<std::string, 5>{"ConstKSTV", "127.0.0.3", "27020", "", "Newest"}.begin(), 5,
                slots.begin() + 10);
    EXPECT_EQ(Slots(), slots);
    ChooseAndWait(kestrova, kJoinMenu, -1, ids::kFrame3, "Join Server - Newest");

    // A name that is there, typed as the player types it, takes its own slot again.
    SaveJoin(kestrova, "127.0.0.9", "Caf\xE9");
    // Indexes 6 to 8 are the address, port and password of slot 2. The password changes from "pw"
    // to empty because "Newest", loaded last, has none.
    slots[6] = "127.0.0.9";
    slots[7] = "27020";
    slots[8] = "";
    EXPECT_EQ(Slots(), slots);
    SaveJoin(kestrova, "127.0.0.8", "First");
    // Slot 1 changes at 1 and 2 alone, as its password was empty already.
    slots[1] = "127.0.0.8";
    slots[2] = "27020";
    EXPECT_EQ(Slots(), slots);
}

// Names each run after its kind instead of a number, so a failure shows which form of file caused
// it.
INSTANTIATE_TEST_SUITE_P(Presets, UnusualPresetFiles, ::testing::ValuesIn(kUnusualFiles),
                         [](const ::testing::TestParamInfo<UnusualFile>& param) { return param.param.kind; });

}  // namespace
}  // namespace kestrova::e2e

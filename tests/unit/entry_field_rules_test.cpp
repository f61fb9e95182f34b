#include "launch/entry_field_rules.h"

#include <gtest/gtest.h>

#include "launch/basic_number_conversion.h"
#include "unit/fake_main_controls.h"

namespace kestrova::launch {
namespace {

struct EntryFieldRulesTest : ::testing::Test {
    EntryFieldRulesTest() {
        window.ipport.onKeyPress = [this](std::int16_t& key) { rules.ipport_KeyPress(key); };
        window.iptoconnect.onKeyPress = [this](std::int16_t& key) { rules.iptoconnect_KeyPress(key); };
        window.maxplayers.onChange = [this] {
            ++changes;
            rules.maxplayers_Change();
        };
    }

    testing_support::FakeMainControls window;
    BasicNumberConversion numbers;
    EntryFieldRules rules{window.controls, numbers};
    int changes = 0;
};

std::int16_t Filtered(void (EntryFieldRules::*filter)(std::int16_t&), EntryFieldRules& rules, int code) {
    auto key = static_cast<std::int16_t>(code);
    (rules.*filter)(key);
    return key;
}

TEST_F(EntryFieldRulesTest, PortAndAddressKeepOnlyTheirCharacters) {
    struct Case {
        int code;
        bool port;
        bool address;
    };
    const Case cases[] = {
        {'0', true, true},   {'9', true, true},   {'/', true, true},   {'.', false, true}, {'-', false, false},
        {' ', false, false}, {'a', false, false}, {':', false, false}, {8, false, false},  // Backspace
        {13, false, false},  {3, false, false},   {22, false, false},  {24, false, false}, {-1, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Filtered(&EntryFieldRules::ipport_KeyPress, rules, c.code), c.port ? c.code : 0) << c.code;
        EXPECT_EQ(Filtered(&EntryFieldRules::iptoconnect_KeyPress, rules, c.code), c.address ? c.code : 0) << c.code;
    }
}

TEST_F(EntryFieldRulesTest, TypingIntoTheServerFieldsDropsOtherCharactersButKeepsPastedText) {
    window.iptoconnect.SetText("host");  // pasted: never filtered
    for (const char c : std::string("1 2.a/3-")) {
        window.iptoconnect.Type(c);
    }
    window.ipport.SetText("");
    for (const char c : std::string("2x7/\b0")) {
        window.ipport.Type(c);
    }

    EXPECT_EQ(window.iptoconnect.Text(), "host12./3");
    EXPECT_EQ(window.ipport.Text(), "27/0");
}

TEST_F(EntryFieldRulesTest, PlayerLimitKeepsOnlyWholeNumbersOfZeroOrMore) {
    const std::pair<const char*, bool> cases[] = {
        {"0", true},  {"32", true},  {"99", true}, {"1.", true},   {".5", true},
        {"-0", true}, {" 7", true},  {"-", false}, {"-1", false},  {".", false},
        {" ", false}, {"4a", false}, {"x", false}, {"(1)", false}, {"2147483648", false},
    };
    for (const auto& [text, kept] : cases) {
        window.maxplayers.SetText(text);
        EXPECT_EQ(window.maxplayers.Text(), kept ? text : "") << '"' << text << '"';
    }
}

TEST_F(EntryFieldRulesTest, AMinusTypedFirstEmptiesTheFieldAtOnce) {
    window.maxplayers.SetText("");
    changes = 0;

    window.maxplayers.Type('-');
    EXPECT_EQ(window.maxplayers.Text(), "");
    EXPECT_EQ(changes, 2);  // the minus, then the emptying; the empty text asks for nothing more

    window.maxplayers.Type('1');
    window.maxplayers.Type('2');
    EXPECT_EQ(window.maxplayers.Text(), "12");
}

TEST_F(EntryFieldRulesTest, RightClickOnAPasswordLabelShowsAndHidesItsPassword) {
    window.password.SetText("secret");
    rules.Label1_MouseUp(1);
    rules.Label1_MouseUp(3);
    rules.Label1_MouseUp(4);
    EXPECT_TRUE(window.password.Masked());

    rules.Label1_MouseUp(2);
    EXPECT_FALSE(window.password.Masked());
    EXPECT_TRUE(window.passwordjoin.Masked());
    EXPECT_EQ(window.password.Text(), "secret");

    rules.Label1_MouseUp(2);
    EXPECT_TRUE(window.password.Masked());

    rules.Label6_MouseDown(1);
    EXPECT_TRUE(window.passwordjoin.Masked());
    rules.Label6_MouseDown(2);
    EXPECT_FALSE(window.passwordjoin.Masked());
    EXPECT_TRUE(window.password.Masked());
    rules.Label6_MouseDown(2);
    EXPECT_TRUE(window.passwordjoin.Masked());
}

}  // namespace
}  // namespace kestrova::launch

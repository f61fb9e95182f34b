// The order of a sorted list box, expected of the in-memory text order and,
// in the Wine build, of the platform's own, and held against a real sorted
// list box there.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "platform/fake/fake_text_order.h"
#include "support/implementation.h"

#ifdef KESTROVA_WIN32_CONTRACTS
#include <windows.h>

#include "support/list_box_order.h"
#include "win32_text_order.h"
#endif

namespace kestrova::platform {
namespace {

using Texts = std::vector<std::string>;

std::string Repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

// Each list in the order a sorted list box holds it (cp1252 bytes): "-" and
// "'" count only where nothing else differs, "_" and digits come before
// letters, accents only after the letters, digits one by one.
const Texts kOrders[] = {
    {"aim_ak47", "aim_akcolt", "aim_ak-colt"},
    {"cs_assault", "cs2_assault", "csassault"},
    {"fy_pool_day", "fy_poolday", "fy_pool-day2"},
    {"its", "it's", "itsa"},
    {"coop", "coop-", "co'op", "co-op", "coopa"},
    {"ecole",
     "\xC9"
     "cole",
     "eta", "\xE9t\xE9", "Zeta"},
    {"a", "\xE1", "\xE0", "\xE2", "\xE4", "\xE3", "\xE5", "b"},
    {"de_dust", "de_dust10", "de_dust2", "DE_DUST3", "de_dusty"},
    {"map 1", "map.1", "map_1", "map1", "map-1", "map10", "map2", "mapa"},
    {"!x", "#x", "$x", "&x", "(x", "@x", "[x", "^x", "_x", "`x", "{x", "~x", "+x", "=x", "0x", "x"},
    {"ae", "\xE6z", "af"},
    {"ss",
     "\xDF"
     "a",
     "st"},
    {"o", "\xF3", "\xF6", "\xF8", "p"},
    {"n", "\xF1", "nz", "o"},
    {"", "'", "-", "--", "a"},
    // Longer than any file name, with keys of more than a kilobyte.
    {Repeated("a-", 300), Repeated("a-", 300) + "b", Repeated("A", 300) + "-c"},
};

// Texts the list box counts as equal: letter case, ligatures and the soft
// hyphen (AD) make no difference to it.
const Texts kEqualGroups[] = {
    {"A.bsp", "a.bsp"},
    {"aeon", "\xE6on"},
    {"az", "a\xADz"},
    {"Ecole", "ecole"},
};

using Implementation = testing_support::Implementation<TextOrder>;

class TextOrderContract : public testing::TestWithParam<Implementation> {
protected:
    void SetUp() override { order = GetParam().make(); }
    Texts Sorted(Texts texts) {
        order->Sort(texts);
        return texts;
    }
    std::unique_ptr<TextOrder> order;
};

// Reversed and rotated by one, so that no list comes in its own order.
Texts Shuffled(const Texts& texts) {
    Texts shuffled(texts.rbegin(), texts.rend());
    std::rotate(shuffled.begin(), shuffled.begin() + 1, shuffled.end());
    return shuffled;
}

TEST_P(TextOrderContract, SortsAsASortedListBox) {
    for (const Texts& expected : kOrders) {
        EXPECT_EQ(Sorted(Shuffled(expected)), expected);
        EXPECT_EQ(Sorted(expected), expected);
    }
}

TEST_P(TextOrderContract, TextsTheListBoxCountsEqualGoByTheirBytesWhateverTheirOrderIn) {
    for (Texts group : kEqualGroups) {
        std::sort(group.begin(), group.end());
        EXPECT_EQ(Sorted(group), group);
        EXPECT_EQ(Sorted(Texts(group.rbegin(), group.rend())), group);
    }
}

TEST_P(TextOrderContract, KeepsEveryTextAndCopies) {
    const Texts texts = {"b", "a", "b", "", "a"};
    EXPECT_EQ(Sorted(texts), (Texts{"", "a", "a", "b", "b"}));
    EXPECT_EQ(Sorted({}), Texts{});
}

INSTANTIATE_TEST_SUITE_P(Fake, TextOrderContract,
                         testing::Values(Implementation{"Fake",
                                                        [] { return std::make_unique<fake::FakeTextOrder>(); }}));

#ifdef KESTROVA_WIN32_CONTRACTS
INSTANTIATE_TEST_SUITE_P(Win32, TextOrderContract,
                         testing::Values(Implementation{"Win32",
                                                        [] { return std::make_unique<win32::Win32TextOrder>(); }}));

using testing_support::ListBoxOrder;

// Two texts that a sorted list box holds in the order they were added.
bool ListBoxCountsEqual(const std::string& a, const std::string& b) {
    return ListBoxOrder({a, b}) != ListBoxOrder({b, a});
}

// The list box's own comparison, to keep equal texts out of random lists
// (a list box per pair would take minutes).
bool CompareEqual(const std::string& a, const std::string& b) {
    return CompareStringA(GetUserDefaultLCID(), NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

TEST(TextOrderOfThePlatform, TheExpectedOrdersAreThoseOfASortedListBox) {
    for (const Texts& expected : kOrders) {
        EXPECT_EQ(ListBoxOrder(Shuffled(expected)), expected);
    }
    for (const Texts& group : kEqualGroups) {
        EXPECT_TRUE(ListBoxCountsEqual(group[0], group[1])) << group[0] << " / " << group[1];
        EXPECT_TRUE(CompareEqual(group[0], group[1])) << group[0] << " / " << group[1];
    }
}

// Names of map-like characters: letters of both cases, accented letters and
// ligatures of cp1252, digits, "-", "'", "_", blanks and other symbols.
Texts RandomNames(std::mt19937& random, int count) {
    static const std::string kCommon = "aAbBeEiIoOsSzZ-'_ .019";
    std::string all;
    for (int c = 0x20; c < 0x100; ++c) {
        if (std::string("\\/:*?\"<>|").find(static_cast<char>(c)) == std::string::npos) {
            all += static_cast<char>(c);
        }
    }
    Texts names;
    while (static_cast<int>(names.size()) < count) {
        std::string name;
        const auto length = std::uniform_int_distribution<int>(1, 8)(random);
        for (int i = 0; i < length; ++i) {
            const std::string& from = random() % 3 == 0 ? all : kCommon;
            name += from[random() % from.size()];
        }
        // Names the list box counts as equal are held in the order they came.
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& other) { return CompareEqual(name, other); })) {
            names.push_back(name);
        }
    }
    return names;
}

TEST(TextOrderOfThePlatform, BothOrdersMatchASortedListBoxOnRandomNames) {
    std::mt19937 random(20261222);
    fake::FakeTextOrder fakeOrder;
    win32::Win32TextOrder win32Order;
    for (int round = 0; round < 40; ++round) {
        const Texts names = RandomNames(random, 25);
        const Texts expected = ListBoxOrder(names);
        for (TextOrder* order : {static_cast<TextOrder*>(&fakeOrder), static_cast<TextOrder*>(&win32Order)}) {
            Texts sorted = names;
            order->Sort(sorted);
            ASSERT_EQ(sorted, expected) << "round " << round;
        }
    }
}

std::string PlatformSortKey(const std::string& text) {
    wchar_t wide[512] = {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide, 512);
    char key[2048] = {};
    const int size = LCMapStringW(GetUserDefaultLCID(), LCMAP_SORTKEY | NORM_IGNORECASE, wide, length,
                                  reinterpret_cast<LPWSTR>(key), sizeof key);
    return std::string(key, static_cast<std::size_t>(size));
}

TEST(TextOrderOfThePlatform, TheFakesSortKeysAreThePlatformsForEveryCharacterAndOnRandomNames) {
    for (int c = 1; c < 256; ++c) {
        const std::string text = std::string(1, static_cast<char>(c)) + "a" + static_cast<char>(c);
        EXPECT_EQ(fake::FakeTextOrder::SortKey(text), PlatformSortKey(text)) << "character " << c;
    }
    std::mt19937 random(7);
    for (const std::string& name : RandomNames(random, 300)) {
        EXPECT_EQ(fake::FakeTextOrder::SortKey(name), PlatformSortKey(name)) << name;
    }
}
#endif

}  // namespace
}  // namespace kestrova::platform

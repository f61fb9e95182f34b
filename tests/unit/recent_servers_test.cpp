// The history of servers joined in RecentServers.ini: what a record writes,
// the 50 kept, the cut of a long name, the safe rewrite, and the reading of a
// file edited by hand.
#include "servers/recent_servers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_local_clock.h"

namespace kestrova::servers {
namespace {

using platform::fake::FakeFileSystem;
using platform::fake::FakeLocalClock;
using Entries = std::vector<RecentServer>;

constexpr const char* kFile = "C:\\Kestrova\\RecentServers.ini";

// The tests change the clock and the files after recent is built, and recent sees the changes, so
// files and clock must be declared before it: members are built in that order. The constructor
// adds the folder alone; the file stays missing until a test lays it or a Record writes it.
struct RecentServersTest : ::testing::Test {
    RecentServersTest() { files.AddFolder("C:\\Kestrova"); }
    std::string File() const { return files.Content(kFile); }

    FakeFileSystem files;
    FakeLocalClock clock;
    RecentServers recent{files, clock, kFile};
};

TEST_F(RecentServersTest, AJoinIsWrittenAsSectionOneWithItsFourKeysInOrderEachLineEndingInCrLf) {
    clock.Set({2027, 1, 4, 21, 5, 30});
    recent.Record("198.18.0.2", "27015", "Home server");
    EXPECT_EQ(File(), "[1]\r\naddress=198.18.0.2\r\nport=27015\r\nname=Home server\r\nplayed=2027-01-04 21:05:30\r\n");

    // The second join takes section 1 and the first is renumbered to 2 with its time untouched.
    // Single digits are padded, so 8, 0, 9 becomes 08:00:09, and an empty name still gets its
    // "name=" line.
    clock.Set({2027, 11, 30, 8, 0, 9});
    recent.Record("127.0.0.1", "27016", "");
    EXPECT_EQ(File(),
              "[1]\r\naddress=127.0.0.1\r\nport=27016\r\nname=\r\nplayed=2027-11-30 08:00:09\r\n"
              "[2]\r\naddress=198.18.0.2\r\nport=27015\r\nname=Home server\r\nplayed=2027-01-04 21:05:30\r\n");
}

TEST_F(RecentServersTest, ARejoinMovesTheServerToTheTopWithItsNewNameAndTime) {
    const struct {
        const char* address;
        const char* port;
    } joins[] = {{"198.18.0.2", "27015"}, {"198.18.0.3", "27015"}, {"198.18.0.2", "27016"}, {"198.18.0.4", "27015"}};
    int minute = 0;
    // The joins fall at 21:00, 21:01, 21:02 and 21:03. The rejoin below replaces the 21:00 entry,
    // while the same address with port 27016 keeps its own, as address and port together tell
    // servers apart.
    for (const auto& join : joins) {
        clock.Set({2027, 1, 4, 21, minute++, 0});
        recent.Record(join.address, join.port, "old");
    }
    clock.Set({2027, 1, 5, 9, 0, 0});
    recent.Record("198.18.0.2", "27015", "new name");

    EXPECT_EQ(recent.Read(), (Entries{{"198.18.0.2", "27015", "new name", "2027-01-05 09:00:00"},
                                      {"198.18.0.4", "27015", "old", "2027-01-04 21:03:00"},
                                      {"198.18.0.2", "27016", "old", "2027-01-04 21:02:00"},
                                      {"198.18.0.3", "27015", "old", "2027-01-04 21:01:00"}}));
}

TEST_F(RecentServersTest, AddressAndPortAreComparedAsTexts) {
    recent.Record("127.0.0.1", "27015", "a");
    recent.Record("127.1", "27015", "b");       // the same host, another text
    recent.Record("127.0.0.1", "027015", "c");  // the same port, another text
    EXPECT_EQ(recent.Read().size(), 3u);
}

TEST_F(RecentServersTest, FiftyAreKeptAndTheFiftyFirstIsDropped) {
    for (int i = 1; i <= 51; ++i) {
        recent.Record("198.18.1." + std::to_string(i), "27015", "s" + std::to_string(i));
    }
    const Entries entries = recent.Read();
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(entries.front().address, "198.18.1.51");
    EXPECT_EQ(entries.back().address, "198.18.1.2");
    // The file itself is searched because reading stops at 50 sections: a 51st left in the file
    // would not show in Read.
    EXPECT_NE(File().find("[50]\r\n"), std::string::npos);
    EXPECT_EQ(File().find("[51]"), std::string::npos);
}

TEST(StoredName, AtMost63BytesCutOnAWholeUtf8Character) {
    const std::string a62(62, 'a');
    const std::string a61(61, 'a');
    // The limit counts bytes, not characters: 61 letters and the two bytes of é make 63 and stay,
    // 62 and é make 64 and the whole é goes. The cut ends the name, so the "b" after the four-byte
    // character is not pulled forward into the free byte 63. That "b" is a literal of its own
    // because it is a hex digit and would otherwise be read as part of the escape before it.
    const struct {
        std::string name;
        std::string stored;
    } cases[] = {
        {std::string(63, 'a'), std::string(63, 'a')},
        {std::string(64, 'a'), std::string(63, 'a')},
        {a62 + "\xC3\xA9", a62},                // é would end at byte 64
        {a61 + "\xC3\xA9", a61 + "\xC3\xA9"},   // é ends at byte 63
        {a61 + "\xE2\x82\xAC", a61},            // € would end at byte 64
        {a62 + "\xF0\x9F\x98\x80" + "b", a62},  // a four-byte character across the cut
        {std::string(59, 'a') + "\xF0\x9F\x98\x80", std::string(59, 'a') + "\xF0\x9F\x98\x80"},
        {std::string(60, 'a') + "\xF0\x9F\x98\x80", std::string(60, 'a')},
        {"G\xC3\xA4mma", "G\xC3\xA4mma"},
        {"two\r\nlines", "twolines"},  // a line break would end the key
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoredName(c.name), c.stored) << c.name;
    }
}

TEST_F(RecentServersTest, ALongNameIsStoredCut) {
    // The text after the é is lost with it, although one byte was still free.
    recent.Record("198.18.0.2", "27015", std::string(62, 'x') + "\xC3\xA9 and more");
    EXPECT_EQ(recent.Read().front().name, std::string(62, 'x'));
}

TEST_F(RecentServersTest, AFailedWriteLeavesTheOldFileWhole) {
    const std::string old = "[1]\r\naddress=127.0.0.1\r\nport=27015\r\nname=kept\r\nplayed=2027-01-01 10:00:00\r\n";
    files.AddFile(kFile, old, platform::fake::attr::kReadOnly);
    recent.Record("198.18.0.2", "27015", "new");
    EXPECT_EQ(File(), old);
    // Record leaves the old file without a word here; Write reports the same failure by returning
    // false.
    EXPECT_FALSE(recent.Write({}));
    EXPECT_EQ(File(), old);
}

TEST_F(RecentServersTest, AFileThatCannotBeReadIsNotWrittenOver) {
    const std::string old = "[1]\r\naddress=127.0.0.1\r\nport=27015\r\nname=kept\r\nplayed=2027-01-01 10:00:00\r\n";
    files.AddFile(kFile, old);
    // A locked file must not be taken for an empty history: Record would then write its one new
    // entry and the kept one would be lost. A missing file, by contrast, does count as empty.
    files.Lock(kFile);
    recent.Record("198.18.0.2", "27015", "new");
    files.Unlock(kFile);
    EXPECT_EQ(File(), old);
}

TEST_F(RecentServersTest, WithoutAFileTheHistoryIsEmpty) { EXPECT_TRUE(recent.Read().empty()); }

TEST(ReadRecentServers, SectionsInOrderUpToTheFirstMissingOneThoseWithoutAddressPassedOver) {
    // A gap in the numbers ends the list, but a section that exists without an address does not:
    // it is skipped and the next number is tried. A repeated section or key neither replaces nor
    // adds to the first one. The first case also shows that lines may end in LF alone.
    const struct {
        const char* what;
        std::string text;
        Entries entries;
    } cases[] = {
        {"a missing section ends the list",
         "[1]\naddress=127.0.0.1\nport=1\n[3]\naddress=127.0.0.3\nport=3\n",
         {{"127.0.0.1", "1", "", ""}}},
        {"sections are read by number, not by place",
         "[2]\r\naddress=127.0.0.2\r\n[1]\r\naddress=127.0.0.1\r\n",
         {{"127.0.0.1", "", "", ""}, {"127.0.0.2", "", "", ""}}},
        {"a section without address is passed over, the next one read",
         "[1]\r\nport=27015\r\nname=no address\r\n[2]\r\naddress=127.0.0.2\r\nport=27015\r\n",
         {{"127.0.0.2", "27015", "", ""}}},
        {"odd ports and addresses are kept as they are",
         "[1]\r\naddress=server.example\r\nport=99999\r\n[2]\r\naddress=127.0.0.1\r\nport=\r\n",
         {{"server.example", "99999", "", ""}, {"127.0.0.1", "", "", ""}}},
        {"keys in any order and case, blanks around names and values",
         "[ 1 ]\r\n Played = 2027-01-04 21:05:30 \r\nNAME=G\xC3\xA4mma\r\n address = 127.0.0.1\r\nport=27015\r\n",
         {{"127.0.0.1", "27015", "G\xC3\xA4mma", "2027-01-04 21:05:30"}}},
        {"the first of a key and of a section counts",
         "[1]\r\naddress=127.0.0.1\r\naddress=127.0.0.9\r\n[1]\r\naddress=127.0.0.8\r\n",
         {{"127.0.0.1", "", "", ""}}},
        {"an empty file", "", {}},
        {"no section", "address=127.0.0.1\r\n", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadRecentServers(c.text), c.entries) << c.what;
    }
}

TEST(ReadRecentServers, AtMostFiftySectionsAreRead) {
    std::string text;
    for (int i = 1; i <= 60; ++i) {
        text += "[" + std::to_string(i) + "]\r\naddress=127.0.0." + std::to_string(i) + "\r\n";
    }
    const Entries entries = ReadRecentServers(text);
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(entries.back().address, "127.0.0.50");
}

TEST_F(RecentServersTest, HandEditsAreSeenAndTheDroppedSectionsAreGoneAtTheNextRewrite) {
    // Section 1 has no address and section 3 is missing, so the reading yields section 2 alone and
    // does not reach section 4. Record puts the new server before that one and writes just these
    // two, with the odd port and time as they were.
    files.AddFile(kFile,
                  "[1]\r\nname=no address\r\n[2]\r\naddress=127.0.0.2\r\nport=x\r\nname=odd\r\nplayed=yesterday\r\n"
                  "[4]\r\naddress=127.0.0.4\r\n");
    clock.Set({2027, 1, 4, 21, 5, 30});
    recent.Record("127.0.0.1", "27015", "new");
    EXPECT_EQ(File(),
              "[1]\r\naddress=127.0.0.1\r\nport=27015\r\nname=new\r\nplayed=2027-01-04 21:05:30\r\n"
              "[2]\r\naddress=127.0.0.2\r\nport=x\r\nname=odd\r\nplayed=yesterday\r\n");
}

TEST(PlayedText, TheLocalTimeAsYearMonthDayHoursMinutesSecondsAndBack) {
    EXPECT_EQ(PlayedText({2027, 1, 4, 9, 5, 3}), "2027-01-04 09:05:03");
    const platform::LocalTime time{2027, 12, 31, 23, 59, 59};
    EXPECT_EQ(PlayedTime(PlayedText(time)), time);
    // Each text breaks one rule, such as month 13, hour 24 or day 0. The one with the one-digit
    // month ends in a blank, which makes it 19 characters long like a right one, so a check of the
    // length alone would let it pass.
    for (const char* odd : {"", "yesterday", "2027-01-04 21:05", "2027-13-04 21:05:30", "2027-01-04 24:00:00",
                            "2027-01-04T21:05:30", "2027-1-04 21:05:30 ", "2027-01-00 21:05:30"}) {
        EXPECT_EQ(PlayedTime(odd), std::nullopt) << odd;
    }
}

}  // namespace
}  // namespace kestrova::servers

// Edits of hand-edited files. Windows rewrites such a file whole in its own
// layout; the program's own reader edits in place and leaves every other line
// as it was. (Files the program writes itself come out the same either way:
// see the profile contract.)
#include "presets/ini_document.h"

#include <gtest/gtest.h>

namespace kestrova::presets {
namespace {

struct EditCase {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST(IniDocument, AWriteChangesNoOtherLine) {
    const EditCase cases[] = {
        // The value alone is replaced; the line's own blanks and line end stay.
        {"[1]\n  Detail1 = old  \nx=1\n", "1", "detail1", "new", "[1]\n  Detail1 = new\nx=1\n"},
        {"[1]\r\ndetail3=\"pass word\"\r\n", "1", "detail3", "", "[1]\r\ndetail3=\r\n"},
        // A new key goes after the last line of its section, before blank lines.
        {"; mine\n[1]\na=b\n\n[2]\nc=d\n", "1", "e", "f", "; mine\n[1]\na=b\ne=f\r\n\n[2]\nc=d\n"},
        {"[1]\n\n", "1", "e", "f", "[1]\ne=f\r\n\n"},
        {"x = 1\n\n[1]\n", "", "y", "2", "x = 1\ny=2\r\n\n[1]\n"},
        {"[1]\n", "", "y", "2", "y=2\r\n[1]\n"},
        // A new section goes at the very end.
        {"[1]\na=b\n\n", "2", "c", "d", "[1]\na=b\n\n[2]\r\nc=d\r\n"},
        {"[1]\ra=b", "2", "c", "d", "[1]\ra=b\r\n[2]\r\nc=d\r\n"},
    };
    for (const EditCase& c : cases) {
        IniDocument document(c.before);
        document.Write(c.section, c.key, c.value);
        EXPECT_EQ(document.Bytes(), c.after) << testing::PrintToString(std::string(c.before));
    }
}

TEST(IniDocument, ReadsWhatItWrote) {
    IniDocument document;
    document.Write("1", "detail5", "A name");
    document.Write("2", "detail5", "'quoted'");
    document.Write("1", "detail3", "");

    EXPECT_EQ(document.Read("1", "detail5", "null", 40), "A name");
    EXPECT_EQ(document.Read("2", "detail5", "null", 40), "quoted");
    EXPECT_EQ(document.Read("1", "detail3", "1717628389--985KSTV", 40), "");
    EXPECT_EQ(document.Read("3", "detail5", "null", 40), "null");
}

}  // namespace
}  // namespace kestrova::presets

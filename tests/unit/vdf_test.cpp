/*
 * Checks the reader of VDF text and the list of Steam libraries drawn from it. ReadVdf turns the
 * text into nested pairs or, on any of the errors tried here, into nothing at all. LibraryFolders
 * then looks below the root for keys that are numbers and takes a path from each, either the text
 * itself or the path inside a block.
 */
#include "app/vdf.h"

#include <gtest/gtest.h>

#include "app/steam_install.h"

namespace kestrova::app {
namespace {

using namespace std::string_literals;
using Libraries = std::vector<SteamLibrary>;

// The flag in each expected library tells whether its apps block lists the key 70.
struct LibraryCase {
    const char* what;
    std::string vdf;
    Libraries libraries;
};

TEST(LibraryFolders, ReadsBothLayoutsAndNothingFromBrokenFiles) {
    const LibraryCase cases[] = {
        {"current layout",
         "\"libraryfolders\"\n{\n"
         "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\"\n\t\t\"label\"\t\t\"\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n"
         "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"D:\\\\SteamLibrary\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"70\"\t\t\"1\"\n\t\t}\n\t}"
         "\n}\n",
         {{"C:\\Program Files (x86)\\Steam", false}, {"D:\\SteamLibrary", true}}},
        {"older layout",
         "\"LibraryFolders\"\r\n{\r\n\t\"TimeNextStatsReport\"\t\t\"1234567890\"\r\n\t\"ContentStatsID\"\t\t\"-1\"\r\n"
         "\t\"1\"\t\t\"D:\\\\Games\\\\Steam\"\r\n\t\"2\"\t\t\"E:/Steam\"\r\n}\r\n",
         {{"D:\\Games\\Steam", false}, {"E:/Steam", false}}},
        {"both layouts in one file",
         R"("libraryfolders" { "1" "D:\\A" "2" { "PATH" "D:\\B" } })",
         {{"D:\\A", false}, {"D:\\B", false}}},
        {"an entry without a path, or with a block as path",
         R"("libraryfolders" { "1" { "label" "x" } "2" { "path" { } } "3" { "path" "F:\\C" } })",
         {{"F:\\C", false}}},
        {"keys that are no numbers",
         R"("libraryfolders" { "1a" "D:\\A" "" "D:\\B" "-1" "D:\\C" "07" "D:\\D" })",
         {{"D:\\D", false}}},
        {"hand-written: unquoted, unescaped, commented",
         "// my libraries\nlibraryfolders { 1 D:\\Games // the big disk\n \"2\" \"E:\\Steam\" }",
         {{"D:\\Games", false}, {"E:\\Steam", false}}},
        {"an escaped quote and other backslashes",
         R"("libraryfolders" { "1" "D:\"x\"\n\\" })",
         {{"D:\"x\"\\n\\", false}}},
        {"a byte order mark", "\xEF\xBB\xBF\"libraryfolders\" { \"1\" \"D:\\\\A\" }", {{"D:\\A", false}}},
        {"bytes of any kind in a text", "\"libraryfolders\" { \"1\" \"D:\0\xFF\" }"s, {{"D:\0\xFF"s, false}}},
        {"Half-Life listed only in a library's own apps block",
         R"("libraryfolders" { "1" { "path" "D:\\A" "apps" { "700" "1" "7" "1" } "70" "1" }
            "2" { "APPS" { "70" "0" } "path" "D:\\B" } "3" { "path" "D:\\C" "apps" "70" } })",
         {{"D:\\A", false}, {"D:\\B", true}, {"D:\\C", false}}},
        {"another file", R"("config" { "1" "D:\\A" })", {}},
        {"the root as a text", R"("libraryfolders" "D:\\A")", {}},
        {"empty file", "", {}},
        {"a text without its closing quote", R"("libraryfolders" { "1" "D:\\A })", {}},
        {"a block without its closing brace", R"("libraryfolders" { "1" "D:\\A")", {}},
        {"one closing brace too many", R"("libraryfolders" { "1" "D:\\A" } })", {}},
        {"a key without a value", R"("libraryfolders" { "1" "D:\\A" "2" })", {}},
        {"a key without a value at the end", R"("libraryfolders" { "1" "D:\\A" } "x")", {}},
        {"a block where a key belongs", R"("libraryfolders" { { "1" "D:\\A" } })", {}},
        {"a path ending in a backslash: it escapes the closing quote", R"("libraryfolders" { "1" "D:\" })", {}},
        {"a backslash at the very end", "\"libraryfolders\" { \"1\" \"D:\\", {}},
    };
    for (const auto& [what, vdf, libraries] : cases) {
        EXPECT_EQ(LibraryFolders(vdf), libraries) << what;
    }
}

TEST(Vdf, ReadsPairsAndBlocksInTheFilesOrder) {
    const auto pairs = ReadVdf("\"a\" \"1\"\n\"b\" { \"c\" \"2\" \"d\" { } }\ne 3");
    ASSERT_TRUE(pairs.has_value());
    // Each pair holds key, text, children and a block flag. The flag is what tells the empty block
    // d from a key with an empty text.
    const std::vector<VdfPair> expected{
        {"a", "1", {}, false},
        {"b", "", {{"c", "2", {}, false}, {"d", "", {}, true}}, true},
        {"e", "3", {}, false},
    };
    EXPECT_EQ(*pairs, expected);
    // The result points into the vector that was searched, so it is valid only as long as that
    // vector is unchanged.
    EXPECT_EQ(FindVdfPair(*pairs, "B"), &(*pairs)[1]);
    EXPECT_EQ(FindVdfPair(*pairs, "x"), nullptr);
}

TEST(Vdf, NestingIsLimited) {
    // Gives depth blocks inside each other, all properly closed, so the nesting limit is the only
    // reason to refuse the text. The row of bare braces further down is wrong anyway, since its
    // blocks have no keys.
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "k {";
        }
        return text + std::string(static_cast<std::size_t>(depth), '}');
    };
    EXPECT_TRUE(ReadVdf(nested(kVdfMaxDepth)).has_value());
    EXPECT_FALSE(ReadVdf(nested(kVdfMaxDepth + 1)).has_value());
    EXPECT_FALSE(ReadVdf(std::string(100000, '{')).has_value());  // no stack is exhausted
    EXPECT_FALSE(ReadVdf(nested(100000)).has_value());
}

}  // namespace
}  // namespace kestrova::app

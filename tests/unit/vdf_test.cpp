#include "app/vdf.h"

#include <gtest/gtest.h>

#include "app/steam_install.h"

namespace kestrova::app {
namespace {

using namespace std::string_literals;
using Folders = std::vector<std::string>;

struct LibraryCase {
    const char* what;
    std::string vdf;
    Folders folders;
};

TEST(LibraryFolders, ReadsBothLayoutsAndNothingFromBrokenFiles) {
    const LibraryCase cases[] = {
        {"current layout",
         "\"libraryfolders\"\n{\n"
         "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\"\n\t\t\"label\"\t\t\"\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n"
         "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"D:\\\\SteamLibrary\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"70\"\t\t\"1\"\n\t\t}\n\t}"
         "\n}\n",
         {"C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary"}},
        {"older layout",
         "\"LibraryFolders\"\r\n{\r\n\t\"TimeNextStatsReport\"\t\t\"1234567890\"\r\n\t\"ContentStatsID\"\t\t\"-1\"\r\n"
         "\t\"1\"\t\t\"D:\\\\Games\\\\Steam\"\r\n\t\"2\"\t\t\"E:/Steam\"\r\n}\r\n",
         {"D:\\Games\\Steam", "E:/Steam"}},
        {"both layouts in one file", R"("libraryfolders" { "1" "D:\\A" "2" { "PATH" "D:\\B" } })", {"D:\\A", "D:\\B"}},
        {"an entry without a path, or with a block as path",
         R"("libraryfolders" { "1" { "label" "x" } "2" { "path" { } } "3" { "path" "F:\\C" } })",
         {"F:\\C"}},
        {"keys that are no numbers",
         R"("libraryfolders" { "1a" "D:\\A" "" "D:\\B" "-1" "D:\\C" "07" "D:\\D" })",
         {"D:\\D"}},
        {"hand-written: unquoted, unescaped, commented",
         "// my libraries\nlibraryfolders { 1 D:\\Games // the big disk\n \"2\" \"E:\\Steam\" }",
         {"D:\\Games", "E:\\Steam"}},
        {"an escaped quote and other backslashes", R"("libraryfolders" { "1" "D:\"x\"\n\\" })", {"D:\"x\"\\n\\"}},
        {"a byte order mark", "\xEF\xBB\xBF\"libraryfolders\" { \"1\" \"D:\\\\A\" }", {"D:\\A"}},
        {"bytes of any kind in a text", "\"libraryfolders\" { \"1\" \"D:\0\xFF\" }"s, {"D:\0\xFF"s}},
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
    for (const auto& [what, vdf, folders] : cases) {
        EXPECT_EQ(LibraryFolders(vdf), folders) << what;
    }
}

TEST(Vdf, ReadsPairsAndBlocksInTheFilesOrder) {
    const auto pairs = ReadVdf("\"a\" \"1\"\n\"b\" { \"c\" \"2\" \"d\" { } }\ne 3");
    ASSERT_TRUE(pairs.has_value());
    const std::vector<VdfPair> expected{
        {"a", "1", {}, false},
        {"b", "", {{"c", "2", {}, false}, {"d", "", {}, true}}, true},
        {"e", "3", {}, false},
    };
    EXPECT_EQ(*pairs, expected);
    EXPECT_EQ(FindVdfPair(*pairs, "B"), &(*pairs)[1]);
    EXPECT_EQ(FindVdfPair(*pairs, "x"), nullptr);
}

TEST(Vdf, NestingIsLimited) {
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

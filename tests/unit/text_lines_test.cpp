/*
 * Checks how two kinds of text file are split into lines and joined again. In a map cycle a CR
 * ends a line and takes a directly following LF with it, while a lone LF stays in the line; in a
 * config a lone LF ends a line as well.
 */
#include "editors/text_lines.h"

#include <gtest/gtest.h>

namespace kestrova::editors {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    std::string content;
    Lines mapCycle;
    Lines config;
};

TEST(TextLines, SplitsByTheRulesOfEachFile) {
    const SplitCase cases[] = {
        {"", {}, {}},
        {"a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
        {"a\r\nb", {"a", "b"}, {"a", "b"}},
        {"a\rb\r", {"a", "b"}, {"a", "b"}},
        {"a\nb\n", {"a\nb\n"}, {"a", "b"}},
        {"a\n\rb", {"a\n", "b"}, {"a", "", "b"}},
        {"\r\n", {""}, {""}},
        {"a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}, {"a", "", "", "b"}},
        {"\r\r\n", {"", ""}, {"", ""}},
        {"\n", {"\n"}, {""}},
        {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}, {std::string("x\0y", 3)}},
        {" de_dust \t\r\n", {" de_dust \t"}, {" de_dust \t"}},
    };
    for (const auto& [content, mapCycle, config] : cases) {
        EXPECT_EQ(SplitMapCycleLines(content), mapCycle) << testing::PrintToString(content);
        EXPECT_EQ(SplitConfigLines(content), config) << testing::PrintToString(content);
    }
}

TEST(TextLines, WritesEveryLineWithCrLf) {
    EXPECT_EQ(JoinLines({"a", "", "b\n"}), "a\r\n\r\nb\n\r\n");
    EXPECT_EQ(JoinLines({}), "");
    EXPECT_EQ(JoinMapCycleLines({"a", ""}), "a\r\n\r\n");
    // An empty map cycle is still written as one line end, unlike the empty list in JoinLines.
    EXPECT_EQ(JoinMapCycleLines({}), "\r\n");
}

TEST(TextLines, MapCycleSurvivesARewriteUnchanged) {
    // Each content ends with CR LF, because the joiner closes the last line that way whatever it
    // ended with before.
    for (const std::string content : {"a\r\nb\r\n", "a\nb\n\r\n", "\r\n", "x\r\n\r\ny\r\n"}) {
        EXPECT_EQ(JoinMapCycleLines(SplitMapCycleLines(content)), content) << testing::PrintToString(content);
    }
}

}  // namespace
}  // namespace kestrova::editors

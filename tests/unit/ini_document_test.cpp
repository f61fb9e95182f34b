// The INI model on its own. What it reads and writes on each kind of file is
// held against Windows' own functions in the profile contract.
#include "platform/ini_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/unicode_files.h"

namespace kestrova::platform {
namespace {

using namespace std::string_literals;

TEST(IniDocument, ReadsWhatItWrote) {
    IniDocument document;
    EXPECT_TRUE(document.Write("1", "detail5", "A name"));
    EXPECT_TRUE(document.Write("2", "detail5", "'quoted'"));
    EXPECT_TRUE(document.Write("1", "detail3", ""));
    EXPECT_FALSE(document.Write("1", "DETAIL5", "A name"));

    EXPECT_EQ(document.Read("1", "detail5", "null", 40), "A name");
    EXPECT_EQ(document.Read("2", "detail5", "null", 40), "quoted");
    EXPECT_EQ(document.Read("1", "detail3", "1717628389--985KSTV", 40), "");
    EXPECT_EQ(document.Read("3", "detail5", "null", 40), "null");
    EXPECT_EQ(document.Bytes(), "[1]\r\ndetail5=A name\r\ndetail3=\r\n[2]\r\ndetail5='quoted'\r\n");
}

// Each byte of code page 1252 reads back as itself, in an ANSI file and in a
// Unicode one, and a write keeps every other byte of the file as it was.
TEST(IniDocument, EveryByteReadsBackAndAWriteLeavesTheOthersAlone) {
    using testing_support::EveryByte;
    using testing_support::FromCp1252;
    const std::pair<const char*, std::function<std::string(const std::string&)>> encodings[] = {
        {"ANSI", [](const std::string& text) { return text; }},
        {"UTF-16LE", [](const std::string& text) { return testing_support::Utf16WithMark(FromCp1252(text)); }},
        {"UTF-16BE", [](const std::string& text) { return testing_support::Utf16WithMark(FromCp1252(text), true); }},
        {"UTF-8", [](const std::string& text) { return testing_support::Utf8WithMark(FromCp1252(text)); }},
    };
    const std::string before = "[1]\r\n" + EveryByte::Lines();
    const std::string all = EveryByte::InOneValue();
    for (const auto& [name, encoded] : encodings) {
        SCOPED_TRACE(name);
        IniDocument document(encoded(before));
        for (const int byte : EveryByte::Bytes()) {
            EXPECT_EQ(document.Read("1", EveryByte::Key(byte), "def", 20), EveryByte::Value(byte)) << byte;
        }
        EXPECT_TRUE(document.Write("1", "all", all));
        EXPECT_EQ(document.Bytes(), encoded(before + "all=" + all + "\r\n"));
        EXPECT_EQ(IniDocument(document.Bytes()).Read("1", "all", "def", 300), all);
    }
}

// Only ANSI text without a NUL byte and UTF-16LE text without a NUL
// character are read without the platform's help.
TEST(IniDocument, TellsPlainAnsiText) {
    const struct {
        std::string bytes;
        bool plain;
    } cases[] = {
        {"", true},
        {"[1]\r\ndetail5=Caf\xe9\r\n", true},
        {"\xEF\xBB[1]\r\n", true},
        {"\xFF[1]\r\n", true},
        {"[1]\r\nx=\xFF\xFE\r\n", true},
        {"[1]\r\ndetail1=ConstKSTV\0\r\n"s, false},
        {"\0"s, false},
        {"\xEF\xBB\xBF[1]\r\n", false},
        {"\xFF\xFE[\0"s, false},
        {"\xFE\xFF\0["s, false},
        {"\xFF\xFE", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IniDocument::IsPlainAnsi(c.bytes), c.plain) << testing::PrintToString(c.bytes);
    }
}

TEST(IniDocument, TellsPlainUtf16LeText) {
    const struct {
        std::string bytes;
        bool plain;
    } cases[] = {
        {"\xFF\xFE", true},
        {"\xFF\xFE[\0001\0]\0\r\0\n\0"s, true},
        {"\xFF\xFE\x00\x01\xFF\xFF"s, true},  // U+0100 and U+FFFF
        {"\xFF\xFE[\0001\0]\0\r\0\n\0a"s, false},
        {"\xFF\xFE[\0\0\0]\0"s, false},
        {"\xFF\xFE\0\0[\0"s, false},  // the mark of UTF-32LE
        {"\xFE\xFF\0["s, false},
        {"\xEF\xBB\xBF[1]\r\n", false},
        {"[1]\r\n", false},
        {"", false},
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IniDocument::IsPlainUtf16Le(c.bytes), c.plain) << testing::PrintToString(c.bytes);
    }
}

}  // namespace
}  // namespace kestrova::platform

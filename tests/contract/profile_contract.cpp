// The rules of the private-profile functions, run against the fake over the
// in-memory file system and the one-read snapshot, and in the Wine build
// against Windows' own GetPrivateProfileStringA/WritePrivateProfileStringA on
// real files and the snapshot of those files. The expected texts and bytes
// are what Windows (measured under Wine) reads and writes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_profile.h"
#include "presets/preset_file.h"
#include "presets/preset_snapshot.h"
#include "support/implementation.h"
#include "support/unicode_files.h"

#ifdef KESTROVA_WIN32_CONTRACTS
#include <windows.h>
#undef ReplaceFile

#include <fstream>
#include <sstream>

#include "support/ini_generator.h"
#include "win32_file_system.h"
#include "win32_profile.h"
#endif

namespace kestrova::platform {
namespace {

// One implementation under test, with the ways to put a file in place and
// to look at its bytes.
struct ProfileUnderTest {
    virtual ~ProfileUnderTest() = default;
    // An existing, empty folder, without a trailing separator.
    virtual std::string Folder() const = 0;
    virtual void PutFile(const std::string& path, const std::string& bytes) = 0;
    virtual std::optional<std::string> FileBytes(const std::string& path) = 0;
    virtual std::string Read(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& defaultText, std::size_t capacity) = 0;
    virtual bool Write(const std::string& path, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
    // Windows' own functions as Wine carries them out, where they differ.
    virtual bool UnderWine() const { return false; }
};

// Reads either key by key through the profile or from a snapshot of the file.
struct ReadsThrough : ProfileUnderTest {
    ReadsThrough(Profile& profile, FileSystem& files, bool snapshot)
        : profile_(profile), files_(files), snapshot_(snapshot) {}
    std::string Read(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& defaultText, std::size_t capacity) override {
        const presets::PresetFile file(profile_, path);
        if (snapshot_) {
            return presets::PresetSnapshot(files_, file).ReadValue(section, key, defaultText, capacity);
        }
        return file.ReadValue(section, key, defaultText, capacity);
    }
    bool Write(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value) override {
        return profile_.WriteString(path, section, key, value);
    }

private:
    Profile& profile_;
    FileSystem& files_;
    bool snapshot_;
};

struct FakeParts {
    fake::FakeFileSystem files;
    fake::FakeProfile profile{files};
};

struct FakeUnderTest : FakeParts, ReadsThrough {
    explicit FakeUnderTest(bool snapshot) : ReadsThrough(profile, files, snapshot) { files.AddFolder(Folder()); }
    std::string Folder() const override { return "C:\\Contract"; }
    void PutFile(const std::string& path, const std::string& bytes) override { files.AddFile(path, bytes); }
    std::optional<std::string> FileBytes(const std::string& path) override { return files.ReadFile(path); }
};

#ifdef KESTROVA_WIN32_CONTRACTS
struct Win32Parts {
    Win32Parts() {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        static int serial = 0;
        folder = std::string(temp) + "kestrova-profile-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(++serial);
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    ~Win32Parts() {
        WIN32_FIND_DATAA found{};
        const HANDLE find = FindFirstFileA((folder + "\\*.ini").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileA((folder + "\\" + found.cFileName).c_str());
            } while (FindNextFileA(find, &found));
            FindClose(find);
        }
        RemoveDirectoryA(folder.c_str());
    }
    std::string folder;
    win32::Win32FileSystem files;
    win32::Win32Profile profile;
};

struct Win32UnderTest : Win32Parts, ReadsThrough {
    explicit Win32UnderTest(bool snapshot) : ReadsThrough(profile, files, snapshot) {}
    bool UnderWine() const override {
        return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    }
    std::string Folder() const override { return folder; }
    void PutFile(const std::string& path, const std::string& bytes) override {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::optional<std::string> FileBytes(const std::string& path) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};
#endif

using Implementation = testing_support::Implementation<ProfileUnderTest>;

class ProfileContract : public ::testing::TestWithParam<Implementation> {
protected:
    void SetUp() override { under_ = GetParam().make(); }
    // A file name used by no other case, so that no case sees another's file.
    std::string FreshFile() { return under_->Folder() + "\\case" + std::to_string(++files_) + ".ini"; }

    std::unique_ptr<ProfileUnderTest> under_;
    int files_ = 0;
};

constexpr std::optional<std::string> kNoFile = std::nullopt;

using namespace std::string_literals;
using namespace std::string_view_literals;

using testing_support::Utf16WithMark;

struct ReadCase {
    std::optional<std::string> file;
    const char* section;
    const char* key;
    const char* defaultText;
    std::size_t capacity;
    const char* expected;
    const char* underWine = nullptr;  // where Wine reads otherwise than Windows
};

TEST_P(ProfileContract, ReadsByTheRulesOfWindows) {
    const ReadCase cases[] = {
        // What is absent gives the default, without its trailing blanks and quotes.
        {kNoFile, "1", "detail1", "Empty", 20, "Empty"},
        {std::string(), "1", "detail1", "Empty", 20, "Empty"},
        {"[2]\r\ndetail1=x\r\n", "1", "detail1", "Empty", 20, "Empty"},
        {"[1]\r\ndetail2=x\r\n", "1", "detail1", "Empty", 20, "Empty"},
        {"[1]\r\ndetail1\r\n", "1", "detail1", "Empty", 20, "Empty"},
        {kNoFile, "1", "a", "def  ", 20, "def"},
        {"[1]\r\nb=1\r\n", "1", "a", "  def  ", 20, "  def"},
        {"[1]\r\nb=1\r\n", "1", "a", "'def'", 20, "def"},
        {kNoFile, "1", "a", "defghijkl", 4, "def"},
        {kNoFile, "1", "a", "   ", 20, " "},
        {kNoFile, "1", "a", " \t ", 20, " \t"},
        // Present but empty is empty; blanks around names and values do not count.
        {"[1]\r\ndetail3=\r\n", "1", "detail3", "1717628389--985KSTV", 40, ""},
        {"[1]\r\n  a  =  v v  \r\n", "1", "a", "def", 20, "v v"},
        {"[1]\r\na=\t v \t\x1a\r\n", "1", "a", "def", 20, "v"},
        {"[1]\r\na=x\x1c\r\n", "1", "a", "def", 20, "x\x1c"},
        {"[ 1 ]\r\na=x\r\n", "1", "a", "def", 20, "x"},
        {"  [1]  \r\na=x\r\n", "1", "a", "def", 20, "x"},
        {"[1]\r\na=x\r\n", " 1 ", " a ", "def", 20, "x"},
        {"[1]\r\na=x=y\r\n", "1", "a", "def", 20, "x=y"},
        // One matching pair of quotes is dropped.
        {"[1]\r\na=\"q\"\r\n", "1", "a", "def", 20, "q"},
        {"[1]\r\na='q'\r\n", "1", "a", "def", 20, "q"},
        {"[1]\r\na=\" q \"\r\n", "1", "a", "def", 20, " q "},
        {"[1]\r\na=\"\"\r\n", "1", "a", "def", 20, ""},
        {"[1]\r\na=\"q'\r\n", "1", "a", "def", 20, "\"q'"},
        {"[1]\r\na=\"\r\n", "1", "a", "def", 20, "\""},
        // At most capacity - 1 characters; a quoted text that just fits loses one more.
        {"[1]\r\na=abcdefghij\r\n", "1", "a", "def", 5, "abcd"},
        {"[1]\r\na=abcdefghij\r\n", "1", "a", "def", 1, ""},
        {"[1]\r\na=abc\r\n", "1", "a", "defghijkl", 4, "abc"},
        {"[1]\r\na=\"abcdef\"\r\n", "1", "a", "def", 6, "abcde"},
        {"[1]\r\na=\"abcdef\"\r\n", "1", "a", "def", 7, "abcde"},
        {"[1]\r\na=\"abcdef\"\r\n", "1", "a", "def", 8, "abcdef"},
        {"[1]\r\ndetail5=" + std::string(45, 'n') + "\r\n", "1", "detail5", "null", 40,
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
        // Names match without regard to case of ASCII letters; the first match wins.
        {"[Sec]\r\nKEY=v\r\n", "sEC", "key", "def", 20, "v"},
        {"[\xe4]\r\na=x\r\n", "\xc4", "a", "def", 20, "def"},
        {"[1]\r\na=x\r\n[1]\r\na=y\r\nb=z\r\n", "1", "a", "def", 20, "x"},
        {"[1]\r\na=x\r\n[1]\r\na=y\r\nb=z\r\n", "1", "b", "def", 20, "def"},
        {"[1]\r\na=x\r\na=y\r\n", "1", "a", "def", 20, "x"},
        // CR, LF and CR LF all end a line; blank lines mean nothing.
        {"[1]\na=x\nb=y\n", "1", "b", "def", 20, "y"},
        {"[1]\ra=x\rb=y", "1", "b", "def", 20, "y"},
        {"[1]\r\na=x\nb=y\rc=z", "1", "c", "def", 20, "z"},
        {"[1]\r\n\r\n\r\na=x\r\n", "1", "a", "def", 20, "x"},
        // Headers: up to the last "]"; without one the line is no header.
        {"[1] note\r\na=x\r\n", "1", "a", "def", 20, "x"},
        {"[1]]\r\na=x\r\n", "1]", "a", "def", 20, "x"},
        {"[1\r\na=x\r\n", "1", "a", "def", 20, "def"},
        {"a=x\r\n[1]\r\nb=y\r\n", "", "a", "def", 20, "x"},
        {"[1]\r\n;a=x\r\n", "1", ";a", "def", 20, "x"},
        // A NUL character ends a name or value where it stands; blanks before it stay.
        {"[1]\r\ndetail1=ConstKSTV\0x\r\n"s, "1", "detail1", "Empty", 20, "ConstKSTV"},
        {"[1]\r\ndetail5=null\0\r\n[2]\r\ndetail5=b\r\n"s, "2", "detail5", "null", 40, "b"},
        {"[1]\r\na=x \0 y\r\n"s, "1", "a", "def", 20, "x "},
        {"[1]\r\na=\0x\r\n"s, "1", "a", "def", 20, ""},
        {"[1]\r\na=\"x\0\"\r\n"s, "1", "a", "def", 20, "\"x"},
        {"[1\0]\r\na=x\r\n"s, "1", "a", "def", 20, "x"},
        {"[ 1\0 x]\r\na=x\r\n"s, "1", "a", "def", 20, "x"},
        {"[1 \0]\r\na=x\r\n"s, "1", "a", "def", 20, "def"},
        {"[1]\r\na\0b=x\r\n"s, "1", "a", "def", 20, "x"},
        {"[1]\r\n a \0 =x\r\n"s, "1", "a", "def", 20, "def"},
        {"[1]\r\n\0a=x\r\n"s, "1", "a", "def", 20, "def"},
        {"\0[1]\r\na=x\r\n"s, "1", "a", "def", 20, "def"},
        {"[1]\r\na=x\0\rb=y\r\n"s, "1", "b", "def", 20, "y"},
        // A byte-order mark makes the file UTF-8 or UTF-16, read in the ANSI code page.
        {"\xEF\xBB\xBF[1]\r\na=x\r\n", "1", "a", "def", 20, "x"},
        {"\xEF\xBB\xBF[1]\r\ndetail5=Caf\xC3\xA9 \xE2\x82\xAC\xC5\x92\r\n", "1", "detail5", "null", 40,
         "Caf\xE9 \x80\x8C"},
        {"\xEF\xBB\xBF[1]\ra=\xE4\xB8\xAD\xF0\x9F\x98\x80\nb=y", "1", "a", "def", 20, "???"},
        {Utf16WithMark(u"[1]\r\ndetail5=Caf\u00e9 \u20ac\u2122\u0081\r\n"sv), "1", "detail5", "null", 40,
         "Caf\xE9 \x80\x99\x81"},
        {Utf16WithMark(u"[1]\r\ndetail5=Caf\u00e9\r\n"sv, true), "1", "detail5", "null", 40, "Caf\xE9"},
        // The characters U+0080 to U+009F are not in code page 1252, but
        // for the five bytes it leaves undefined.
        {Utf16WithMark(u"[1]\r\na=\u0080\u0085\u009f\u0081\u008d\u008f\u0090\u009d\r\n"sv), "1", "a", "def", 20,
         "???\x81\x8D\x8F\x90\x9D"},
        {"\xEF\xBB\xBF[1]\r\na=\xC2\x80\xC2\x9F\xC2\x81\r\n", "1", "a", "def", 20, "??\x81"},
        // Each byte of an ill-formed UTF-8 sequence reads as one "?" on
        // Windows; Wine puts one for each part that could have begun a character.
        {"\xEF\xBB\xBF[1]\r\na=x\xE2\x82y\xF0\x9F\x98z\xC0\xAFw\xED\xA0\x80v\x80\r\n", "1", "a", "def", 40,
         "x??y???z??w???v?", "x?y?z??w??v?"},
        {Utf16WithMark(u"[1]\ra=x\u0000y\nb=\u4e2d\U0001F600"sv), "1", "a", "def", 20, "x"},
        {Utf16WithMark(u"[1]\ra=x\u0000y\nb=\u4e2d\U0001F600"sv), "1", "b", "def", 20, "???"},
        {Utf16WithMark(u"[1]\r\na=\U0001F600x\r\n"sv), "1", "a", "def", 3, "??"},
        {Utf16WithMark(u"[1]\r\na=\U0001F600x\r\n"sv), "1", "a", "def", 2, "?"},
        {Utf16WithMark(u"[1]\r\na=\"x\u00e9\"\r\n"sv), "1", "a", "def", 3, "x"},
        {Utf16WithMark(u"[\u00c4]\r\na=x\r\n"sv), "\xC4", "a", "def", 20, "x"},
        {Utf16WithMark(u"[\u00c4]\r\na=x\r\n"sv), "\xE4", "a", "def", 20, "def"},
        {Utf16WithMark(u"[1]\r\na=\u00a0x\u00a0\r\n"sv), "1", "a", "def", 20, "\xA0x\xA0"},
        {Utf16WithMark(u"[1]\r\na=xyz\r\n"sv) + "A", "1", "a", "def", 20, "xyz"},
        {Utf16WithMark(u"[1]\r\na=x\r\n"sv).substr(2), "1", "a", "def", 20, "def"},
        {"\xFF\xFE\0\0[\0\0\0001\0\0\0]\0\0\0\r\0\0\0\n\0\0\0a\0\0\0=\0\0\0x\0\0\0"s, "1", "a", "def", 20, "def"},
        {"\xFF\xFE", "1", "a", "def", 20, "def"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "file " << testing::PrintToString(c.file) << ", [" << c.section << "] "
                                        << c.key << ", capacity " << c.capacity);
        const std::string path = FreshFile();
        if (c.file) {
            under_->PutFile(path, *c.file);
        }
        EXPECT_EQ(under_->Read(path, c.section, c.key, c.defaultText, c.capacity),
                  under_->UnderWine() && c.underWine != nullptr ? c.underWine : c.expected);
    }
}

struct WriteCase {
    std::optional<std::string> file;
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
};

TEST_P(ProfileContract, WritesTheBytesWindowsWrites) {
    const WriteCase cases[] = {
        // What the program's saves and option toggles do to files it wrote itself.
        {kNoFile, "1", "detail1", "ConstKSTV", "[1]\r\ndetail1=ConstKSTV\r\n"},
        {"[1]\r\ndetail1=ConstKSTV\r\n", "1", "detail2", "de_dust", "[1]\r\ndetail1=ConstKSTV\r\ndetail2=de_dust\r\n"},
        {"[1]\r\na=b\r\n", "2", "a", "c", "[1]\r\na=b\r\n[2]\r\na=c\r\n"},
        {"[1]\r\na=b\r\n[2]\r\na=c\r\n", "1", "x", "y", "[1]\r\na=b\r\nx=y\r\n[2]\r\na=c\r\n"},
        {"[1]\r\na=b\r\nc=d\r\n", "1", "a", "zz", "[1]\r\na=zz\r\nc=d\r\n"},
        {"[1]\r\na=b\r\nc=d\r\n", "1", "a", "", "[1]\r\na=\r\nc=d\r\n"},
        {kNoFile, "1", "detail3", "", "[1]\r\ndetail3=\r\n"},
        {"[1]\r\ndetail1=x\r\n", "1", "DETAIL1", "v", "[1]\r\ndetail1=v\r\n"},
        {"[Parameters]\r\nipx=0\r\n", "parameters", "IPX", "1", "[Parameters]\r\nipx=1\r\n"},
        {"[1]\r\na=b\r\n", "1", "a", "\"q\"", "[1]\r\na=\"q\"\r\n"},
        {"[1]\r\na=b\r\n", "1", "a", "  lead trail  ", "[1]\r\na=lead trail  \r\n"},
        {std::string(), "1", "c", "d", "[1]\r\nc=d\r\n"},
        // Hand-edited files where Windows' rewrite and an edit in place agree.
        {"[1]\r\na=b", "1", "c", "d", "[1]\r\na=b\r\nc=d\r\n"},
        {"[1]\r\na=b", "2", "c", "d", "[1]\r\na=b\r\n[2]\r\nc=d\r\n"},
        {"[1]\r\na=b\r\n[2]\r\n", "2", "c", "v", "[1]\r\na=b\r\n[2]\r\nc=v\r\n"},
        {"[1]\r\na\r\n", "1", "a", "v", "[1]\r\na=v\r\n"},
        {"x=1\r\n[1]\r\na=b\r\n", "2", "a", "v", "x=1\r\n[1]\r\na=b\r\n[2]\r\na=v\r\n"},
        {"[1]\r\na=b\r\n[1]\r\nc=d\r\n", "1", "c", "v", "[1]\r\na=b\r\nc=v\r\n[1]\r\nc=d\r\n"},
        {"\xEF\xBB\xBF[1]\r\na=x\r\n", "1", "a", "y", "\xEF\xBB\xBF[1]\r\na=y\r\n"},
        // Any change rewrites a hand-edited file whole: CR LF line ends, no blank
        // lines, no blanks around names and values, headers without extra text.
        {"x=1\n\n[1]\na = b  \n\n\nc\n;note\n  [2]  \nk=v\n", "1", "a", "z",
         "x=1\r\n[1]\r\na=z\r\nc\r\n;note\r\n[2]\r\nk=v\r\n"},
        {"[1]\r\na=b\r\nc=d \r\n", "1", "a", "e", "[1]\r\na=e\r\nc=d\r\n"},
        {"[1]\rx=y\ra=b\r", "1", "a", "e", "[1]\r\nx=y\r\na=e\r\n"},
        {"  [1] junk \r\n\x1a\r\na=b\r\n", "1", "a", "e", "[1]\r\na=e\r\n"},
        {"[1]\na=b\n[1]\nc=d\n[ 1 ]\ne=f\n", "1", "c", "z", "[1]\r\na=b\r\nc=z\r\n[1]\r\nc=d\r\n[1]\r\ne=f\r\n"},
        {"[1\r\na=b\r\n", "1", "a", "e", "[1\r\na=b\r\n[1]\r\na=e\r\n"},
        {"[1]\r\na=b\r\n", " 1 ", " c ", " v ", "[1]\r\na=b\r\nc =v \r\n"},
        {"=1\r\n=2\r\n[1]\r\n=3\r\n=4\r\na=b\r\n=5\r\n", "1", "a", "c", "=1\r\n[1]\r\n=3\r\na=c\r\n=5\r\n"},
        // A header without a name is not written: its keys join the section before.
        {"[1]\na=b\r\n[]\nk=v\n[ ]\nk=w\n", "", "k", "z", "k=z\r\n[1]\r\na=b\r\nk=v\r\nk=w\r\n"},
        // Names and values keep what comes before a NUL character.
        {"[1]\na=x\0y\nb=c\0d\n[2\0z]\nq\0r=s\n"s, "1", "b", "e", "[1]\r\na=x\r\nb=e\r\n[2]\r\nq=s\r\n"},
        {"[1]\r\n\0a=x\r\nb=c\r\n"s, "1", "b", "e", "[1]\r\n=x\r\nb=e\r\n"},
        // A Unicode file stays in its encoding; the value comes from the ANSI code page.
        {"\xEF\xBB\xBF[1]\r\na=Caf\xC3\xA9\xC4\x80\r\n", "1", "b", "\xE9\x80",
         "\xEF\xBB\xBF[1]\r\na=Caf\xC3\xA9\xC4\x80\r\nb=\xC3\xA9\xE2\x82\xAC\r\n"},
        {Utf16WithMark(u"[1]\n a = Caf\u00e9\u0100 \n"sv), "1", "b", "\xE9\x80",
         Utf16WithMark(u"[1]\r\na=Caf\u00e9\u0100\r\nb=\u00e9\u20ac\r\n"sv)},
        {Utf16WithMark(u"[1]\r\na=x\r\n"sv, true), "1", "b", "y", Utf16WithMark(u"[1]\r\na=x\r\nb=y\r\n"sv, true)},
        {"\xFF\xFE", "1", "a", "b", Utf16WithMark(u"[1]\r\na=b\r\n"sv)},
        {"\xEF\xBB\xBF", "1", "a", "b", "\xEF\xBB\xBF[1]\r\na=b\r\n"},
        // The same value again leaves even a hand-edited file as it was.
        {"[1]\n  a = b  \n\n", "1", "a", "b", "[1]\n  a = b  \n\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "file " << testing::PrintToString(c.file) << ", [" << c.section << "] "
                                        << c.key << "=" << c.value);
        const std::string path = FreshFile();
        if (c.file) {
            under_->PutFile(path, *c.file);
        }
        EXPECT_TRUE(under_->Write(path, c.section, c.key, c.value));
        EXPECT_EQ(under_->FileBytes(path), std::optional<std::string>(c.expected));
    }
}

TEST_P(ProfileContract, SavesBuildTheFileSlotBySlot) {
    const std::string path = FreshFile();
    const auto save = [&](const char* slot, const char* map, const char* name) {
        for (const auto& [key, value] : {std::pair{"detail1", "ConstKSTV"},
                                         {"detail2", map},
                                         {"detail3", ""},
                                         {"detail4", "16"},
                                         {"detail5", name}}) {
            under_->Write(path, slot, key, value);
        }
    };
    save("1", "de_dust", "Dust");
    save("2", "cs_office", "Office");
    save("1", "de_aztec", "Dust");
    under_->Write(path, "Parameters", "ipx", "1");

    EXPECT_EQ(under_->FileBytes(path),
              "[1]\r\ndetail1=ConstKSTV\r\ndetail2=de_aztec\r\ndetail3=\r\ndetail4=16\r\ndetail5=Dust\r\n"
              "[2]\r\ndetail1=ConstKSTV\r\ndetail2=cs_office\r\ndetail3=\r\ndetail4=16\r\ndetail5=Office\r\n"
              "[Parameters]\r\nipx=1\r\n");
    EXPECT_EQ(under_->Read(path, "2", "detail5", "null", 40), "Office");
    EXPECT_EQ(under_->Read(path, "3", "detail5", "null", 40), "null");
}

// Each byte of code page 1252 reads back as itself from an ANSI file and
// from a UTF-16LE one, and a write leaves every other byte of the file alone.
TEST_P(ProfileContract, EveryByteReadsBackAndAWriteLeavesTheOthersAlone) {
    using testing_support::EveryByte;
    const std::string before = "[1]\r\n" + EveryByte::Lines();
    const std::string all = EveryByte::InOneValue();
    for (const bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "UTF-16LE" : "ANSI");
        const auto encoded = [unicode](const std::string& text) {
            return unicode ? Utf16WithMark(testing_support::FromCp1252(text)) : text;
        };
        const std::string path = FreshFile();
        under_->PutFile(path, encoded(before));
        for (const int byte : EveryByte::Bytes()) {
            EXPECT_EQ(under_->Read(path, "1", EveryByte::Key(byte), "def", 20), EveryByte::Value(byte)) << byte;
        }
        EXPECT_TRUE(under_->Write(path, "1", "all", all));
        EXPECT_EQ(under_->FileBytes(path), encoded(before + "all=" + all + "\r\n"));
        EXPECT_EQ(under_->Read(path, "1", "all", "def", 300), all);
    }
}

TEST_P(ProfileContract, FileNamesMatchWithoutRegardToCase) {
    const std::string folder = under_->Folder();
    under_->Write(folder + "\\SetServer.ini", "1", "detail2", "de_dust");
    EXPECT_EQ(under_->Read(folder + "\\setServer.ini", "1", "detail2", "1717628389--985KSTV", 40), "de_dust");
    under_->Write(folder + "\\setServer.ini", "1", "detail2", "cs_italy");
    EXPECT_EQ(under_->Read(folder + "\\SetServer.ini", "1", "detail2", "1717628389--985KSTV", 40), "cs_italy");
}

TEST_P(ProfileContract, AWriteToAHandEditedFileKeepsEveryOtherValue) {
    const std::string path = FreshFile();
    under_->PutFile(path, "; presets\n\n  [1]  \n detail1 = ConstKSTV \n\n detail5 = \"Dust\"\n\n[Parameters]\nipx=1");
    under_->Write(path, "1", "detail2", "de_dust");
    under_->Write(path, "parameters", "ipx", "0");
    under_->Write(path, "2", "detail1", "ConstKSTV");

    EXPECT_EQ(under_->Read(path, "1", "detail1", "Empty", 20), "ConstKSTV");
    EXPECT_EQ(under_->Read(path, "1", "detail2", "Empty", 20), "de_dust");
    EXPECT_EQ(under_->Read(path, "1", "detail5", "Empty", 20), "Dust");
    EXPECT_EQ(under_->Read(path, "Parameters", "ipx", "0", 20), "0");
    EXPECT_EQ(under_->Read(path, "2", "detail1", "Empty", 20), "ConstKSTV");
    EXPECT_EQ(under_->Read(path, "", "; presets", "none", 20), "none");
}

std::unique_ptr<ProfileUnderTest> MakeFake() { return std::make_unique<FakeUnderTest>(false); }
std::unique_ptr<ProfileUnderTest> MakeFakeSnapshot() { return std::make_unique<FakeUnderTest>(true); }

std::string NameOf(const testing::TestParamInfo<Implementation>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Fake, ProfileContract,
                         testing::Values(Implementation{"Profile", MakeFake},
                                         Implementation{"Snapshot", MakeFakeSnapshot}),
                         NameOf);

#ifdef KESTROVA_WIN32_CONTRACTS
std::unique_ptr<ProfileUnderTest> MakeWin32() { return std::make_unique<Win32UnderTest>(false); }
std::unique_ptr<ProfileUnderTest> MakeWin32Snapshot() { return std::make_unique<Win32UnderTest>(true); }

INSTANTIATE_TEST_SUITE_P(Win32, ProfileContract,
                         testing::Values(Implementation{"Profile", MakeWin32},
                                         Implementation{"Snapshot", MakeWin32Snapshot}),
                         NameOf);

// Random files and random writes, through the in-memory profile and through
// kernel32: after every write both files hold the same bytes.
TEST(ProfileWriteContract, RandomWritesLeaveTheBytesWindowsLeaves) {
    constexpr std::uint64_t kSequences = 1500;
    FakeUnderTest fake(false);
    Win32UnderTest windows(false);
    for (std::uint64_t seed = 1; seed <= kSequences; ++seed) {
        // A name of its own: Wine keeps what it knew of a file that was
        // deleted, and writes the next file of that name in the same encoding.
        const std::string name = "\\random" + std::to_string(seed) + ".ini";
        const std::string fakePath = fake.Folder() + name;
        const std::string windowsPath = windows.Folder() + name;
        testing_support::IniGenerator generator(seed);
        const testing_support::GeneratedFile start = generator.File();
        if (!start.fakeReadsIt) {
            continue;
        }
        const bool absent = generator.Pick(8) == 0;
        if (!absent) {
            fake.PutFile(fakePath, start.bytes);
            windows.PutFile(windowsPath, start.bytes);
        }
        for (int k = 1 + generator.Pick(5); k > 0; --k) {
            const auto write = generator.NextWrite();
            const bool fakeWrote = fake.Write(fakePath, write.section, write.key, write.value);
            const bool windowsWrote = windows.Write(windowsPath, write.section, write.key, write.value);
            ASSERT_EQ(fakeWrote, windowsWrote);
            ASSERT_EQ(fake.FileBytes(fakePath), windows.FileBytes(windowsPath))
                << "seed " << seed << ", file " << testing::PrintToString(absent ? "(none)" : start.bytes) << ", ["
                << testing::PrintToString(write.section) << "] " << testing::PrintToString(write.key) << "="
                << testing::PrintToString(write.value);
        }
        DeleteFileA(windowsPath.c_str());
    }
}
#endif

}  // namespace
}  // namespace kestrova::platform

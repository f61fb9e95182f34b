// The same expectations of the file system, run against the in-memory fake
// and, in the Wine build, against Windows' own files in a fresh temp folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/fake/fake_file_system.h"
#include "support/implementation.h"

#ifdef KESTROVA_WIN32_CONTRACTS
#include <windows.h>
// windows.h maps ReplaceFile to ReplaceFileA; here it is the interface's member.
#undef ReplaceFile

#include "win32_file_system.h"
#endif

namespace kestrova::platform {
namespace {

namespace attr = fake::attr;  // the values Windows gives these attributes

// One implementation under test, with the ways to put files in place.
struct FileSystemUnderTest {
    // The fixture deletes implementations through this base, and the Win32 one closes its locks
    // and removes its folder in its destructor.
    virtual ~FileSystemUnderTest() = default;
    virtual FileSystem& Get() = 0;
    // An existing, empty folder, without a trailing separator.
    virtual std::string Root() const = 0;
    virtual void MakeFolder(const std::string& path) = 0;
    // The overrides declare no default for `attributes`; the tests call through this type, so the
    // 0 given here applies.
    virtual void MakeFile(const std::string& path, const std::string& content, unsigned attributes = 0) = 0;
    // Until Unlock, every read or write of the file fails, as while another
    // program holds it open.
    virtual void Lock(const std::string& path) = 0;
    virtual void Unlock(const std::string& path) = 0;
};

struct FakeUnderTest : FileSystemUnderTest {
    // A virtual call in a constructor reaches this class's own `Root`, which is the one wanted
    // here.
    FakeUnderTest() { files.AddFolder(Root()); }
    FileSystem& Get() override { return files; }
    std::string Root() const override { return "C:\\Contract"; }
    void MakeFolder(const std::string& path) override { files.AddFolder(path); }
    void MakeFile(const std::string& path, const std::string& content, unsigned attributes) override {
        files.AddFile(path, content, attributes);
    }
    void Lock(const std::string& path) override { files.Lock(path); }
    void Unlock(const std::string& path) override { files.Unlock(path); }
    fake::FakeFileSystem files;
};

#ifdef KESTROVA_WIN32_CONTRACTS
// Best effort: results are ignored, so a folder that does not exist is simply passed over. The
// constructor of `Win32UnderTest` relies on that.
void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found{};
    const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            const std::string path = folder + "\\" + name;
            // Following "." would recurse without end, and ".." would climb out of the folder and
            // delete its neighbours. `continue` in a do-while goes to the condition, so the search
            // still advances.
            if (name == "." || name == "..") {
                continue;
            }
            // Windows refuses to delete a read-only file, and the tests create some.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(path);
            } else {
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(find, &found));
        // Closed before the folder is removed, as an open search still holds the folder.
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}

struct Win32UnderTest : FileSystemUnderTest {
    // Process id and serial keep the folders of parallel processes and successive tests apart: the
    // second object in process 1234 gets "kestrova-fs-1234-2". `GetTempPathA` ends its result with
    // a backslash, so none is added.
    Win32UnderTest() {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        static int serial = 0;
        root_ =
            std::string(temp) + "kestrova-fs-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
        // Process ids are reused, so an earlier run that was cut short may have left a folder of
        // this name, and creating it again would fail.
        RemoveTree(root_);
        MakeFolder(root_);
    }
    // A test that stops at a failed ASSERT can skip its `Unlock`. Files still held open here could
    // not be deleted, so the handles are closed before the tree is removed.
    ~Win32UnderTest() override {
        for (const auto& [path, handle] : locks_) {
            CloseHandle(handle);
        }
        RemoveTree(root_);
    }
    FileSystem& Get() override { return files; }
    std::string Root() const override { return root_; }
    // Creates one level, so a parent has to be made before its subfolder. A failed ASSERT returns
    // from this function alone; the calling test carries on, marked as failed.
    void MakeFolder(const std::string& path) override { ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)); }
    void MakeFile(const std::string& path, const std::string& content, unsigned attributes) override {
        // CREATE_NEW fails when the file is already there, so a test cannot unknowingly start from
        // another file's content.
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
        DWORD written = 0;
        const BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        // Closed before the result is checked, because a failed ASSERT returns at once and would
        // leave the handle open.
        CloseHandle(file);
        ASSERT_TRUE(ok && written == content.size());
        // Attributes come last, when the content is already in the file; 0 keeps what the file was
        // created with.
        if (attributes != 0) {
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes));
        }
    }
    void Lock(const std::string& path) override {
        // The share mode of 0 is the lock: until this handle is closed, other attempts to open the
        // file for reading or writing fail with a sharing violation.
        const HANDLE file =
            CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
        locks_.emplace_back(path, file);
    }
    void Unlock(const std::string& path) override {
        // Compares the path as text, so `Unlock` needs the spelling given to `Lock`; another case
        // of the same name would not be found.
        const auto lock =
            std::find_if(locks_.begin(), locks_.end(), [&](const auto& held) { return held.first == path; });
        ASSERT_NE(lock, locks_.end());
        CloseHandle(lock->second);
        locks_.erase(lock);
    }
    win32::Win32FileSystem files;

private:
    std::string root_;
    std::vector<std::pair<std::string, HANDLE>> locks_;
};
#endif

using Implementation = testing_support::Implementation<FileSystemUnderTest>;

class FileSystemContract : public testing::TestWithParam<Implementation> {
protected:
    // Each test gets its own implementation, and with it an empty root; the files of one test
    // cannot affect another.
    void SetUp() override { impl = GetParam().make(); }

    FileSystem& files() { return impl->Get(); }
    std::string At(const std::string& name) const { return impl->Root() + "\\" + name; }
    // Sorts the names by byte value, so the contract leaves the order of `ListFiles` open. A
    // folder that cannot be listed records a failure and yields an empty list, which tells it
    // apart from a folder without matches.
    std::vector<std::string> Listed(const std::string& folder, const std::string& pattern) {
        auto names = files().ListFiles(folder, pattern);
        EXPECT_TRUE(names.has_value()) << folder;
        std::vector<std::string> sorted = names.value_or(std::vector<std::string>{});
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    std::unique_ptr<FileSystemUnderTest> impl;
};

TEST_P(FileSystemContract, OrdinaryFileIsAnUnhiddenNonSystemFile) {
    impl->MakeFolder(At("sub"));
    impl->MakeFile(At("plain.txt"), "x");
    impl->MakeFile(At("readonly.txt"), "x", attr::kReadOnly);
    impl->MakeFile(At("hidden.txt"), "x", attr::kHidden);
    impl->MakeFile(At("system.txt"), "x", attr::kSystem);
    // Besides the attributes, the cases fix how paths are read: case does not matter, a doubled
    // backslash counts as one, and a forward slash separates too. Read-only files still count as
    // ordinary.
    const std::pair<std::string, bool> cases[] = {
        {At("plain.txt"), true},
        {At("PLAIN.TXT"), true},
        {impl->Root() + "\\\\plain.txt", true},
        {impl->Root() + "/plain.txt", true},
        {At("readonly.txt"), true},
        {At("hidden.txt"), false},
        {At("system.txt"), false},
        {At("sub"), false},
        {At("missing.txt"), false},
        {At("missing\\plain.txt"), false},
    };
    for (const auto& [path, ordinary] : cases) {
        EXPECT_EQ(files().IsOrdinaryFile(path), ordinary) << path;
    }
}

TEST_P(FileSystemContract, AFileExistsWhateverItsAttributesAndWhetherItCanBeRead) {
    impl->MakeFolder(At("sub"));
    impl->MakeFile(At("plain.txt"), "x");
    impl->MakeFile(At("readonly.txt"), "x", attr::kReadOnly);
    impl->MakeFile(At("hidden.txt"), "x", attr::kHidden);
    impl->MakeFile(At("system.txt"), "x", attr::kSystem);
    impl->MakeFile(At("locked.txt"), "x");
    // An implementation that tests existence by opening the file would fail on this one.
    impl->Lock(At("locked.txt"));
    const std::pair<std::string, bool> cases[] = {
        {At("plain.txt"), true},  {At("PLAIN.TXT"), true},    {At("readonly.txt"), true},
        {At("hidden.txt"), true}, {At("system.txt"), true},   {At("locked.txt"), true},
        {At("sub"), false},       {At("missing.txt"), false}, {At("missing\\plain.txt"), false},
    };
    for (const auto& [path, exists] : cases) {
        EXPECT_EQ(files().Exists(path), exists) << path;
    }
    impl->Unlock(At("locked.txt"));
}

// A trailing separator and a different case must still find the folder, while a file of that name
// is not a folder.
TEST_P(FileSystemContract, FolderTestSeesFoldersOnly) {
    impl->MakeFolder(At("maps"));
    impl->MakeFile(At("file.bsp"), "x");
    const std::pair<std::string, bool> cases[] = {
        {At("maps"), true},      {At("MAPS\\"), true},   {impl->Root() + "\\maps", true},
        {At("file.bsp"), false}, {At("missing"), false}, {At("missing\\maps"), false},
    };
    for (const auto& [path, folder] : cases) {
        EXPECT_EQ(files().IsFolder(path), folder) << path;
    }
}

TEST_P(FileSystemContract, ListsMatchingOrdinaryFilesWithoutRegardToCase) {
    const std::string maps = At("maps");
    impl->MakeFolder(maps);
    // A folder whose name fits the pattern must still be left out of the list.
    impl->MakeFolder(maps + "\\folder.bsp");
    // "x.bsp.bak" shows that the pattern has to match the whole name, not a part of it.
    for (const char* name : {"de_dust.bsp", "A.BSP", "c.Bsp", "notes.txt", "x.bsp.bak"}) {
        impl->MakeFile(maps + "\\" + name, {});
    }
    impl->MakeFile(maps + "\\readonly.bsp", {}, attr::kReadOnly);
    impl->MakeFile(maps + "\\hidden.bsp", {}, attr::kHidden);
    impl->MakeFile(maps + "\\system.bsp", {}, attr::kSystem);
    // Byte order puts capitals first, hence "A.BSP" before "c.Bsp".
    const std::vector<std::string> expected = {"A.BSP", "c.Bsp", "de_dust.bsp", "readonly.bsp"};

    EXPECT_EQ(Listed(maps, "*.bsp"), expected);
    EXPECT_EQ(Listed(maps + "\\", "*.BSP"), expected);
    // The question mark stands for one character here, so "de_dust.bsp" drops out.
    EXPECT_EQ(Listed(maps, "?.bsp"), (std::vector<std::string>{"A.BSP", "c.Bsp"}));
}

TEST_P(FileSystemContract, ExistingFolderWithoutMatchListsNothingAndMissingFolderCannotBeListed) {
    impl->MakeFolder(At("empty"));
    impl->MakeFile(At("plain.txt"), {});

    // `Listed` also expects a value, so these two lines demand an empty list, whereas the missing
    // folder and the plain file below must give no value at all.
    EXPECT_EQ(Listed(At("empty"), "*.bsp"), std::vector<std::string>{});
    EXPECT_EQ(Listed(At("empty") + "\\", "*"), std::vector<std::string>{});
    EXPECT_FALSE(files().ListFiles(At("missing"), "*.bsp").has_value());
    EXPECT_FALSE(files().ListFiles(At("missing") + "\\", "*").has_value());
    EXPECT_FALSE(files().ListFiles(At("plain.txt"), "*").has_value());
}

TEST_P(FileSystemContract, ReadsEveryByteAsStored) {
    // The explicit length of 13 keeps the text from ending at the embedded zero byte, after 9.
    // Lone carriage returns and line feeds show up any newline translation, and 0xff any text
    // decoding.
    const std::string bytes("a\r\nb\rc\n\nd\0e\xff\r", 13);
    impl->MakeFile(At("bytes.txt"), bytes);
    impl->MakeFile(At("empty.txt"), {});
    impl->MakeFile(At("hidden.txt"), "h", attr::kHidden);
    impl->MakeFolder(At("sub"));

    // An optional without a value is unequal to any string, so each comparison also proves that
    // the read succeeded.
    EXPECT_EQ(files().ReadFile(At("bytes.txt")), bytes);
    EXPECT_EQ(files().ReadFile(At("BYTES.TXT")), bytes);
    EXPECT_EQ(files().ReadFile(At("empty.txt")), std::string{});
    EXPECT_EQ(files().ReadFile(At("hidden.txt")), "h");
    EXPECT_FALSE(files().ReadFile(At("missing.txt")).has_value());
    EXPECT_FALSE(files().ReadFile(At("sub")).has_value());
}

// The limit is inclusive: the 6-byte file reads with a limit of 6, but a limit of 5 gives no value
// instead of the first five bytes. An empty file fits even a limit of 0.
TEST_P(FileSystemContract, SmallFileReadsWholeUpToItsLimitAndNotBeyond) {
    const std::string bytes("a\r\nb\0\xff", 6);
    impl->MakeFile(At("small.vdf"), bytes);
    impl->MakeFile(At("empty.vdf"), {});
    impl->MakeFolder(At("sub"));

    EXPECT_EQ(files().ReadSmallFile(At("small.vdf"), 6), bytes);
    EXPECT_EQ(files().ReadSmallFile(At("SMALL.VDF"), 1u << 20), bytes);
    EXPECT_FALSE(files().ReadSmallFile(At("small.vdf"), 5).has_value());
    EXPECT_EQ(files().ReadSmallFile(At("empty.vdf"), 0), std::string{});
    EXPECT_FALSE(files().ReadSmallFile(At("missing.vdf"), 10).has_value());
    EXPECT_FALSE(files().ReadSmallFile(At("sub"), 10).has_value());

    // The limit of 10 would be enough for the 6 bytes, so the lock alone is the reason for this
    // failure.
    impl->Lock(At("small.vdf"));
    EXPECT_FALSE(files().ReadSmallFile(At("small.vdf"), 10).has_value());
    impl->Unlock(At("small.vdf"));
}

TEST_P(FileSystemContract, LockedFileCannotBeRead) {
    impl->MakeFile(At("locked.txt"), "old");
    impl->Lock(At("locked.txt"));
    EXPECT_FALSE(files().ReadFile(At("locked.txt")).has_value());
    impl->Unlock(At("locked.txt"));
    // The failed read and the lock must leave the content untouched.
    EXPECT_EQ(files().ReadFile(At("locked.txt")), "old");
}

TEST_P(FileSystemContract, ReplaceCreatesAMissingFile) {
    // Eleven bytes with a zero inside, so content that is cut at the zero on writing would be
    // noticed.
    const std::string content("one\r\ntwo\0\r\n", 11);
    ASSERT_TRUE(files().ReplaceFile(At("new.txt"), content));

    EXPECT_EQ(files().ReadFile(At("new.txt")), content);
    EXPECT_TRUE(files().IsOrdinaryFile(At("new.txt")));
    // The new file is the one entry, so no visible temporary file is left beside it.
    EXPECT_EQ(Listed(impl->Root(), "*"), std::vector<std::string>{"new.txt"});
}

TEST_P(FileSystemContract, ReplaceOverwritesTheWholeFileAndLeavesNothingBeside) {
    // The old text is 27 bytes and the new one 5, so a write that does not shorten the file would
    // leave a tail behind.
    impl->MakeFile(At("cycle.txt"), "a much longer old content\r\n");
    // The other spelling must reach the same file; a second one would make the count below 2.
    ASSERT_TRUE(files().ReplaceFile(At("CYCLE.TXT"), "new\r\n"));
    EXPECT_EQ(files().ReadFile(At("cycle.txt")), "new\r\n");

    ASSERT_TRUE(files().ReplaceFile(At("cycle.txt"), {}));
    EXPECT_EQ(files().ReadFile(At("cycle.txt")), std::string{});
    // Counts instead of comparing names, which leaves open whose spelling the file carries after
    // the replacement.
    EXPECT_EQ(Listed(impl->Root(), "*").size(), 1u);
}

// Replacing must carry the hidden attribute over to the new content. The empty listing confirms it
// and also rules out a visible temporary file.
TEST_P(FileSystemContract, ReplaceKeepsAHiddenFileHidden) {
    impl->MakeFile(At("hidden.cfg"), "old", attr::kHidden);
    ASSERT_TRUE(files().ReplaceFile(At("hidden.cfg"), "new"));

    EXPECT_EQ(files().ReadFile(At("hidden.cfg")), "new");
    EXPECT_FALSE(files().IsOrdinaryFile(At("hidden.cfg")));
    EXPECT_EQ(Listed(impl->Root(), "*"), std::vector<std::string>{});
}

// Covers three targets that refuse replacement: a file held open, a read-only file and a folder.
// Each must report false and keep what was there.
TEST_P(FileSystemContract, FailedReplaceLeavesTheOldFileAndNoTemporaryFile) {
    impl->MakeFile(At("locked.txt"), "locked old");
    impl->MakeFile(At("readonly.txt"), "readonly old", attr::kReadOnly);
    impl->MakeFolder(At("folder"));

    impl->Lock(At("locked.txt"));
    EXPECT_FALSE(files().ReplaceFile(At("locked.txt"), "new"));
    // Released before the checks below, since a locked file cannot be read.
    impl->Unlock(At("locked.txt"));
    EXPECT_FALSE(files().ReplaceFile(At("readonly.txt"), "new"));
    EXPECT_FALSE(files().ReplaceFile(At("folder"), "new"));

    EXPECT_EQ(files().ReadFile(At("locked.txt")), "locked old");
    EXPECT_EQ(files().ReadFile(At("readonly.txt")), "readonly old");
    // "folder" is absent because folders are not listed; any visible leftover of the three
    // attempts would appear here.
    EXPECT_EQ(Listed(impl->Root(), "*"), (std::vector<std::string>{"locked.txt", "readonly.txt"}));
}

// A missing parent folder is not created on the way; the last check makes sure that it still
// cannot be listed.
TEST_P(FileSystemContract, ReplaceInAMissingFolderFailsAndCreatesNothing) {
    EXPECT_FALSE(files().ReplaceFile(At("missing\\mapcycle.txt"), "x"));
    EXPECT_FALSE(files().IsOrdinaryFile(At("missing\\mapcycle.txt")));
    EXPECT_FALSE(files().ListFiles(At("missing"), "*").has_value());
}

TEST_P(FileSystemContract, ProgramAndCurrentFolderCanBeListedAndHaveNoTrailingSeparator) {
    // The actual folders depend on the implementation, so the test asks just for what callers need
    // in order to append "\\" and a name.
    for (const std::string& folder : {files().ProgramFolder(), files().CurrentFolder()}) {
        // Has to stop the test, because `back()` on an empty string is undefined.
        ASSERT_FALSE(folder.empty());
        EXPECT_NE(folder.back(), '\\') << folder;
        EXPECT_TRUE(files().ListFiles(folder, "*").has_value()) << folder;
    }
}

// Passes a factory, not an object, so nothing is built until `SetUp` runs for a test.
INSTANTIATE_TEST_SUITE_P(Fake, FileSystemContract,
                         testing::Values(Implementation{"Fake", [] { return std::make_unique<FakeUnderTest>(); }}));
#ifdef KESTROVA_WIN32_CONTRACTS
// Runs the same tests on real files, which holds the fake to the behaviour of Windows.
INSTANTIATE_TEST_SUITE_P(Win32, FileSystemContract,
                         testing::Values(Implementation{"Win32", [] { return std::make_unique<Win32UnderTest>(); }}));
#endif

}  // namespace
}  // namespace kestrova::platform

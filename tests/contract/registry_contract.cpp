// The same expectations of the registry, run against the in-memory fake and,
// in the Wine build, against Windows' own registry.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fake/fake_registry.h"
#include "support/implementation.h"

#ifdef KESTROVA_WIN32_CONTRACTS
#include <windows.h>

#include "win32_registry.h"
#endif

namespace kestrova::platform {
namespace {

using Root = RegistryRoot;

// One implementation under test, with the way to put raw data in place.
struct RegistryUnderTest {
    // Virtual because the fixture deletes through this base type, and the Win32 variant cleans up
    // in its destructor.
    virtual ~RegistryUnderTest() = default;
    virtual Registry& Get() = 0;
    // Puts exactly these bytes in place, with no terminator added, which CreateAndSetText cannot
    // do. keyPath is the full path below the current user's root, so callers put base in front
    // themselves.
    virtual void SetRaw(const std::string& keyPath, const std::string& valueName, const std::string& data) = 0;
    // Wine, unlike Windows, adds a terminator to REG_SZ data stored without one.
    virtual bool AddsMissingTerminator() const { return false; }
    // Root of every key the tests touch. The Win32 variant extends it in its constructor, so tests
    // read it from the object and do not repeat the literal.
    std::string base = "Software\\KestrovaContract";
};

struct FakeUnderTest : RegistryUnderTest {
    Registry& Get() override { return registry; }
    void SetRaw(const std::string& keyPath, const std::string& valueName, const std::string& data) override {
        registry.SetRaw(keyPath, valueName, data);
    }
    fake::FakeRegistry registry;
};

#ifdef KESTROVA_WIN32_CONTRACTS
struct Win32UnderTest : RegistryUnderTest {
    // The process id keeps test processes that run at the same time apart: process 4242 works
    // below Software\KestrovaContract\4242 and deletes only that.
    Win32UnderTest() { base += "\\" + std::to_string(GetCurrentProcessId()); }
    // Runs after each test, when the fixture drops its implementation, so keys of one test are
    // gone before the next. A test that created nothing has no tree to delete, and the result is
    // not looked at.
    ~Win32UnderTest() override { RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str()); }
    Registry& Get() override { return registry; }
    void SetRaw(const std::string& keyPath, const std::string& valueName, const std::string& data) override {
        HKEY key = nullptr;
        // A failed assertion leaves only SetRaw, before the unopened key is used. The calling test
        // is marked as failed but goes on.
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // The size is passed without one more for a terminator, so "no terminator" is stored as 13
        // bytes and an empty string as 0.
        RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size()));
        RegCloseKey(key);
    }
    // Wine's ntdll exports this function and Windows' own does not, so finding it tells the two
    // apart at run time.
    bool AddsMissingTerminator() const override {
        return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    }
    win32::Win32Registry registry;
};
#endif

using Implementation = testing_support::Implementation<RegistryUnderTest>;

class RegistryContract : public testing::TestWithParam<Implementation> {
protected:
    // A new implementation for each test, so no test sees keys left in the fake by another.
    void SetUp() override { impl = GetParam().make(); }

    // Reads a value as the program does: open, size, data, close.
    std::optional<std::string> ReadAll(const std::string& keyPath, const std::string& valueName) {
        Registry& registry = impl->Get();
        Registry::Key key = 0;
        if (!registry.OpenForQuery(Root::CurrentUser, keyPath, key)) {
            return std::nullopt;
        }
        std::uint32_t size = 0;
        std::string data;
        // The size found first becomes the buffer size of the second call. If the value is absent,
        // the && stops before QueryData and the result is nullopt, which differs from the empty
        // string of a value with no data.
        const bool read = registry.QuerySize(key, valueName, size) && registry.QueryData(key, valueName, size, data);
        // Closed before the result is looked at, so a failed read does not leave the key open.
        EXPECT_TRUE(registry.Close(key));
        return read ? std::optional<std::string>(data) : std::nullopt;
    }

    std::unique_ptr<RegistryUnderTest> impl;
};

TEST_P(RegistryContract, MissingKeyCannotBeOpenedAndIsNotCreated) {
    Registry::Key key = 0;
    EXPECT_FALSE(impl->Get().OpenForQuery(Root::CurrentUser, impl->base + "\\Missing", key));
    // The second attempt shows that the first one did not create the key: an implementation that
    // creates on open would succeed here.
    EXPECT_FALSE(impl->Get().OpenForQuery(Root::CurrentUser, impl->base + "\\Missing", key));
}

TEST_P(RegistryContract, CreateAndSetMakesParentsAndStoresTheTerminator) {
    const std::string path = impl->base + "\\Valve\\Half-Life";
    ASSERT_TRUE(impl->Get().CreateAndSetText(Root::CurrentUser, path, "installpath", "D:\\Games\\HL"));

    // The path has 11 characters and the stored terminator makes 12. The length is given because a
    // string built from the literal alone would stop before the NUL.
    EXPECT_EQ(ReadAll(path, "installpath"), std::string("D:\\Games\\HL\0", 12));
    // Key and value names are found whatever their case.
    EXPECT_EQ(ReadAll(impl->base + "\\VALVE\\half-life", "INSTALLPATH"), std::string("D:\\Games\\HL\0", 12));

    // Writing a shorter text over the old one must leave a single NUL byte and nothing of the
    // former 12.
    ASSERT_TRUE(impl->Get().CreateAndSetText(Root::CurrentUser, path, "installpath", ""));
    EXPECT_EQ(ReadAll(path, "installpath"), std::string("\0", 1));
}

TEST_P(RegistryContract, SizeOfAnAbsentValueFails) {
    const std::string path = impl->base + "\\Key";
    // Another value makes the key exist, so the open succeeds and only the missing value can make
    // QuerySize fail.
    impl->SetRaw(path, "other", std::string("x\0", 2));

    Registry::Key key = 0;
    ASSERT_TRUE(impl->Get().OpenForQuery(Root::CurrentUser, path, key));
    std::uint32_t size = 0;
    EXPECT_FALSE(impl->Get().QuerySize(key, "installpath", size));
    EXPECT_TRUE(impl->Get().Close(key));
}

TEST_P(RegistryContract, RawDataComesBackAsStored) {
    const std::string path = impl->base + "\\Raw";
    // No data at all, a lone terminator, and a NUL in the middle: 0, 1 and 4 bytes. Each is
    // written over the one before, under the same name.
    const std::string cases[] = {std::string(), std::string("\0", 1), std::string("a\0b\0", 4)};
    for (const std::string& data : cases) {
        impl->SetRaw(path, "value", data);
        EXPECT_EQ(ReadAll(path, "value"), data);
    }
    impl->SetRaw(path, "value", "no terminator");
    EXPECT_EQ(ReadAll(path, "value"),
              impl->AddsMissingTerminator() ? std::string("no terminator\0", 14) : std::string("no terminator"));
}

TEST_P(RegistryContract, DataDoesNotFitASmallerBuffer) {
    const std::string path = impl->base + "\\Small";
    impl->SetRaw(path, "value", std::string("abcdef\0", 7));

    Registry::Key key = 0;
    ASSERT_TRUE(impl->Get().OpenForQuery(Root::CurrentUser, path, key));
    std::string data;
    // Seven bytes are stored and three are offered: the call must fail and not hand back a
    // shortened text as a success.
    EXPECT_FALSE(impl->Get().QueryData(key, "value", 3, data));
    EXPECT_TRUE(impl->Get().Close(key));
}

// A factory is passed, not an object, so that SetUp can build anew for each test.
INSTANTIATE_TEST_SUITE_P(Fake, RegistryContract,
                         testing::Values(Implementation{"Fake", [] { return std::make_unique<FakeUnderTest>(); }}));
#ifdef KESTROVA_WIN32_CONTRACTS
INSTANTIATE_TEST_SUITE_P(Win32, RegistryContract,
                         testing::Values(Implementation{"Win32", [] { return std::make_unique<Win32UnderTest>(); }}));
#endif

}  // namespace
}  // namespace kestrova::platform

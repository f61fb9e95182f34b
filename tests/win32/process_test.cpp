// Win32ProcessStarter under Wine, with the stand-in game: the game receives
// exactly the command line it was given, also from a folder with blanks.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/process.h"
#include "win32_process.h"

namespace kestrova::win32 {
namespace {

std::string ModuleFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string module(path);
    return module.substr(0, module.rfind('\\'));
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A throwaway install folder whose path holds blanks, with a copy of the
// stand-in game and the file it records its command lines in.
class StandInInstall : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        root = std::string(temp) + "kestrova launch " + std::to_string(GetCurrentProcessId());
        gamedir = root + "\\Half Life";
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(gamedir.c_str(), nullptr));
        ASSERT_TRUE(CopyFileA((ModuleFolder() + "\\standin\\hl.exe").c_str(), Executable().c_str(), TRUE));
        log = root + "\\started.log";
        ASSERT_TRUE(SetEnvironmentVariableA("KESTROVA_STANDIN_LOG", log.c_str()));
    }
    void TearDown() override {
        SetEnvironmentVariableA("KESTROVA_STANDIN_LOG", nullptr);
        DeleteFileA(log.c_str());
        DeleteFileA(Executable().c_str());
        RemoveDirectoryA(gamedir.c_str());
        RemoveDirectoryA(root.c_str());
    }

    std::string Executable() const { return gamedir + "\\hl.exe"; }

    // The first line the stand-in recorded; it runs on its own, so wait for it.
    std::string RecordedLine() const {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const std::string text = ReadAll(log);
            if (text.find("\r\n") != std::string::npos) {
                return text;
            }
            Sleep(50);
        }
        return {};
    }

    std::string root;
    std::string gamedir;
    std::string log;
    Win32ProcessStarter starter;
};

TEST_F(StandInInstall, TheGameReceivesExactlyTheCommandLine) {
    const std::string line = Executable() +
                             " -console -game cstrike  -noipx  -nojoy  +password a b  +maxplayers .5 +log on "
                             " +map de_dust";

    ASSERT_TRUE(starter.Start(Executable(), line, platform::kShowMinimised));

    EXPECT_EQ(RecordedLine(), line + "\r\n");
}

TEST_F(StandInInstall, AMissingGameIsNotStarted) {
    const std::string missing = gamedir + "\\gone\\hl.exe";
    EXPECT_FALSE(starter.Start(missing, missing + " -console -game cstrike ", platform::kShowMinimised));
}

}  // namespace
}  // namespace kestrova::win32

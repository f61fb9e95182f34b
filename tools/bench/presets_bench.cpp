// Preset benchmark, in-process under Wine: start-up (Main_Load), opening the
// Create Load menu and a Create save under a new name, each with 10, 1,000
// and 10,000 presets in each INI file. It runs the program's own logic on the
// real profile functions, file system and hidden main window; only the
// dialogs are scripted, so that nothing waits for a user. Prints the median of
// each figure and the ratio 10,000 : 1,000 (10 is linear; the bound is 15),
// and what the platform's menus alone cost, which grows with the square.
#include <windows.h>
// windows.h maps ReplaceFile to ReplaceFileA; the file system's member keeps its name.
#undef ReplaceFile

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/install_location.h"
#include "app/main.h"
#include "control_ids.h"
#include "lan_servers_window.h"
#include "main_window.h"
#include "map_edit_window.h"
#include "platform/fake/fake_controls.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_network.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_registry.h"
#include "win32_event_pump.h"
#include "win32_file_system.h"
#include "win32_number_conversion.h"
#include "win32_profile.h"
#include "win32_text_order.h"

namespace {

namespace win32 = kestrova::win32;
namespace fake = kestrova::platform::fake;

constexpr int kRuns = 5;
constexpr double kBound = 15.0;
constexpr int kSizes[] = {10, 1000, 10000};

// The real file system with a program folder of the benchmark's choosing.
class BenchFiles : public win32::Win32FileSystem {
public:
    explicit BenchFiles(std::string programFolder) : programFolder_(std::move(programFolder)) {}
    std::string ProgramFolder() override { return programFolder_; }

private:
    std::string programFolder_;
};

void WriteBytes(const std::string& path, const std::string& content) {
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

std::string Presets(int count, bool join) {
    std::string text;
    for (int slot = 1; slot <= count; ++slot) {
        const std::string n = std::to_string(slot);
        text += "[" + n + "]\r\ndetail1=ConstKSTV\r\n";
        text += join ? "detail2=127.0.0.1\r\ndetail3=27015\r\ndetail4=\r\n"
                     : "detail2=de_dust\r\ndetail3=secret\r\ndetail4=16\r\n";
        text += "detail5=Preset number " + n + "\r\n";
    }
    return text;
}

// A program folder with both INI files and a game install with one map.
struct Install {
    explicit Install(int presets) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        root = std::string(temp) + "kestrova-presets-bench-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(presets);
        for (const char* folder : {"", "\\Program", "\\Game", "\\Game\\cstrike", "\\Game\\cstrike\\maps"}) {
            CreateDirectoryA((root + folder).c_str(), nullptr);
        }
        WriteBytes(root + "\\Game\\hl.exe", "");
        WriteBytes(root + "\\Game\\cstrike\\maps\\de_dust.bsp", "BSP");
        setServer = Presets(presets, false);
        Restore();
    }
    ~Install() {
        for (const char* file : {"\\Program\\SetServer.ini", "\\Program\\GetServer.ini", "\\Game\\hl.exe",
                                 "\\Game\\cstrike\\maps\\de_dust.bsp"}) {
            DeleteFileA((root + file).c_str());
        }
        for (const char* folder : {"\\Game\\cstrike\\maps", "\\Game\\cstrike", "\\Game", "\\Program", ""}) {
            RemoveDirectoryA((root + folder).c_str());
        }
    }
    // Puts the files back as they were before a save added to them.
    void Restore() const {
        WriteBytes(root + "\\Program\\SetServer.ini", setServer);
        WriteBytes(root + "\\Program\\GetServer.ini",
                   Presets(static_cast<int>(std::count(setServer.begin(), setServer.end(), '[')), true));
    }

    std::string root;
    std::string setServer;
};

// The window's controls, with the window itself left hidden (start-up shows
// it, which no figure here is about), and with the two Load menus given.
kestrova::window::MainControls WithMenus(kestrova::window::MainControls& window,
                                         kestrova::platform::MenuItemArray& loadcreate,
                                         kestrova::platform::MenuItemArray& loadjoin,
                                         kestrova::platform::WindowControl& hidden) {
    return {window.mapname,         window.maxplayers,  window.password, window.iptoconnect, window.ipport,
            window.passwordjoin,    window.Frame2,      window.Frame3,   window.IPXmenu,     window.joystickmenu,
            window.Usingdialupmenu, window.loggingmenu, loadcreate,      loadjoin,           hidden};
}

// One program: its hidden windows, its services and app::Main, started up.
class Program {
public:
    Program(const Install& install, bool realMenus)
        : files_(install.root + "\\Program"),
          mainWindow_(GetModuleHandleA(nullptr)),
          mapEditWindow_(GetModuleHandleA(nullptr), mainWindow_),
          lanServersWindow_(GetModuleHandleA(nullptr), mainWindow_),
          services_{registry_, profile_,      files_,   dialogs_, processes_,
                    sockets_,  reachability_, numbers_, events_,  textOrder_},
          controls_(realMenus ? WithMenus(mainWindow_.Controls(), mainWindow_.Controls().loadcreate,
                                          mainWindow_.Controls().loadjoin, hiddenWindow_)
                              : WithMenus(mainWindow_.Controls(), memoryLoadcreate_, memoryLoadjoin_, hiddenWindow_)),
          main_(services_, controls_, mapEditWindow_, lanServersWindow_, lanNetwork_, mainWindow_) {
        registry_.AddKey(kestrova::app::kInstallKey);
        registry_.SetRaw(kestrova::app::kInstallKey, kestrova::app::kInstallValue,
                         install.root + "\\Game" + std::string(1, '\0'));
    }

    kestrova::app::Main& Main() { return main_; }
    kestrova::window::MainControls& Controls() { return controls_; }
    fake::FakeDialogs& Dialogs() { return dialogs_; }

private:
    fake::FakeRegistry registry_;
    win32::Win32Profile profile_;
    BenchFiles files_;
    fake::FakeDialogs dialogs_;
    fake::FakeProcessStarter processes_;
    fake::FakeSockets sockets_;
    fake::FakeReachability reachability_;
    fake::FakeLanNetwork lanNetwork_{reachability_};
    win32::Win32NumberConversion numbers_;
    win32::Win32EventPump events_;
    win32::Win32TextOrder textOrder_;
    win32::MainWindow mainWindow_;
    win32::MapEditWindow mapEditWindow_;
    win32::LanServersWindow lanServersWindow_;
    kestrova::platform::Services services_;
    fake::FakeMenuItemArray memoryLoadcreate_{"Blank Parameters"};
    fake::FakeMenuItemArray memoryLoadjoin_{"Blank Parameters"};
    fake::FakeWindowControl hiddenWindow_;
    kestrova::window::MainControls controls_;
    kestrova::app::Main main_;
};

double Milliseconds(const std::function<void()>& work) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Fail(const char* what, int presets) {
    std::printf("%s went wrong with %d presets\n", what, presets);
    std::exit(1);
}

struct Figures {
    double startUp;
    double openLoadMenu;
    double saveNew;
    double menuFloor;
    // Start-up with the two Load menus in memory: the program's own share.
    double ownStartUp;
};

// What the platform alone takes to build start-up's two Load menus: every
// added item makes Windows (and Wine) copy all the items before it.
double MenuFloor(int presets) {
    return Milliseconds([&] {
        for (int menu = 0; menu < 2; ++menu) {
            const HMENU popup = CreatePopupMenu();
            for (int k = 0; k <= presets; ++k) {
                const std::string caption = "Preset number " + std::to_string(k);
                InsertMenuA(popup, static_cast<UINT>(k), MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(k + 1),
                            caption.c_str());
            }
            DestroyMenu(popup);
        }
    });
}

Figures Measure(int presets) {
    const Install install(presets);
    std::vector<double> startUp, openLoadMenu, saveNew, menuFloor, ownStartUp;
    for (int run = 0; run < kRuns; ++run) {
        menuFloor.push_back(MenuFloor(presets));
        install.Restore();
        Program inMemory(install, false);
        ownStartUp.push_back(Milliseconds([&] { inMemory.Main().Main_Load(); }));
        Program program(install, true);
        startUp.push_back(Milliseconds([&] { program.Main().Main_Load(); }));
        if (program.Controls().loadcreate.Count() != presets + 1) {
            Fail("start-up", presets);
        }
        openLoadMenu.push_back(Milliseconds([&] { program.Main().loadcreatemenu_Click(); }));

        const std::string name = "New preset " + std::to_string(run);
        program.Controls().mapname.SetText("de_dust");
        program.Dialogs().InputNext(name);
        program.Dialogs().AnswerNext(kestrova::platform::Answer::Yes);
        saveNew.push_back(Milliseconds([&] { program.Main().savecreatemenu_Click(); }));
        // The new preset is stored in the next slot, and the menu lists it.
        if (program.Controls().loadcreate.Count() != presets + 2 ||
            program.Controls().loadcreate.Caption(presets + 1) != name ||
            program.Dialogs().Messages().size() != 1) {  // the confirmation alone
            Fail("the save", presets);
        }
    }
    return {Median(startUp), Median(openLoadMenu), Median(saveNew), Median(menuFloor), Median(ownStartUp)};
}

// Prints one row; false when `bound` and its ratio exceeds the bound.
bool PrintRow(const char* name, double Figures::*figure, const std::vector<Figures>& figures, bool bound = true) {
    const double ratio = figures[2].*figure / figures[1].*figure;
    const bool over = bound && ratio > kBound;
    std::printf("%-26s %10.2f ms %10.2f ms %10.2f ms %10.2f%s\n", name, figures[0].*figure, figures[1].*figure,
                figures[2].*figure, ratio, over ? "  OVER THE BOUND" : "");
    return !over;
}

}  // namespace

int main() {
    std::vector<Figures> figures;
    for (const int presets : kSizes) {
        figures.push_back(Measure(presets));
    }
    std::printf("Presets per file, median of %d runs:   %10d %13d %13d   10,000 : 1,000 (bound %.0f)\n", kRuns,
                kSizes[0], kSizes[1], kSizes[2], kBound);
    // Wine's menus copy every item on each insertion, so building a menu of n
    // items from nothing costs n squared whatever the program does; the bound
    // applies to the program's own share of start-up, measured with the two
    // Load menus in memory.
    PrintRow("start-up (Main_Load)", &Figures::startUp, figures, false);
    PrintRow("platform: two menus built", &Figures::menuFloor, figures, false);
    bool within = PrintRow("start-up, menus in memory", &Figures::ownStartUp, figures);
    within = PrintRow("opening Load...", &Figures::openLoadMenu, figures) && within;
    within = PrintRow("save under a new name", &Figures::saveNew, figures) && within;
    return within ? 0 : 1;
}

// Preset benchmark, in-process under Wine: start-up (Main_Load), opening the
// Create Load menu and a Create save under a new name, each with 10, 1,000
// and 10,000 presets in each INI file. It runs the program's own logic on the
// real profile functions, file system and hidden main window; only the
// dialogs are scripted, so that nothing waits for a user. Prints the median of
// each figure and the ratio 10,000 : 1,000 (10 is linear; the bound is 15),
// and what the platform's menus alone cost, which grows with the square.
// Then the same 1,000 presets in files that Notepad saved as "Unicode"
// (UTF-16LE) against the ANSI files, as the ratio UTF-16LE : ANSI (bound 1.5).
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
#include "servers_window.h"
#include "main_window.h"
#include "map_edit_window.h"
#include "server_full_window.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_controls.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_local_clock.h"
#include "platform/fake/fake_network.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_registry.h"
#include "win32_event_pump.h"
#include "win32_file_system.h"
#include "win32_number_conversion.h"
#include "win32_profile.h"
#include "win32_text_encoding.h"
#include "win32_text_order.h"

namespace {

namespace win32 = kestrova::win32;
namespace fake = kestrova::platform::fake;

constexpr int kRuns = 5;
constexpr double kBound = 15.0;
constexpr int kSizes[] = {10, 1000, 10000};
constexpr double kUnicodeBound = 1.5;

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
        text += "detail5=Pr\xE9set num\xE9ro " + n + "\r\n";  // a name that needs the code page
    }
    return text;
}

// Text of ASCII and the letters of code page 1252 from 0xA0 up (which are
// U+00A0 to U+00FF) as Notepad saves it in "Unicode": UTF-16LE after its mark.
std::string Utf16Le(const std::string& latin) {
    std::string bytes = "\xFF\xFE";
    for (const char c : latin) {
        bytes += {c, '\0'};
    }
    return bytes;
}

// A program folder with both INI files and a game install with one map.
struct Install {
    Install(int count, bool inUnicode) : presets(count), unicode(inUnicode) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        root = std::string(temp) + "kestrova-presets-bench-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(presets) + (unicode ? "-utf16" : "");
        for (const char* folder : {"", "\\Program", "\\Game", "\\Game\\cstrike", "\\Game\\cstrike\\maps"}) {
            CreateDirectoryA((root + folder).c_str(), nullptr);
        }
        WriteBytes(root + "\\Game\\hl.exe", "");
        WriteBytes(root + "\\Game\\cstrike\\maps\\de_dust.bsp", "BSP");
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
        for (const bool join : {false, true}) {
            const std::string text = Presets(presets, join);
            WriteBytes(root + (join ? "\\Program\\GetServer.ini" : "\\Program\\SetServer.ini"),
                       unicode ? Utf16Le(text) : text);
        }
    }

    std::string root;
    int presets;
    bool unicode;
};

// The window's controls, with the window itself left hidden (start-up shows
// it, which no figure here is about), and with the two Load menus given.
kestrova::window::MainControls WithMenus(kestrova::window::MainControls& window,
                                         kestrova::platform::MenuItemArray& loadcreate,
                                         kestrova::platform::MenuItemArray& loadjoin,
                                         kestrova::platform::WindowControl& hidden) {
    return {window.mapname,
            window.maxplayers,
            window.password,
            window.iptoconnect,
            window.ipport,
            window.passwordjoin,
            window.Frame2,
            window.Frame3,
            window.IPXmenu,
            window.joystickmenu,
            window.Usingdialupmenu,
            window.loggingmenu,
            window.langamemenu,
            loadcreate,
            loadjoin,
            hidden};
}

// One program: its hidden windows, its services and app::Main, started up.
class Program {
public:
    Program(const Install& install, bool realMenus)
        : files_(install.root + "\\Program"),
          mainWindow_(GetModuleHandleA(nullptr)),
          mapEditWindow_(GetModuleHandleA(nullptr), mainWindow_),
          serversWindow_(GetModuleHandleA(nullptr), mainWindow_),
          services_{registry_, profile_, files_,     dialogs_,  processes_, sockets_, reachability_,
                    numbers_,  events_,  textOrder_, encoding_, adapters_,  clock_,   clipboard_},
          controls_(realMenus ? WithMenus(mainWindow_.Controls(), mainWindow_.Controls().loadcreate,
                                          mainWindow_.Controls().loadjoin, hiddenWindow_)
                              : WithMenus(mainWindow_.Controls(), memoryLoadcreate_, memoryLoadjoin_, hiddenWindow_)),
          serverFullWindow_(GetModuleHandleA(nullptr), mainWindow_),
          fullServerWait_(serverFullWindow_, lanNetwork_, clock_),
          main_(services_, controls_, mapEditWindow_, serversWindow_, lanNetwork_, mainWindow_, fullServerWait_) {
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
    fake::FakeNetworkAdapters adapters_;
    win32::Win32NumberConversion numbers_;
    win32::Win32EventPump events_;
    win32::Win32TextOrder textOrder_;
    win32::Win32TextEncoding encoding_;
    fake::FakeLocalClock clock_;
    fake::FakeClipboard clipboard_;
    win32::MainWindow mainWindow_;
    win32::MapEditWindow mapEditWindow_;
    win32::ServersWindow serversWindow_;
    kestrova::platform::Services services_;
    fake::FakeMenuItemArray memoryLoadcreate_{"Blank Parameters"};
    fake::FakeMenuItemArray memoryLoadjoin_{"Blank Parameters"};
    fake::FakeWindowControl hiddenWindow_;
    kestrova::window::MainControls controls_;
    win32::ServerFullWindow serverFullWindow_;
    kestrova::launch::FullServerWait fullServerWait_;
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
    // The Load menu opened at once after the save, while the file is new.
    double openAfterSave;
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

// One run on the install's files as they were: start-up, opening the Create
// Load menu, a save under a new name and opening the menu again.
Figures Sample(const Install& install, int run) {
    const int presets = install.presets;
    Figures figures{};
    figures.menuFloor = MenuFloor(presets);
    install.Restore();
    Program inMemory(install, false);
    figures.ownStartUp = Milliseconds([&] { inMemory.Main().Main_Load(); });
    Program program(install, true);
    figures.startUp = Milliseconds([&] { program.Main().Main_Load(); });
    if (program.Controls().loadcreate.Count() != presets + 1) {
        Fail("start-up", presets);
    }
    figures.openLoadMenu = Milliseconds([&] { program.Main().loadcreatemenu_Click(); });

    const std::string name = "New preset " + std::to_string(run);
    program.Controls().mapname.SetText("de_dust");
    program.Dialogs().InputNext(name);
    program.Dialogs().AnswerNext(kestrova::platform::Answer::Yes);
    figures.saveNew = Milliseconds([&] { program.Main().savecreatemenu_Click(); });
    // The new preset is stored in the next slot, and the menu lists it.
    if (program.Controls().loadcreate.Count() != presets + 2 ||
        program.Controls().loadcreate.Caption(presets + 1) != name ||
        program.Dialogs().Messages().size() != 1) {  // the confirmation alone
        Fail("the save", presets);
    }
    figures.openAfterSave = Milliseconds([&] { program.Main().loadcreatemenu_Click(); });
    return figures;
}

// The median of each figure over kRuns runs on each install; the installs
// take their runs in turns, so that none is favoured by the machine's state.
std::vector<Figures> Measure(const std::vector<const Install*>& installs) {
    std::vector<std::vector<Figures>> samples(installs.size());
    for (int run = 0; run < kRuns; ++run) {
        for (std::size_t k = 0; k < installs.size(); ++k) {
            samples[k].push_back(Sample(*installs[k], run));
        }
    }
    std::vector<Figures> medians;
    for (const std::vector<Figures>& runs : samples) {
        Figures median{};
        for (double Figures::*figure : {&Figures::startUp, &Figures::openLoadMenu, &Figures::saveNew,
                                        &Figures::menuFloor, &Figures::ownStartUp, &Figures::openAfterSave}) {
            std::vector<double> values;
            for (const Figures& one : runs) {
                values.push_back(one.*figure);
            }
            median.*figure = Median(values);
        }
        medians.push_back(median);
    }
    return medians;
}

// Prints one row; false when `bound` and its ratio exceeds the bound.
bool PrintRow(const char* name, double Figures::*figure, const std::vector<Figures>& figures, bool bound = true) {
    const double ratio = figures[2].*figure / figures[1].*figure;
    const bool over = bound && ratio > kBound;
    std::printf("%-26s %10.2f ms %10.2f ms %10.2f ms %10.2f%s\n", name, figures[0].*figure, figures[1].*figure,
                figures[2].*figure, ratio, over ? "  OVER THE BOUND" : "");
    return !over;
}

// Prints one row of the UTF-16LE files against the ANSI ones; false when
// the ratio exceeds its bound.
bool PrintUnicodeRow(const char* name, double Figures::*figure, const Figures& ansi, const Figures& unicode,
                     bool bound = true) {
    const double ratio = unicode.*figure / ansi.*figure;
    const bool over = bound && ratio > kUnicodeBound;
    std::printf("%-30s %10.2f ms %10.2f ms %10.2f%s\n", name, ansi.*figure, unicode.*figure, ratio,
                over ? "  OVER THE BOUND" : "");
    return !over;
}

}  // namespace

int main() {
    std::vector<Figures> figures;
    for (const int presets : kSizes) {
        const Install install(presets, false);
        figures.push_back(Measure({&install})[0]);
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
    PrintRow("opening Load... after it", &Figures::openAfterSave, figures, false);

    const Install ansiFiles(kSizes[1], false);
    const Install unicodeFiles(kSizes[1], true);
    const std::vector<Figures> both = Measure({&ansiFiles, &unicodeFiles});
    std::printf("\n%d presets per file, median of %d runs:       ANSI      UTF-16LE   UTF-16LE : ANSI (bound %.1f)\n",
                kSizes[1], kRuns, kUnicodeBound);
    within = PrintUnicodeRow("opening Load...", &Figures::openLoadMenu, both[0], both[1]) && within;
    within = PrintUnicodeRow("save under a new name", &Figures::saveNew, both[0], both[1]) && within;
    within = PrintUnicodeRow("opening Load... after the save", &Figures::openAfterSave, both[0], both[1]) && within;
    PrintUnicodeRow("start-up (Main_Load)", &Figures::startUp, both[0], both[1], false);
    return within ? 0 : 1;
}

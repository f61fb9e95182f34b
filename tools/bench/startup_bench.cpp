// Start-up benchmark: the time from starting a program to its window titled
// "Kestrova" being shown, and the process's peak working set by then, for an
// empty install and for a large one (10,000 maps, 1,000 presets in each INI
// file). Kestrova is compared with the fair floor (fair_floor.exe: the same
// window, manifest and common controls with no logic behind them) and with a
// program that only opens a bare window. The programs take turns, so that a
// slower or faster stretch of the machine weighs on all of them.
//   startup_bench.exe [KESTROVA.exe [OTHER-KESTROVA.exe]]
// KESTROVA.exe is the build to measure (scripts/bench.sh gives the released
// one), by default the one beside this benchmark; another build given after
// it is measured in the same turns, for a before and after in one run. Last,
// the map catalogue's sort, timed in-process, and its share of the start-up.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "win32_file_system.h"
#include "win32_text_order.h"
#include "window/map_catalogue.h"

namespace {

using kestrova::e2e::Sandbox;
using kestrova::e2e::TestFolder;
using kestrova::e2e::WriteFileBytes;

constexpr int kRuns = 21;

struct Figures {
    double milliseconds;
    double peakMegabytes;
};

std::string PresetFile(int presets, bool join) {
    std::string text;
    for (int slot = 1; slot <= presets; ++slot) {
        const std::string n = std::to_string(slot);
        text += "[" + n + "]\r\ndetail1=ConstKSTV\r\n";
        text += join ? "detail2=127.0.0." + std::to_string(slot % 250 + 1) + "\r\ndetail3=27015\r\ndetail4=\r\n"
                     : "detail2=map" + n + "\r\ndetail3=secret\r\ndetail4=16\r\n";
        text += "detail5=Preset number " + n + "\r\n";
    }
    return text;
}

void Fill(const Sandbox& sandbox, int maps, int presets) {
    for (int i = 0; i < maps; ++i) {
        WriteFileBytes(sandbox.GameFile("cstrike\\maps\\map" + std::to_string(i) + ".bsp"), "BSP");
    }
    if (presets > 0) {
        WriteFileBytes(sandbox.ProgramFile("SetServer.ini"), PresetFile(presets, false));
        WriteFileBytes(sandbox.ProgramFile("GetServer.ini"), PresetFile(presets, true));
    }
}

double PeakMegabytes(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(process, &counters, sizeof counters)
               ? static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0)
               : 0.0;
}

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindShownWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && kestrova::e2e::WindowText(window) == "Kestrova" &&
        kestrova::e2e::ClassName(window) != "#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// One program under measurement; `install` is the registry's install for Kestrova, or none.
struct Subject {
    std::string name;
    std::string exe;
    std::string arguments;
    const Sandbox* install;
    std::vector<Figures> runs;
};

Figures MeasureOnce(const Subject& subject) {
    if (subject.install != nullptr) {
        kestrova::e2e::SetInstallPath(subject.install->GameFolder());
    }
    std::string commandLine = "\"" + subject.exe + "\"" + (subject.arguments.empty() ? "" : " " + subject.arguments);
    const std::string folder = subject.exe.substr(0, subject.exe.rfind('\\'));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    LARGE_INTEGER frequency, start, shown;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(subject.exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        std::printf("cannot start %s\n", subject.exe.c_str());
        std::exit(1);
    }
    Search search{process.dwProcessId, nullptr};
    for (int wait = 0; search.found == nullptr && wait < 60000; ++wait) {
        EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) {
            Sleep(1);
        }
    }
    QueryPerformanceCounter(&shown);
    if (search.found == nullptr) {
        std::printf("%s did not show its window\n", subject.name.c_str());
        std::exit(1);
    }
    const Figures figures{
        1000.0 * static_cast<double>(shown.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart),
        PeakMegabytes(process.hProcess)};
    PostMessageA(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return figures;
}

// Medians of the times and of the peaks, each on its own.
Figures Median(const std::vector<Figures>& runs) {
    std::vector<double> times, peaks;
    for (const Figures& run : runs) {
        times.push_back(run.milliseconds);
        peaks.push_back(run.peakMegabytes);
    }
    std::sort(times.begin(), times.end());
    std::sort(peaks.begin(), peaks.end());
    return {times[times.size() / 2], peaks[peaks.size() / 2]};
}

// The catalogue as the folder lists it, without the sort.
class ListingOrder : public kestrova::platform::TextOrder {
public:
    void Sort(std::vector<std::string>&) override {}
};

// The median time of building the catalogue of `mapsFolder` in this process.
double CatalogueMilliseconds(const std::string& mapsFolder, kestrova::platform::TextOrder& order) {
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        kestrova::win32::Win32FileSystem files;
        kestrova::window::MapCatalogue catalogue(files, order, files.CurrentFolder());
        (void)catalogue.SetFolder(mapsFolder);
        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        catalogue.SetPattern("*.bsp");
        QueryPerformanceCounter(&end);
        runs.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                       static_cast<double>(frequency.QuadPart));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void PrintRow(const std::string& name, const Figures& figures) {
    std::printf("  %-46s %7.1f ms  %6.1f MB\n", name.c_str(), figures.milliseconds, figures.peakMegabytes);
}

void PrintRatios(const std::string& name, const Figures& figures, const Figures& floor, const Figures& bare) {
    std::printf("  %-46s %7.1f ms  %6.1f MB   floor x%.2f  x%.2f   bare x%.2f  x%.2f\n", name.c_str(),
                figures.milliseconds, figures.peakMegabytes, figures.milliseconds / floor.milliseconds,
                figures.peakMegabytes / floor.peakMegabytes, figures.milliseconds / bare.milliseconds,
                figures.peakMegabytes / bare.peakMegabytes);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = TestFolder();
    Sandbox emptyInstall;
    Sandbox largeInstall;
    Fill(largeInstall, 10000, 1000);
    std::vector<Subject> subjects = {
        {"bare Win32 window", folder + "\\minimal_window.exe", "", nullptr, {}},
        {"fair floor", folder + "\\fair_floor.exe", emptyInstall.GameFile("cstrike\\maps"), nullptr, {}},
        {"Kestrova", emptyInstall.ProgramFile("Kestrova.exe"), "", &emptyInstall, {}},
        {"fair floor", folder + "\\fair_floor.exe", largeInstall.GameFile("cstrike\\maps"), nullptr, {}},
        {"Kestrova", largeInstall.ProgramFile("Kestrova.exe"), "", &largeInstall, {}},
    };
    // Each build runs from the install's program folder, beside its INI files.
    const auto place = [&](const char* exe, const char* name) {
        for (const Sandbox* install : {&emptyInstall, &largeInstall}) {
            if (!CopyFileA(exe, install->ProgramFile(name).c_str(), FALSE)) {
                std::printf("cannot copy %s\n", exe);
                std::exit(1);
            }
        }
    };
    if (argc > 1) {
        place(argv[1], "Kestrova.exe");
    }
    if (argc > 2) {
        place(argv[2], "Kestrova-other.exe");
        for (const Sandbox* install : {&emptyInstall, &largeInstall}) {
            subjects.push_back(
                {"Kestrova, the other build", install->ProgramFile("Kestrova-other.exe"), "", install, {}});
        }
    }
    // Windows' profile functions parse a file again on every call while it is
    // younger than about two seconds; a real start-up meets older files.
    Sleep(2500);
    for (int run = 0; run < kRuns; ++run) {
        for (Subject& subject : subjects) {
            subject.runs.push_back(MeasureOnce(subject));
        }
    }

    const Figures bare = Median(subjects[0].runs);
    std::printf("Start-up to the window shown and peak working set, medians of %d runs in turn:\n", kRuns);
    PrintRow(subjects[0].name, bare);
    const auto printCase = [&](const char* title, std::size_t floorRow, std::size_t kestrovaRow, std::size_t otherRow) {
        std::printf("%s\n", title);
        const Figures floor = Median(subjects[floorRow].runs);
        PrintRow(subjects[floorRow].name, floor);
        PrintRatios(subjects[kestrovaRow].name, Median(subjects[kestrovaRow].runs), floor, bare);
        if (otherRow < subjects.size()) {
            PrintRatios(subjects[otherRow].name, Median(subjects[otherRow].runs), floor, bare);
        }
    };
    printCase("empty install:", 1, 2, 5);
    printCase("10,000 maps, 1,000 presets per file:", 3, 4, 6);
    const Figures empty = Median(subjects[2].runs);
    const Figures large = Median(subjects[4].runs);
    std::printf("Kestrova large : empty start-up ratio %.2f (bound 1.5), peak working set ratio %.2f\n",
                large.milliseconds / empty.milliseconds, large.peakMegabytes / empty.peakMegabytes);

    kestrova::win32::Win32TextOrder sorted;
    ListingOrder unsorted;
    const std::string maps = largeInstall.GameFile("cstrike\\maps");
    const double withSort = CatalogueMilliseconds(maps, sorted);
    const double withoutSort = CatalogueMilliseconds(maps, unsorted);
    std::printf(
        "Map catalogue of 10,000 maps, in-process: %.1f ms sorted, %.1f ms unsorted (ratio %.2f); "
        "the sort's share of the large start-up %.1f %%\n",
        withSort, withoutSort, withSort / withoutSort, 100.0 * (withSort - withoutSort) / large.milliseconds);
    return 0;
}

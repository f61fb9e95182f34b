// Start-up benchmark: the time from starting Kestrova.exe to its main window
// being shown, and the process's peak memory, for an empty install and for a
// large one (10,000 maps, 1,000 presets in each INI file), side by side with
// a program that only opens a window. Prints each figure and the ratios, and
// the share of the map catalogue's sort, timed in-process.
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

using kestrova::e2e::App;
using kestrova::e2e::Sandbox;
using kestrova::e2e::WriteFileBytes;

constexpr int kRuns = 11;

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
    // Windows' profile functions parse a file again on every call while it is
    // younger than about two seconds; a real start-up meets older files.
    Sleep(2500);
}

double PeakMegabytes(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    const bool read = process != nullptr && GetProcessMemoryInfo(process, &counters, sizeof counters);
    if (process != nullptr) {
        CloseHandle(process);
    }
    return read ? static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0) : 0.0;
}

Figures Median(std::vector<Figures> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Figures& a, const Figures& b) { return a.milliseconds < b.milliseconds; });
    return runs[runs.size() / 2];
}

Figures MeasureOnce(const Sandbox& sandbox) {
    kestrova::e2e::SetInstallPath(sandbox.GameFolder());
    LARGE_INTEGER frequency, start, shown;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    App app(sandbox);
    if (app.WaitForMainWindow(60000) == nullptr) {
        std::printf("Kestrova did not show its window\n");
        std::exit(1);
    }
    QueryPerformanceCounter(&shown);
    const Figures figures{
        1000.0 * static_cast<double>(shown.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart),
        PeakMegabytes(app.ProcessId())};
    PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
    app.WaitForExit();
    return figures;
}

Figures MeasureMinimalWindow() {
    const std::string exe = kestrova::e2e::TestFolder() + "\\minimal_window.exe";
    std::vector<Figures> runs;
    for (int run = 0; run < kRuns; ++run) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        std::string commandLine = "\"" + exe + "\"";
        LARGE_INTEGER frequency, start, shown;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process)) {
            std::printf("cannot start %s\n", exe.c_str());
            std::exit(1);
        }
        HWND window = nullptr;
        kestrova::e2e::WaitUntil([&] {
            window = FindWindowA("KestrovaMinimalWindow", nullptr);
            return window != nullptr && IsWindowVisible(window);
        });
        QueryPerformanceCounter(&shown);
        runs.push_back(
            {1000.0 * static_cast<double>(shown.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart),
             PeakMegabytes(process.dwProcessId)});
        PostMessageA(window, WM_CLOSE, 0, 0);
        WaitForSingleObject(process.hProcess, 10000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return Median(runs);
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
        kestrova::platform::win32::Win32FileSystem files;
        kestrova::app::MapCatalogue catalogue(files, order, files.CurrentFolder());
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

void Print(const char* name, const Figures& figures, const Figures& floor) {
    std::printf("%-44s %8.1f ms (x%.2f of the minimal window)  peak %6.1f MB (x%.2f)\n", name, figures.milliseconds,
                figures.milliseconds / floor.milliseconds, figures.peakMegabytes,
                figures.peakMegabytes / floor.peakMegabytes);
}

}  // namespace

int main() {
    const Figures floor = MeasureMinimalWindow();
    Sandbox emptyInstall;
    Sandbox largeInstall;
    Fill(largeInstall, 10000, 1000);
    // Turn about, so that a slower or faster stretch of the machine weighs on both.
    std::vector<Figures> emptyRuns, largeRuns;
    for (int run = 0; run < kRuns; ++run) {
        emptyRuns.push_back(MeasureOnce(emptyInstall));
        largeRuns.push_back(MeasureOnce(largeInstall));
    }
    const Figures empty = Median(emptyRuns);
    const Figures large = Median(largeRuns);
    std::printf("Start-up to the window shown, median of %d runs:\n", kRuns);
    Print("minimal Win32 window", floor, floor);
    Print("Kestrova, empty install", empty, floor);
    Print("Kestrova, 10,000 maps and 1,000 presets/file", large, floor);
    std::printf("large : empty start-up ratio %.2f (bound 1.5), peak memory ratio %.2f\n",
                large.milliseconds / empty.milliseconds, large.peakMegabytes / empty.peakMegabytes);

    kestrova::platform::win32::Win32TextOrder sorted;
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

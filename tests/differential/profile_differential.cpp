// Reads random INI files through the program's reader (the presets' one-read
// snapshot), through the in-memory profile's reader, and through Windows'
// own GetPrivateProfileStringA, and counts every read where they disagree.
//
//   kestrova_profile_differential [FILES [FIRST-SEED]]
//       spreads the files over one worker process per processor (the profile
//       functions take one lock per process) and fails on any difference;
//       without a first seed every run takes new files, from the clock;
//   kestrova_profile_differential --worker FIRST-SEED COUNT
//       checks the files of seeds FIRST-SEED .. FIRST-SEED + COUNT - 1.
//
// A difference prints the seed, the read and the file's bytes;
// "kestrova_profile_differential 1 SEED" checks that one file again.
#include <windows.h>
#undef ReplaceFile

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ini_document.h"
#include "presets/preset_file.h"
#include "presets/preset_snapshot.h"
#include "support/ini_generator.h"
#include "win32_file_system.h"
#include "win32_profile.h"

namespace {

using kestrova::testing_support::IniGenerator;
using kestrova::testing_support::ProfileRead;

// The reads come from the same generator as the file, right after it, so one seed stands for a
// file together with its reads.
constexpr int kReadsPerFile = 4;
// Each worker process prints at most this many differences; later ones are still counted.
constexpr int kMostReported = 20;

// Makes bytes printable on one line: CR LF becomes \x0D\x0A. A backslash is written as \x5C, so
// that a backslash in the output always begins an escape.
std::string Escaped(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, a byte such as E9 would be negative and %02X would print FFFFFFE9,
        // which does not fit the buffer as the four characters of an escape do.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            text += code;
        }
    }
    return text;
}

// What one worker process keeps between seeds: the scratch file at path, overwritten for each
// seed, and the totals that RunWorker prints and turns into the exit code.
struct Worker {
    std::string path;
    kestrova::win32::Win32FileSystem files;
    kestrova::win32::Win32Profile profile;
    long long reads = 0;
    int differences = 0;

    // Counts before it looks at the limit, so the total stays exact when nothing more is printed.
    // The expected text is Windows' answer, whichever reader is reported.
    void Report(std::uint64_t seed, const char* reader, const ProfileRead& read, const std::string& expected,
                const std::string& got, const std::string& bytes) {
        if (++differences <= kMostReported) {
            std::printf(
                "seed %llu: %s reads [%s] %s (default \"%s\", capacity %u) as \"%s\", Windows as \"%s\"\n"
                "  file: \"%s\"\n",
                static_cast<unsigned long long>(seed), reader, read.section.c_str(), read.key.c_str(),
                read.defaultText.c_str(), static_cast<unsigned>(read.capacity), Escaped(got).c_str(),
                Escaped(expected).c_str(), Escaped(bytes).c_str());
        }
    }

    // Writes the seed's file, then puts the same reads to each reader and holds the answers
    // against Windows'. One snapshot and one document, each built once, answer all the reads of
    // the file.
    void Check(std::uint64_t seed) {
        IniGenerator generator(seed);
        const kestrova::testing_support::GeneratedFile file = generator.File();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the readers below open it. Binary mode keeps the generated line ends as
        // they are.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << file.bytes;
        const kestrova::presets::PresetFile presetFile(profile, path);
        const kestrova::presets::PresetSnapshot snapshot(files, presetFile);
        const kestrova::platform::IniDocument document(file.bytes);
        for (int k = 0; k < kReadsPerFile; ++k) {
            const ProfileRead read = generator.Read();
            const std::string windows =
                profile.ReadString(path, read.section, read.key, read.defaultText, read.capacity);
            const std::string program = snapshot.ReadValue(read.section, read.key, read.defaultText, read.capacity);
            if (program != windows) {
                Report(seed, "the program", read, windows, program, file.bytes);
            }
            // The generator marks the files on which the in-memory reader is compared; the
            // program's reader is held to Windows on all of them.
            if (file.fakeReadsIt) {
                const std::string fake = document.Read(read.section, read.key, read.defaultText, read.capacity);
                if (fake != windows) {
                    Report(seed, "the in-memory profile", read, windows, fake, file.bytes);
                }
            }
            // Counts a read once, although it can give two differences, one for each reader.
            ++reads;
        }
    }
};

// The path Windows gives ends in a backslash, so callers append a file name directly.
std::string TempFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    return temp;
}

// Checks the seeds from first up to, but not including, first + count. The process id in the file
// name keeps workers that run side by side off each other's file, and the exit code carries the
// verdict to RunAll.
int RunWorker(std::uint64_t first, std::uint64_t count) {
    Worker worker;
    worker.path = TempFolder() + "kestrova-differential-" + std::to_string(GetCurrentProcessId()) + ".ini";
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        worker.Check(seed);
    }
    DeleteFileA(worker.path.c_str());
    std::printf("reads %lld differences %d\n", worker.reads, worker.differences);
    return worker.differences == 0 ? 0 : 1;
}

// One worker process, its output going to a file of its own.
struct Child {
    // Zeroed, so that a null hProcess marks a child that was never started; RunAll relies on this
    // to skip it.
    PROCESS_INFORMATION process{};
    std::string output;
};

// Starts this same program as a worker with its output sent to child.output. Gives false only when
// the output file or the process could not be made.
bool Start(Child& child, const std::string& exe, std::uint64_t first, std::uint64_t count) {
    // With fewer files than processors some shares are empty, which is no failure: one file on
    // four processors leaves three of them without work.
    if (count == 0) {
        return true;
    }
    child.output = TempFolder() + "kestrova-differential-" + std::to_string(GetCurrentProcessId()) + "-" +
                   std::to_string(first) + ".txt";
    // The handle must be inheritable, and CreateProcessA must be told to pass handles on, or the
    // worker could not write to it.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE out = CreateFileA(child.output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        return false;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    // The quotes keep a program path with blanks together as one argument. The string is not const
    // because CreateProcessA takes a writable buffer.
    std::string commandLine = "\"" + exe + "\" --worker " + std::to_string(first) + " " + std::to_string(count);
    const BOOL started = CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &child.process);
    // The worker has its own copy by now. Closing this one also keeps the workers started next
    // from inheriting it.
    CloseHandle(out);
    return started != FALSE;
}

int RunAll(std::uint64_t files, std::uint64_t firstSeed) {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::uint64_t workers = system.dwNumberOfProcessors < 1 ? 1 : system.dwNumberOfProcessors;
    const DWORD started = GetTickCount();
    std::vector<Child> children(static_cast<std::size_t>(workers));
    bool ok = true;
    for (std::uint64_t k = 0; k < workers; ++k) {
        // Multiplying before dividing makes the shares meet without gap or overlap. Ten files from
        // seed 100 on four workers start at 100, 102, 105 and 107, which gives shares of 2, 3, 2
        // and 3 files.
        const std::uint64_t first = firstSeed + files * k / workers;
        const std::uint64_t last = firstSeed + files * (k + 1) / workers;
        // Start stands before ok, so that the remaining workers are started even after one has
        // failed.
        ok = Start(children[static_cast<std::size_t>(k)], exe, first, last - first) && ok;
    }
    for (Child& child : children) {
        // Either an empty share or a failed start; the latter has already cleared ok.
        if (child.process.hProcess == nullptr) {
            continue;
        }
        // The output is read only after the worker has ended, so it is complete, and it is printed
        // in the order of the seeds whichever worker finishes first.
        WaitForSingleObject(child.process.hProcess, INFINITE);
        // Stays 1, a failure, if the exit code cannot be had.
        DWORD code = 1;
        GetExitCodeProcess(child.process.hProcess, &code);
        ok = ok && code == 0;
        CloseHandle(child.process.hProcess);
        CloseHandle(child.process.hThread);
        std::ifstream in(child.output, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Closed first, since Windows would not delete the file while this stream holds it open.
        in.close();
        std::fputs(text.str().c_str(), stdout);
        DeleteFileA(child.output.c_str());
    }
    std::printf("%llu files from seed %llu in %u worker processes, %.1f s: %s\n",
                static_cast<unsigned long long>(files), static_cast<unsigned long long>(firstSeed),
                static_cast<unsigned>(workers), (GetTickCount() - started) / 1000.0,
                ok ? "no differences" : "DIFFERENCES");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--worker") {
        return RunWorker(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10));
    }
    const std::uint64_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
    // Seconds times a million: runs begun in different seconds share no seed as long as each takes
    // at most a million files.
    const std::uint64_t firstSeed =
        argc > 2 ? std::strtoull(argv[2], nullptr, 10) : static_cast<std::uint64_t>(std::time(nullptr)) * 1000000;
    return RunAll(files, firstSeed);
}

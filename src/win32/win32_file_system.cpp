/*
 * File access built on attribute queries, directory searches and owned handles, with failures
 * reported as false, an empty optional or an empty string instead of exceptions. Reading goes
 * through one size-limited routine. Replacing a file writes a temporary one beside it, flushes and
 * closes it, and only then moves it over the target, so a failure before the move leaves the old
 * content in place. The two folder queries return paths without a trailing separator.
 */
#include "win32_file_system.h"

#include <windows.h>
// windows.h maps ReplaceFile to ReplaceFileA; here it is the interface's member.
#undef ReplaceFile

#include <algorithm>
#include <limits>
#include <utility>

#include "win32_handle.h"

namespace kestrova::win32 {

namespace {
// Read-only and archive files still count as ordinary.
constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
// Kept when a file's content is replaced.
constexpr DWORD kCarriedOver = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

using FileHandle = Handle<CloseHandle>;
using FindHandle = Handle<FindClose>;

// A temporary file that is deleted unless it was moved into place.
class TempFile {
public:
    explicit TempFile(std::string path) : path_(std::move(path)) {}
    // A copy would delete the same file a second time, perhaps after it had been moved into place.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (!path_.empty()) {
            DeleteFileA(path_.c_str());
        }
    }
    const std::string& path() const { return path_; }
    // An empty path tells the destructor that there is nothing to delete.
    void Release() { path_.clear(); }

private:
    std::string path_;
};

bool FolderExists(const std::string& folder) {
    const DWORD attributes = GetFileAttributesA(folder.empty() ? "." : folder.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder part of a path with its separator, which keeps "C:\" a root.
std::string FolderOf(const std::string& path) {
    // The colon counts as a cut, so "C:a.txt" gives "C:", "maps\a.txt" gives "maps\" and a bare
    // "a.txt" gives ".".
    const auto cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

bool WriteAll(HANDLE file, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        // WriteFile takes a 32-bit count, so content goes out in pieces of at most 1 MiB. A short
        // write resumes where it stopped; one of zero bytes counts as failure, as it would
        // otherwise loop forever.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, content.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

bool WriteFlushed(const std::string& path, const std::string& content) {
    // TRUNCATE_EXISTING needs the file to be there already, which GetTempFileNameA sees to. The
    // handle closes on return, before the caller moves the file.
    const FileHandle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && WriteAll(file.get(), content) && FlushFileBuffers(file.get());
}

std::string WithoutTrailingSeparator(std::string folder) {
    while (!folder.empty() && IsSeparator(folder.back())) {
        folder.pop_back();
    }
    return folder;
}
}  // namespace

// SetErrorMode replaces the whole mask, hence the OR with the current one.
void FailCriticalErrorsQuietly() { SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS); }

bool Win32FileSystem::IsOrdinaryFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotOrdinary) == 0;
}

bool Win32FileSystem::Exists(const std::string& path) {
    // The attributes come from the folder, so a file held open without
    // sharing still shows.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // Unlike IsOrdinaryFile, this accepts hidden and system files.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32FileSystem::IsFolder(const std::string& path) { return FolderExists(path); }

std::optional<std::vector<std::string>> Win32FileSystem::ListFiles(const std::string& folder,
                                                                   const std::string& pattern) {
    std::string search = folder;
    // "maps" becomes "maps\", but "C:" gets no separator, since "C:\" would name the root instead
    // of the drive's current folder. An empty folder searches the current one.
    if (!search.empty() && !IsSeparator(search.back()) && search.back() != ':') {
        search += '\\';
    }
    search += pattern;
    WIN32_FIND_DATAA found{};
    const FindHandle find(FindFirstFileA(search.c_str(), &found));
    if (!find) {
        // No match in a folder that exists is an empty list, not a failure.
        if (GetLastError() == ERROR_FILE_NOT_FOUND && FolderExists(folder)) {
            return std::vector<std::string>{};
        }
        return std::nullopt;
    }
    std::vector<std::string> names;
    do {
        if ((found.dwFileAttributes & kNotOrdinary) == 0) {
            names.emplace_back(found.cFileName);
        }
    } while (FindNextFileA(find.get(), &found));
    // The loop ends when FindNextFileA fails, and only this code means the list is complete. After
    // another error the names gathered so far are dropped, so a caller never takes a partial list
    // for a full one.
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        return std::nullopt;
    }
    return names;
}

std::optional<std::string> Win32FileSystem::ReadFile(const std::string& path) {
    // The largest size_t stands for no limit, yet still refuses a file whose size would not fit a
    // 32-bit size_t.
    return ReadSmallFile(path, std::numeric_limits<std::size_t>::max());
}

std::optional<std::string> Win32FileSystem::ReadSmallFile(const std::string& path, std::size_t limit) {
    // Sharing for writing lets the file be read while another program has it open for writing.
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || static_cast<unsigned long long>(size.QuadPart) > limit) {
        return std::nullopt;
    }
    std::string content;
    content.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[65536];
    DWORD read = 0;
    // A successful read of zero bytes marks the end; the size asked earlier only serves the first
    // check and the reservation.
    do {
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
            return std::nullopt;
        }
        content.append(buffer, read);
        if (content.size() > limit) {
            return std::nullopt;  // it grew while being read
        }
    } while (read > 0);
    return content;
}

bool Win32FileSystem::ReplaceFile(const std::string& path, const std::string& content) {
    // Windows refuses to move a file over a read-only one; Wine does not, so
    // the test is made here.
    const DWORD old = GetFileAttributesA(path.c_str());
    const bool exists = old != INVALID_FILE_ATTRIBUTES;
    if (exists && (old & FILE_ATTRIBUTE_READONLY) != 0) {
        return false;
    }
    char tempPath[MAX_PATH] = {};
    // The temporary file goes into the target's own folder because the move below may not copy
    // between volumes. The 0 makes Windows pick an unused name and create the empty file.
    if (GetTempFileNameA(FolderOf(path).c_str(), "kst", 0, tempPath) == 0) {
        return false;
    }
    TempFile temp(tempPath);
    if (!WriteFlushed(temp.path(), content)) {
        return false;
    }
    if (exists && (old & kCarriedOver) != 0) {
        // Set before the move, so the new file appears under its final name with these attributes.
        // A failure here does not stop the replacement.
        SetFileAttributesA(temp.path().c_str(), old & kCarriedOver);
    }
    if (!MoveFileExA(temp.path().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return false;
    }
    temp.Release();
    return true;
}

std::string Win32FileSystem::ProgramFolder() {
    std::string module(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, module.data(), static_cast<DWORD>(module.size()));
        if (length == 0) {
            return {};
        }
        // A result equal to the buffer size means the path was cut: 260 of 260 leads to a retry
        // with 520.
        if (length < module.size()) {
            module.resize(length);
            break;
        }
        module.resize(module.size() * 2);  // cut short: try a larger buffer
    }
    const auto cut = module.find_last_of("\\/");
    return cut == std::string::npos ? std::string{} : WithoutTrailingSeparator(module.substr(0, cut));
}

std::string Win32FileSystem::CurrentFolder() {
    // This call counts the terminating NUL and the second does not: "C:\maps" gives 8, then 7. If
    // the folder changed to a longer one in between, the second result is not below size and the
    // answer is empty.
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    std::string folder(size, '\0');
    const DWORD length = size == 0 ? 0 : GetCurrentDirectoryA(size, folder.data());
    folder.resize(length < size ? length : 0);
    return WithoutTrailingSeparator(std::move(folder));
}

}  // namespace kestrova::win32

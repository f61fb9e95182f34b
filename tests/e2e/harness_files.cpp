// The parts of the harness that stand in for faults of the program's own files.
#include <gtest/gtest.h>

#include <vector>

#include "e2e/harness.h"

namespace kestrova::e2e {

// Two locks in one: the read-only attribute refuses an open for writing, and the handle, which
// shares reading alone, refuses it too and also keeps the file from being deleted. Other readers
// still get in.
WriteLock::WriteLock(const std::string& path) : path_(path) {
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY);
    file_ = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    EXPECT_TRUE(Held()) << path_;
}

WriteLock::~WriteLock() {
    if (Held()) {
        CloseHandle(file_);
    }
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Sharing nothing makes another open of the file fail, for reading too, while the handle lives.
ReadLock::ReadLock(const std::string& path)
    : file_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(file_, INVALID_HANDLE_VALUE) << path;
}

ReadLock::~ReadLock() {
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
    }
}

// A missing key reads as "(absent)" and so differs from an empty value; a value longer than
// capacity - 1 is cut.
std::string ProfileValue(const std::string& file, const std::string& section, const std::string& key,
                         std::size_t capacity) {
    std::vector<char> value(capacity, '\0');
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "(absent)", value.data(),
                                                  static_cast<DWORD>(capacity), file.c_str());
    return std::string(value.data(), length);
}

}  // namespace kestrova::e2e

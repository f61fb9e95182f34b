// Memory in the program's process for the harness's messages that carry a
// pointer, which Windows does not carry across processes for common controls.
#pragma once

#include <windows.h>

#include <cstddef>

namespace kestrova::e2e {

// Memory in another process, released again at the end: a tree view fills
// a TVITEM, and a list view an LVITEM, only in its own process.
class RemoteMemory {
public:
    RemoteMemory(HANDLE process, std::size_t size)
        : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
    ~RemoteMemory() {
        if (address_ != nullptr) {
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        }
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;
    char* Address() const { return static_cast<char*>(address_); }

private:
    HANDLE process_;
    void* address_;
};

}  // namespace kestrova::e2e

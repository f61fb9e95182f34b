// Ownership of a Windows handle, released on every path.
#pragma once

#include <windows.h>

namespace kestrova::win32 {

// Owns a handle that `Close` releases. Neither nullptr nor
// INVALID_HANDLE_VALUE is a handle: the functions that fail give one of them.
template <BOOL(WINAPI* Close)(HANDLE)>
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (*this) {
            Close(handle_);
        }
    }
    explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace kestrova::win32

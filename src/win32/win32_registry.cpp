/*
 * Reads a registry value in separate steps and writes one in a single call. A reader opens the
 * key, asks for the value's size, fetches the data with that size and closes the key itself. The
 * write creates or opens its key and closes it on leaving the scope. A failed call returns false
 * and leaves the output parameters as they were.
 */
#include "win32_registry.h"

#include <windows.h>

namespace kestrova::win32 {

namespace {
HKEY RootHandle(platform::RegistryRoot) { return HKEY_CURRENT_USER; }

HKEY AsHandle(platform::Registry::Key key) { return reinterpret_cast<HKEY>(key); }

// Query value, set value, create subkey, enumerate subkeys, notify, create
// link; none of the standard rights.
constexpr REGSAM kWriteAccess = 0x3F;

// Closes a key when it goes out of scope.
class KeyHandle {
public:
    KeyHandle() = default;
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    ~KeyHandle() {
        if (key_ != nullptr) {
            RegCloseKey(key_);
        }
    }
    // For an empty holder only: a key already held would be overwritten and not closed.
    HKEY* Receive() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};
}  // namespace

bool Win32Registry::OpenForQuery(platform::RegistryRoot root, const std::string& keyPath, Key& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(RootHandle(root), keyPath.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) {
        return false;
    }
    key = reinterpret_cast<Key>(opened);
    return true;
}

bool Win32Registry::QuerySize(Key key, const std::string& valueName, std::uint32_t& size) {
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExA(AsHandle(key), valueName.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) {
        return false;
    }
    size = bytes;
    return true;
}

bool Win32Registry::QueryData(Key key, const std::string& valueName, std::uint32_t size, std::string& data) {
    std::string buffer(size, '\0');
    // Goes in as the room in the buffer and comes back as the bytes written. A value that has
    // outgrown `size` makes the call fail.
    DWORD bytes = size;
    if (RegQueryValueExA(AsHandle(key), valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                         &bytes) != ERROR_SUCCESS) {
        return false;
    }
    buffer.resize(bytes);
    data = std::move(buffer);
    return true;
}

bool Win32Registry::Close(Key key) { return RegCloseKey(AsHandle(key)) == ERROR_SUCCESS; }

bool Win32Registry::CreateAndSetText(platform::RegistryRoot root, const std::string& keyPath,
                                     const std::string& valueName, const std::string& text) {
    KeyHandle key;
    DWORD disposition = 0;
    // The class string of a new key, which has no bearing on the value's type; that is set below.
    char keyClass[] = "REG_SZ";
    if (RegCreateKeyExA(RootHandle(root), keyPath.c_str(), 0, keyClass, REG_OPTION_NON_VOLATILE, kWriteAccess, nullptr,
                        key.Receive(), &disposition) != ERROR_SUCCESS) {
        return false;
    }
    // The size of a REG_SZ value includes its closing NUL: "abc" is stored as 4 bytes.
    return RegSetValueExA(key.Get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace kestrova::win32

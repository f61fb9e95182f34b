// The registry, one call per step, so that the caller decides what each
// failure means.
#pragma once

#include <cstdint>
#include <string>

namespace kestrova::platform {

enum class RegistryRoot { CurrentUser };

class Registry {
public:
    using Key = std::uintptr_t;

    virtual ~Registry() = default;

    // Opens keyPath for reading values only.
    virtual bool OpenForQuery(RegistryRoot root, const std::string& keyPath, Key& key) = 0;
    // Asks for the size in bytes of a value's data, passing no data buffer.
    virtual bool QuerySize(Key key, const std::string& valueName, std::uint32_t& size) = 0;
    // Reads at most `size` bytes of a value's data; `data` receives what came.
    virtual bool QueryData(Key key, const std::string& valueName, std::uint32_t size, std::string& data) = 0;
    virtual bool Close(Key key) = 0;
    // Opens keyPath, creating it and its parents, and sets a REG_SZ value to
    // `text` followed by a terminating NUL.
    virtual bool CreateAndSetText(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                                  const std::string& text) = 0;
};

}  // namespace kestrova::platform

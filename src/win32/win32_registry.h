// The registry calls of advapi32, one per step.
#pragma once

#include "platform/registry.h"

namespace kestrova::win32 {

class Win32Registry : public platform::Registry {
public:
    // After success the caller owns `key` and must pass it to Close.
    bool OpenForQuery(platform::RegistryRoot root, const std::string& keyPath, Key& key) override;
    bool QuerySize(Key key, const std::string& valueName, std::uint32_t& size) override;
    // `size` comes from QuerySize. `data` is cut to the bytes read and keeps a closing NUL that
    // was stored with the text.
    bool QueryData(Key key, const std::string& valueName, std::uint32_t size, std::string& data) override;
    bool Close(Key key) override;
    bool CreateAndSetText(platform::RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                          const std::string& text) override;
};

}  // namespace kestrova::win32

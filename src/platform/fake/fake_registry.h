// An in-memory registry under one root, with key and value names matched
// without regard to case, and switches that make single calls fail.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/registry.h"

namespace kestrova::platform::fake {

class FakeRegistry : public Registry {
public:
    bool OpenForQuery(RegistryRoot root, const std::string& keyPath, Key& key) override;
    bool QuerySize(Key key, const std::string& valueName, std::uint32_t& size) override;
    bool QueryData(Key key, const std::string& valueName, std::uint32_t size, std::string& data) override;
    bool Close(Key key) override;
    bool CreateAndSetText(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                          const std::string& text) override;

    void AddKey(const std::string& keyPath);
    // Stores raw data: a REG_SZ text normally ends in its NUL.
    void SetRaw(const std::string& keyPath, const std::string& valueName, const std::string& data);
    std::optional<std::string> Raw(const std::string& keyPath, const std::string& valueName) const;
    bool HasKey(const std::string& keyPath) const;
    int OpenKeys() const { return static_cast<int>(open_.size()); }

    bool failQueryData = false;
    bool failClose = false;
    bool failSet = false;

private:
    using Values = std::map<std::string, std::string>;  // folded name -> data
    std::map<std::string, Values> keys_;                // folded path -> values
    std::map<Key, std::string> open_;                   // handle -> folded path
    Key nextHandle_ = 1;
};

}  // namespace kestrova::platform::fake

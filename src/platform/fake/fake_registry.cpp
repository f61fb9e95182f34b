/*
 * Keeps keys and values in nested maps under case-folded names, so each entry point folds its
 * names before it looks anything up. Queries go through a handle from OpenForQuery, which stands
 * for a folded path until Close, while the setters and Raw take the path directly and need no
 * handle.
 */
#include "platform/fake/fake_registry.h"

#include "platform/text.h"

namespace kestrova::platform::fake {

namespace {
std::string Fold(const std::string& name) {
    std::string folded;
    for (char c : name) {
        folded += FoldCase(c);
    }
    return folded;
}
}  // namespace

// The root is ignored, so the same path under two roots is one key. Each open gets a fresh number,
// even for a key already open, and a closed handle is not given out again.
bool FakeRegistry::OpenForQuery(RegistryRoot, const std::string& keyPath, Key& key) {
    if (keys_.count(Fold(keyPath)) == 0) {
        return false;
    }
    key = nextHandle_++;
    open_[key] = Fold(keyPath);
    return true;
}

bool FakeRegistry::QuerySize(Key key, const std::string& valueName, std::uint32_t& size) {
    const auto handle = open_.find(key);
    if (handle == open_.end()) {
        return false;
    }
    const Values& values = keys_[handle->second];
    const auto value = values.find(Fold(valueName));
    if (value == values.end()) {
        return false;
    }
    size = static_cast<std::uint32_t>(value->second.size());
    return true;
}

bool FakeRegistry::QueryData(Key key, const std::string& valueName, std::uint32_t size, std::string& data) {
    std::uint32_t actual = 0;
    // QuerySize has to succeed first: it proves that handle and value exist, so the [] lookups
    // below insert nothing.
    if (failQueryData || !QuerySize(key, valueName, actual) || actual > size) {
        return false;  // as Windows: a buffer too small gets nothing
    }
    data = keys_[open_[key]][Fold(valueName)];
    return true;
}

bool FakeRegistry::Close(Key key) {
    // The handle is gone even when failClose makes the call report failure.
    if (open_.erase(key) == 0) {
        return false;
    }
    return !failClose;
}

bool FakeRegistry::CreateAndSetText(RegistryRoot, const std::string& keyPath, const std::string& valueName,
                                    const std::string& text) {
    if (failSet) {
        return false;
    }
    // The NUL is stored and counted: "abc" has a size of 4.
    keys_[Fold(keyPath)][Fold(valueName)] = text + '\0';
    return true;
}

void FakeRegistry::AddKey(const std::string& keyPath) { keys_[Fold(keyPath)]; }

void FakeRegistry::SetRaw(const std::string& keyPath, const std::string& valueName, const std::string& data) {
    keys_[Fold(keyPath)][Fold(valueName)] = data;
}

std::optional<std::string> FakeRegistry::Raw(const std::string& keyPath, const std::string& valueName) const {
    const auto key = keys_.find(Fold(keyPath));
    if (key == keys_.end()) {
        return std::nullopt;
    }
    const auto value = key->second.find(Fold(valueName));
    if (value == key->second.end()) {
        return std::nullopt;
    }
    return value->second;
}

bool FakeRegistry::HasKey(const std::string& keyPath) const { return keys_.count(Fold(keyPath)) != 0; }

}  // namespace kestrova::platform::fake

// A clipboard in memory: each text copied is recorded.
#pragma once

#include <string>
#include <vector>

#include "platform/clipboard.h"

namespace kestrova::platform::fake {

class FakeClipboard : public Clipboard {
public:
    bool CopyText(const std::string& utf8) override {
        copied.push_back(utf8);
        return true;
    }
    // The texts copied, in order; the last is the clipboard's.
    std::vector<std::string> copied;
};

}  // namespace kestrova::platform::fake

/*
 * Records each start before the switch decides the result; no process is ever run.
 */
#include "platform/fake/fake_process.h"

namespace kestrova::platform::fake {

bool FakeProcessStarter::Start(const std::string& executable, const std::string& commandLine, int showCommand) {
    started_.push_back({executable, commandLine, showCommand});
    return !fail_;
}

}  // namespace kestrova::platform::fake

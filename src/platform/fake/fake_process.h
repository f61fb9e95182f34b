// A process starter for tests: records every start and succeeds unless told
// to fail.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace kestrova::platform::fake {

struct StartedProcess {
    std::string executable;
    std::string commandLine;
    int showCommand = 0;

    bool operator==(const StartedProcess&) const = default;
};

class FakeProcessStarter : public ProcessStarter {
public:
    // A failed start is recorded too.
    bool Start(const std::string& executable, const std::string& commandLine, int showCommand) override;

    void FailStarts(bool fail) { fail_ = fail; }
    const std::vector<StartedProcess>& Started() const { return started_; }

private:
    std::vector<StartedProcess> started_;
    bool fail_ = false;
};

}  // namespace kestrova::platform::fake

// The whole probe against a server that answers anything, late, early or from
// elsewhere, beside an echo that replies at any time or never: it ends within
// its budget with nothing left open, sends only the query (with a challenge
// the server gave), a bounded number of times, and says 'there' only after an
// info answer from the server itself or an echo reply within its time-out.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "launch/server_probe.h"
#include "query/server_query.h"
#include "platform/fake/fake_network.h"

using kestrova::fuzz::Require;
namespace launch = kestrova::launch;
namespace query = kestrova::query;
namespace fake = kestrova::platform::fake;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::uint32_t server = fake::NetworkOrder(10, 1, 2, 3);
    const std::uint16_t port = 27015;
    fake::FakeReachability network;
    network.SetClock(provider.ConsumeIntegral<std::uint32_t>());
    const bool echoReplies = provider.ConsumeBool();
    const std::uint32_t echoMs = provider.ConsumeIntegralInRange<std::uint32_t>(0, 4000);
    if (echoReplies) {
        network.ReplyFrom(server, echoMs);
    }
    bool presentFromServer = false;
    std::vector<query::ChallengeBytes> challenges;
    network.Serve(server, port, [&](const std::vector<std::uint8_t>&) {
        std::vector<fake::FakeAnswer> answers(provider.ConsumeIntegralInRange<std::size_t>(0, 3));
        for (auto& answer : answers) {
            answer.delayMs = provider.ConsumeIntegralInRange<std::uint32_t>(0, 4000);
            if (provider.ConsumeBool()) {
                answer.fromPort = provider.ConsumeIntegral<std::uint16_t>();
            }
            answer.bytes = provider.ConsumeBytes<std::uint8_t>(provider.ConsumeIntegralInRange<std::size_t>(0, 1500));
            const auto read = query::ReadInfoAnswer(answer.bytes);
            const bool fromServer = !answer.fromPort || *answer.fromPort == port;
            presentFromServer |= fromServer && read.kind == query::InfoAnswer::Kind::Present;
            if (read.kind == query::InfoAnswer::Kind::Challenge) {
                challenges.push_back(read.challenge);
            }
        }
        return answers;
    });

    const std::uint32_t start = network.Milliseconds();
    const bool there = launch::ServerProbe(network).Answers("10.1.2.3", "27015", start);
    const std::uint32_t elapsed = network.Milliseconds() - start;

    Require(elapsed <= launch::ServerProbe::kBudgetMs, "the probe ends within its budget");
    Require(network.OpenSockets() == 0 && network.RunningEchoes() == 0, "the probe leaves nothing open");
    const bool echoReplied = echoReplies && echoMs <= launch::ServerProbe::kEchoTimeoutMs;
    Require(!there || presentFromServer || echoReplied,
            "'there' needs an info answer from the server or an echo reply");
    Require(there || !echoReplied || echoMs >= elapsed, "an echo reply within the probe makes it 'there'");
    Require(network.Sent().size() <= launch::ServerProbe::kSends + launch::ServerProbe::kChallenges,
            "the query is sent a bounded number of times");
    for (const auto& sent : network.Sent()) {
        bool known = sent.bytes == query::InfoRequest();
        for (const auto& challenge : challenges) {
            known |= sent.bytes == query::InfoRequest(challenge);
        }
        Require(sent.address == server && sent.port == port && known,
                "only the query goes out, to the server, with a challenge it gave");
    }
    return 0;
}

// The wait for a free player slot on a server that "Join and Play" found
// full: the window "Server Full" while the server is asked again every two
// seconds, until a slot is free, the player joins anyway ("Join Now") or
// gives up (Cancel).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launch/server_full_view.h"
#include "platform/local_clock.h"
#include "platform/network.h"
#include "query/server_query.h"

namespace kestrova::launch {

// A player limit above 0 and at least as many players (the game counts its
// bots among them).
bool IsFull(const query::ServerInfo& info);

// "NAME is full: 16 of 16 players.", the name as the servers' dialog shows it.
std::string FullText(const query::ServerInfo& info);
inline constexpr const char* kWaitExplanation =
    "Kestrova asks it again every 2 seconds and starts the game as soon as a player slot is free.";
std::string LastAnswerText(const std::string& time);
std::string NoAnswerText(const std::string& time);

enum class WaitEnd { SlotFree, JoinNow, Cancelled };

class FullServerWait : public ServerFullEvents {
public:
    // From the full answer to the first request, and from one to the next.
    static constexpr std::uint32_t kPeriodMs = 2000;
    // The status says "No answer since" from the first round after this long without an answer.
    static constexpr std::uint32_t kSilenceMs = 10000;
    // Datagrams read for one socket message; the socket tells again of those left.
    static constexpr int kReadsPerMessage = 16;

    FullServerWait(ServerFullView& view, platform::LanNetwork& network, platform::LocalClock& clock);

    // Shows "Server Full" for the server at `address` (network byte order)
    // and `port`, whose answer `info` has just said it is full, and asks it
    // until the window closes; says why it closed.
    WaitEnd Wait(std::uint32_t address, std::uint16_t port, const query::ServerInfo& info);

    void ServerFull_Load() override;
    void ServerFull_Unload() override { End(WaitEnd::Cancelled); }
    void JoinNowButton_Click() override { End(WaitEnd::JoinNow); }
    void CancelButton_Click() override { End(WaitEnd::Cancelled); }
    void WaitTimer_Timer() override;
    void WaitSocket_DataArrival() override;

private:
    void StartRound(std::uint32_t now);
    void Send(const std::vector<std::uint8_t>& request);
    // An answer from the server: a challenge, or its info.
    void Read(const std::vector<std::uint8_t>& bytes);
    // The latest counts of a full server, or the end of the wait.
    void ShowInfo(const query::ServerInfo& info);
    void End(WaitEnd end);

    ServerFullView& view_;
    platform::LanNetwork& network_;
    platform::LocalClock& clock_;
    std::unique_ptr<platform::DatagramSocket> socket_;
    std::uint32_t address_ = 0;
    std::uint16_t port_ = 0;
    std::uint32_t nextRound_ = 0;  // on the network's clock
    std::uint32_t lastAnswerAt_ = 0;
    std::string lastAnswerTime_;
    bool asking_ = false;                    // a round has started
    bool challengeAnswered_ = false;         // in this round
    std::optional<query::ServerInfo> info_;  // the latest answer's
    WaitEnd end_ = WaitEnd::Cancelled;
};

}  // namespace kestrova::launch

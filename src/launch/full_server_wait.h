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
#include "servers/arrival_switch.h"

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
    // The longest one socket message or poll reads, so that the window goes
    // on answering input and painting under a flood of datagrams.
    static constexpr std::uint32_t kSliceMs = 5;
    // How often the timer reads while a flood has turned the socket's messages off.
    static constexpr std::uint32_t kPollMs = 10;

    FullServerWait(ServerFullView& view, platform::LanNetwork& network, platform::LocalClock& clock);

    // Shows "Server Full" for the server at `address` (network byte order)
    // and `port`, whose answer `info` has just said it is full, and asks it
    // until the window closes; says why it closed.
    WaitEnd Wait(std::uint32_t address, std::uint16_t port, const query::ServerInfo& info);

    void ServerFull_Load() override;
    void ServerFull_Unload() override { End(WaitEnd::Cancelled); }
    void JoinNowButton_Click() override { End(WaitEnd::JoinNow); }
    void CancelButton_Click() override { End(WaitEnd::Cancelled); }
    // The round when it is due, and a slice of reads while the socket's
    // messages are off; the timer runs on until the next of the two.
    void WaitTimer_Timer() override;
    // A slice of reads; one that does not find the socket empty turns its
    // messages off (see servers::ArrivalSwitch), and the timer reads on.
    // A message posted before they went off reads nothing.
    void WaitSocket_DataArrival() override;

private:
    // Reads what has arrived for at most kSliceMs, and turns the socket's
    // messages off or on by whether it found the socket empty.
    void ReadSlice();
    // The timer until the next round, or the next poll while the messages are off.
    void KeepTimer(std::uint32_t now);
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
    servers::ArrivalSwitch arrivals_;  // the socket's messages
    bool open_ = false;                // the window, from its Load to the wait's end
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

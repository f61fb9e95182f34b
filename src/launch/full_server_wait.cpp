/*
 * Keeps a modal window open while a game server is full and asks the server again every period,
 * until it reports a free slot or the window closes. Wait sets up the state that ServerFull_Load
 * and the events then use. The timer sends the rounds; answers are read on arrival messages or,
 * while those are off, on the timer, and both ways lead through ReadSlice and Read to ShowInfo.
 */
#include "launch/full_server_wait.h"

#include <algorithm>

#include "query/shown_text.h"

namespace kestrova::launch {

namespace {
// Whether `moment` has come by `now`, on a clock that wraps around.
bool Reached(std::uint32_t now, std::uint32_t moment) { return static_cast<std::int32_t>(now - moment) >= 0; }
}  // namespace

// A limit of zero never counts as full, so such an answer ends the wait.
bool IsFull(const query::ServerInfo& info) { return info.maxPlayers > 0 && info.players >= info.maxPlayers; }

std::string FullText(const query::ServerInfo& info) {
    return query::ShownText(info.name) + " is full: " + std::to_string(info.players) + " of " +
           std::to_string(info.maxPlayers) + " players.";
}

std::string LastAnswerText(const std::string& time) { return "Last answer at " + time + "."; }

std::string NoAnswerText(const std::string& time) { return "No answer since " + time + "."; }

FullServerWait::FullServerWait(ServerFullView& view, platform::LanNetwork& network, platform::LocalClock& clock)
    : view_(view), network_(network), clock_(clock) {}

WaitEnd FullServerWait::Wait(std::uint32_t address, std::uint16_t port, const query::ServerInfo& info) {
    address_ = address;
    port_ = port;
    lastAnswerAt_ = network_.Milliseconds();
    lastAnswerTime_ = clock_.TimeOfDayText(clock_.Now());
    // The info handed in counts as an answer received now, so the first request goes out a whole
    // period later.
    nextRound_ = lastAnswerAt_ + kPeriodMs;
    asking_ = false;
    info_ = info;
    // Stands unless End replaces it while the window is open.
    end_ = WaitEnd::Cancelled;
    view_.ShowModal();
    open_ = false;
    // Repeats the cleanup of End for a window closed in another way. The watch goes first, so that
    // it does not outlast the socket.
    arrivals_.Watch({});
    socket_.reset();
    return end_;
}

void FullServerWait::ServerFull_Load() {
    // The socket belongs to the window, which is told of its datagrams.
    socket_ = network_.OpenSocket();
    arrivals_.Watch({socket_.get()});
    open_ = true;
    view_.SetFullText(FullText(*info_));
    view_.SetExplanation(kWaitExplanation);
    view_.SetStatus(LastAnswerText(lastAnswerTime_));
    view_.StartTimer(kPeriodMs);
}

void FullServerWait::WaitTimer_Timer() {
    const std::uint32_t now = network_.Milliseconds();
    if (Reached(now, nextRound_)) {
        StartRound(now);
        // Rounds keep to the clock: one that came late does not push the next.
        while (Reached(now, nextRound_)) {
            // With nextRound_ at 10000 and a period of 5000, a tick at 21000 sends one request and
            // moves on to 25000.
            nextRound_ += kPeriodMs;
        }
    }
    if (!arrivals_.On()) {
        ReadSlice();
        // KeepTimer would start the timer again that End has just stopped.
        if (!open_) {
            return;  // a free slot
        }
    }
    KeepTimer(network_.Milliseconds());
}

void FullServerWait::KeepTimer(std::uint32_t now) {
    // Without the check a moment already past would wrap: 100 - 103 is over four billion
    // milliseconds.
    const std::uint32_t untilRound = Reached(now, nextRound_) ? 0 : nextRound_ - now;
    view_.StartTimer(arrivals_.On() ? untilRound : std::min(untilRound, kPollMs));
}

void FullServerWait::StartRound(std::uint32_t now) {
    asking_ = true;
    challengeAnswered_ = false;
    // Unsigned subtraction gives the right distance even when the clock has wrapped in between.
    if (now - lastAnswerAt_ >= kSilenceMs) {
        view_.SetStatus(NoAnswerText(lastAnswerTime_));
    }
    Send(query::InfoRequest());
}

void FullServerWait::Send(const std::vector<std::uint8_t>& request) {
    if (socket_) {
        (void)socket_->SendTo(address_, port_, request);  // a lost request is asked again next round
    }
}

void FullServerWait::WaitSocket_DataArrival() {
    if (!arrivals_.On()) {
        return;  // posted before a flood turned the messages off: the timer reads
    }
    ReadSlice();
    // The timer may still be set for the next round; with the messages off it has to come sooner,
    // to poll.
    if (open_ && !arrivals_.On()) {
        KeepTimer(network_.Milliseconds());
    }
}

void FullServerWait::ReadSlice() {
    const std::uint32_t sliceStart = network_.Milliseconds();
    while (socket_) {
        // Checked before each read, so that neither a flood nor a run of failure reports holds up
        // the window for long.
        if (network_.Milliseconds() - sliceStart >= kSliceMs) {
            arrivals_.SliceEnded(false);
            return;
        }
        const platform::Received received = socket_->Receive(0);
        if (!received) {
            if (received.failure == platform::ReceiveFailure::None) {
                arrivals_.SliceEnded(true);
                return;
            }
            continue;  // a report of an earlier datagram: those that arrived wait behind it
        }
        if (received->address == address_ && received->port == port_) {
            Read(received->bytes);  // a free slot ends the wait, and the socket with it
        }
    }
}

void FullServerWait::Read(const std::vector<std::uint8_t>& bytes) {
    const query::InfoAnswer answer = query::ReadInfoAnswer(bytes);
    if (answer.kind == query::InfoAnswer::Kind::Challenge) {
        // One challenge is answered per round, so a server that keeps sending them gets no endless
        // exchange. A challenge does not count as an answer for the silence check.
        if (asking_ && !challengeAnswered_) {
            challengeAnswered_ = true;
            Send(query::InfoRequest(answer.challenge));
        }
        return;
    }
    if (const auto info = query::ReadServerInfo(bytes)) {
        ShowInfo(*info);
    }
}

void FullServerWait::ShowInfo(const query::ServerInfo& info) {
    if (!IsFull(info)) {
        End(WaitEnd::SlotFree);
        return;
    }
    info_ = info;
    lastAnswerAt_ = network_.Milliseconds();
    lastAnswerTime_ = clock_.TimeOfDayText(clock_.Now());
    view_.SetFullText(FullText(info));
    view_.SetStatus(LastAnswerText(lastAnswerTime_));
}

// Runs inside ReadSlice, whose loop stops because socket_ is null, while open_ tells the event
// handlers to leave the timer alone. The result is set before Close, since Wait returns it once
// ShowModal is done.
void FullServerWait::End(WaitEnd end) {
    end_ = end;
    open_ = false;
    view_.StopTimer();
    arrivals_.Watch({});
    socket_.reset();
    view_.Close();
}

}  // namespace kestrova::launch

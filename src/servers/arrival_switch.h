// The messages by which sockets tell their window of datagrams, under a
// flood. Each read that leaves datagrams waiting posts a new message, and
// posted messages come before every key, click and repaint of the window: a
// slice of reads that does not find the sockets empty turns their messages
// off, and the timer's polls read on until one finds them empty and turns
// them on again. The messages posted before they went off still wait in the
// queue, one for each read of that slice: their polls are passed over.
#pragma once

#include <utility>
#include <vector>

#include "platform/network.h"

namespace kestrova::servers {

class ArrivalSwitch {
public:
    // `sockets` have opened, which tells of arrivals; a null one is left out.
    void Watch(std::vector<platform::DatagramSocket*> sockets) {
        std::erase(sockets, nullptr);
        sockets_ = std::move(sockets);
        on_ = true;
    }
    // A slice of reads has ended; `emptied` when its last read found nothing waiting.
    void SliceEnded(bool emptied) {
        if (emptied != on_) {
            on_ = emptied;
            for (platform::DatagramSocket* socket : sockets_) {
                socket->NotifyArrivals(on_);
            }
        }
    }
    // Whether a socket's message is worth a poll: the timer reads while they are off.
    bool On() const { return on_; }

private:
    std::vector<platform::DatagramSocket*> sockets_;
    bool on_ = true;
};

}  // namespace kestrova::servers

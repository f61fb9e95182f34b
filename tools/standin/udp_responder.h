// A UDP server on 127.0.0.1 (or on another address, or on every address) for the
// tests and the stand-in game server: a thread of its own answers each
// datagram by a script, from the server's port or, when the script says so,
// from a second socket with another port; a reply that waits holds up the
// requests after it. It builds with Windows Sockets and
// with the sockets of POSIX systems alike.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server_script.h"

namespace kestrova::standin {

class UdpResponder {
public:
    // `port` 0 takes any free port; it listens on `address`, and on every
    // address, broadcast addresses included, for "0.0.0.0".
    UdpResponder(std::uint16_t port, Script script, const std::string& address = "127.0.0.1");
    ~UdpResponder();
    UdpResponder(const UdpResponder&) = delete;
    UdpResponder& operator=(const UdpResponder&) = delete;

    bool Listening() const { return port_ != 0; }
    std::uint16_t Port() const { return port_; }
    std::uint16_t OtherPort() const { return otherPort_; }
    // Every datagram received so far, in order.
    std::vector<Bytes> Requests() const;

private:
    void Serve();

    Script script_;
    bool started_ = false;
    std::uintptr_t socket_ = ~std::uintptr_t{0};  // SOCKET, INVALID_SOCKET until opened
    std::uintptr_t otherSocket_ = ~std::uintptr_t{0};
    std::uint16_t port_ = 0;
    std::uint16_t otherPort_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex requestsMutex_;
    std::vector<Bytes> requests_;
    std::thread thread_;
};

}  // namespace kestrova::standin

#include "udp_responder.h"

#ifdef _WIN32
#include <windows.h>
#include <winsock.h>
#else
// Built for the machine itself too, to serve in network namespaces without Wine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;
inline int closesocket(SOCKET s) { return close(s); }
#endif

#include <chrono>
#include <cstddef>
#include <thread>
#include <utility>

namespace kestrova::standin {

namespace {
#ifdef _WIN32
using AddressSize = int;
#else
using AddressSize = socklen_t;
#endif

SOCKET Native(std::uintptr_t handle) { return static_cast<SOCKET>(handle); }

// Binds a UDP socket to `on`:port and gives the port it got; 0 on failure.
std::uint16_t Bind(SOCKET socket, std::uint16_t port, const std::string& on) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr(on.c_str());
    address.sin_port = htons(port);
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return 0;
    }
    // Asking the socket for its port matters when `port` is 0: the system has then picked a free
    // one, which only getsockname can tell.
    AddressSize size = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

}  // namespace

UdpResponder::UdpResponder(std::uint16_t port, Script script, const std::string& address) : script_(std::move(script)) {
#ifdef _WIN32
    WSADATA data{};
    started_ = WSAStartup(MAKEWORD(1, 1), &data) == 0;
#endif
    socket_ = static_cast<std::uintptr_t>(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    otherSocket_ = static_cast<std::uintptr_t>(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (Native(socket_) == INVALID_SOCKET || Native(otherSocket_) == INVALID_SOCKET) {
        return;
    }
    otherPort_ = Bind(Native(otherSocket_), 0, address);
    const std::uint16_t bound = Bind(Native(socket_), port, address);
    if (otherPort_ == 0 || bound == 0) {
        return;
    }
    // The thread starts last, once both sockets are bound, because Serve reads them without a
    // lock.
    port_ = bound;
    thread_ = std::thread([this] { Serve(); });
}

UdpResponder::~UdpResponder() {
    // Serve must have ended before the sockets are closed, since it may still be waiting on one or
    // sending from either.
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    for (const SOCKET s : {Native(socket_), Native(otherSocket_)}) {
        if (s != INVALID_SOCKET) {
            closesocket(s);
        }
    }
#ifdef _WIN32
    if (started_) {
        WSACleanup();
    }
#endif
}

std::vector<Bytes> UdpResponder::Requests() const {
    const std::lock_guard lock(requestsMutex_);
    return requests_;
}

void UdpResponder::Serve() {
    const SOCKET own = Native(socket_);
    Bytes buffer(65536);
    while (!stopping_) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(own, &readable);
        timeval wait{0, 20 * 1000};  // how soon a stop is noticed
        if (select(static_cast<int>(own) + 1, &readable, nullptr, nullptr, &wait) != 1) {
            continue;
        }
        sockaddr_in from{};
        AddressSize fromSize = sizeof from;
        const auto received = recvfrom(own, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (received == SOCKET_ERROR) {
            continue;
        }
        const Bytes request(buffer.begin(), buffer.begin() + received);
        {
            const std::lock_guard lock(requestsMutex_);
            requests_.push_back(request);
        }
        for (const Reply& reply : script_(request)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.repeatMs);
            do {
                sendto(Native(reply.fromOtherPort ? otherSocket_ : socket_),
                       reinterpret_cast<const char*>(reply.bytes.data()), static_cast<int>(reply.bytes.size()), 0,
                       reinterpret_cast<const sockaddr*>(&from), fromSize);
            } while (!stopping_ && std::chrono::steady_clock::now() < until);
        }
    }
}

}  // namespace kestrova::standin

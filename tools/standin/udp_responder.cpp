#include "udp_responder.h"

#include <windows.h>
#include <winsock.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kestrova::standin {

namespace {
// Binds a UDP socket to 127.0.0.1:port and gives the port it got; 0 on failure.
std::uint16_t BindLoopback(SOCKET socket, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    address.sin_port = htons(port);
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return 0;
    }
    int size = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

// The bytes of a string literal, without its terminating NUL.
template <std::size_t N>
Bytes Of(const char (&text)[N]) {
    return Bytes(text, text + N - 1);
}

const Bytes kQuery = Of("\xFF\xFF\xFF\xFFTSource Engine Query\0");
const Bytes kChallenge = Of("\x4B\x00\xFF\x13");  // a zero byte and an FF on purpose
const Bytes kChallengeAnswer = Of("\xFF\xFF\xFF\xFF\x41\x4B\x00\xFF\x13");
// Protocol 48, name, map, folder, game, app id 10, 3 of 16 players, no bots,
// dedicated, Windows, no password, no anti-cheat, version.
const Bytes kInfo =
    Of("\xFF\xFF\xFF\xFF\x49\x30Stand-in Server\0de_dust\0cstrike\0Counter-Strike\0"
       "\x0A\x00\x03\x10\x00\x64\x77\x00\x00"
       "1.1.2.7\0");
// Address, name, map, folder, game, 3 of 16 players, protocol 47, dedicated,
// Windows, no password, no mod information.
const Bytes kOldInfo =
    Of("\xFF\xFF\xFF\xFF\x6D"
       "127.0.0.1:27015\0Stand-in Server\0de_dust\0cstrike\0Counter-Strike\0"
       "\x03\x10\x2F\x64\x77\x00\x00");

Bytes Concat(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
}  // namespace

UdpResponder::UdpResponder(std::uint16_t port, Script script) : script_(std::move(script)) {
    WSADATA data{};
    started_ = WSAStartup(MAKEWORD(1, 1), &data) == 0;
    socket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    otherSocket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (socket_ == INVALID_SOCKET || otherSocket_ == INVALID_SOCKET) {
        return;
    }
    otherPort_ = BindLoopback(otherSocket_, 0);
    const std::uint16_t bound = BindLoopback(socket_, port);
    if (otherPort_ == 0 || bound == 0) {
        return;
    }
    port_ = bound;
    thread_ = std::thread([this] { Serve(); });
}

UdpResponder::~UdpResponder() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    for (const SOCKET s : {socket_, otherSocket_}) {
        if (s != INVALID_SOCKET) {
            closesocket(s);
        }
    }
    if (started_) {
        WSACleanup();
    }
}

std::vector<Bytes> UdpResponder::Requests() const {
    const std::lock_guard lock(requestsMutex_);
    return requests_;
}

void UdpResponder::Serve() {
    Bytes buffer(65536);
    while (!stopping_) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket_, &readable);
        timeval wait{0, 20 * 1000};  // how soon a stop is noticed
        if (select(0, &readable, nullptr, nullptr, &wait) != 1) {
            continue;
        }
        sockaddr_in from{};
        int fromSize = sizeof from;
        const int received = recvfrom(socket_, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()),
                                      0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (received == SOCKET_ERROR) {
            continue;
        }
        const Bytes request(buffer.begin(), buffer.begin() + received);
        {
            const std::lock_guard lock(requestsMutex_);
            requests_.push_back(request);
        }
        for (const Reply& reply : script_(request)) {
            sendto(reply.fromOtherPort ? otherSocket_ : socket_, reinterpret_cast<const char*>(reply.bytes.data()),
                   static_cast<int>(reply.bytes.size()), 0, reinterpret_cast<const sockaddr*>(&from), fromSize);
        }
    }
}

Script GameServer(GameAnswer answer) {
    return [answer](const Bytes& request) -> std::vector<Reply> {
        switch (answer) {
        case GameAnswer::Info:
            return request == kQuery ? std::vector<Reply>{{kInfo}} : std::vector<Reply>{};
        case GameAnswer::Old:
            return request == kQuery ? std::vector<Reply>{{kOldInfo}} : std::vector<Reply>{};
        case GameAnswer::Challenge:
            if (request == Concat(kQuery, kChallenge)) {
                return {{kInfo}};
            }
            // The query without the challenge, or with a wrong one, is answered with the challenge.
            if (request.size() >= kQuery.size() && std::equal(kQuery.begin(), kQuery.end(), request.begin())) {
                return {{kChallengeAnswer}};
            }
            return {};
        }
        return {};
    };
}

}  // namespace kestrova::standin

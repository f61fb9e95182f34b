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

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace kestrova::standin {

namespace {
#ifdef _WIN32
using AddressSize = int;
#else
using AddressSize = socklen_t;
#endif

SOCKET Native(std::uintptr_t handle) { return static_cast<SOCKET>(handle); }

// Binds a UDP socket to 127.0.0.1:port, or to every address, and gives the
// port it got; 0 on failure.
std::uint16_t Bind(SOCKET socket, std::uint16_t port, bool anyAddress) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = anyAddress ? htonl(INADDR_ANY) : inet_addr("127.0.0.1");
    address.sin_port = htons(port);
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return 0;
    }
    AddressSize size = sizeof address;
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

Bytes Concat(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Bytes Text(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Protocol 48, name, map, folder, game, app id 10, players, limit, no bots,
// dedicated, Windows, visibility, no anti-cheat, version.
Bytes InfoAnswer(const ServerDetails& server) {
    Bytes bytes = Concat(Of("\xFF\xFF\xFF\xFF\x49\x30"), Text(server.name));
    bytes = Concat(Concat(Concat(bytes, Text(server.map)), Of("cstrike\0Counter-Strike\0")), Of("\x0A\x00"));
    bytes.insert(bytes.end(), {server.players, server.limit, 0x00, 0x64, 0x77, server.password, 0x00});
    return Concat(bytes, Of("1.1.2.7\0"));
}

// Address (not the one it is reached at), name, map, folder, game, players,
// limit, protocol 47, dedicated, Windows, visibility, no mod information.
Bytes OldInfoAnswer(const ServerDetails& server) {
    Bytes bytes = Concat(Of("\xFF\xFF\xFF\xFF\x6D"
                            "127.0.0.1:27015\0"),
                         Text(server.name));
    bytes = Concat(Concat(bytes, Text(server.map)), Of("cstrike\0Counter-Strike\0"));
    bytes.insert(bytes.end(), {server.players, server.limit, 0x2F, 0x64, 0x77, server.password, 0x00});
    return bytes;
}
}  // namespace

UdpResponder::UdpResponder(std::uint16_t port, Script script, bool anyAddress) : script_(std::move(script)) {
#ifdef _WIN32
    WSADATA data{};
    started_ = WSAStartup(MAKEWORD(1, 1), &data) == 0;
#endif
    socket_ = static_cast<std::uintptr_t>(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    otherSocket_ = static_cast<std::uintptr_t>(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (Native(socket_) == INVALID_SOCKET || Native(otherSocket_) == INVALID_SOCKET) {
        return;
    }
    otherPort_ = Bind(Native(otherSocket_), 0, anyAddress);
    const std::uint16_t bound = Bind(Native(socket_), port, anyAddress);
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
            sendto(Native(reply.fromOtherPort ? otherSocket_ : socket_),
                   reinterpret_cast<const char*>(reply.bytes.data()), static_cast<int>(reply.bytes.size()), 0,
                   reinterpret_cast<const sockaddr*>(&from), fromSize);
        }
    }
}

Script GameServer(GameAnswer answer, const ServerDetails& details) {
    const Bytes info = answer == GameAnswer::Old ? OldInfoAnswer(details) : InfoAnswer(details);
    return [answer, info](const Bytes& request) -> std::vector<Reply> {
        switch (answer) {
        case GameAnswer::Info:
        case GameAnswer::Old:
            return request == kQuery ? std::vector<Reply>{{info}} : std::vector<Reply>{};
        case GameAnswer::Challenge:
            if (request == Concat(kQuery, kChallenge)) {
                return {{info}};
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

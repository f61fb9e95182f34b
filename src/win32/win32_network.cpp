#include "win32_network.h"

// windows.h first; with WIN32_LEAN_AND_MEAN it brings no Winsock header, so
// winsock.h (1.1, wsock32) is the only one.
#include <windows.h>
#include <winsock.h>
#include <winternl.h>
#include <ipexport.h>
// IcmpSendEcho2 takes a PIO_APC_ROUTINE (winternl.h) only with this defined;
// the Windows SDK's winternl.h defines it, MinGW-w64's does not.
#ifndef PIO_APC_ROUTINE_DEFINED
#define PIO_APC_ROUTINE_DEFINED
#endif
#include <icmpapi.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "win32_clock.h"
#include "win32_handle.h"

namespace kestrova::win32 {

namespace {
constexpr std::size_t kEchoDataSize = 32;

using IcmpHandle = Handle<IcmpCloseHandle>;
using KernelHandle = Handle<CloseHandle>;

// One echo request (IcmpSendEcho2 with a completion routine), sent and waited
// for by the thread that runs Send. That thread ends when the request does or,
// once Stop is called, after kSettleMs more: ending it cancels a request still
// under way (Windows and Wine cancel the requests of a thread that exits), and
// after it has ended nothing writes to the request's buffers (the routine, and
// under Wine the copy of the reply, run on that thread).
//
// Two faults of Wine 8 shape this. A request left to run keeps the next echo
// from being answered, so a stopped one is cancelled. A cancel that meets the
// request's end deadlocks the network driver for good (each takes the other's
// lock first), after which every adapter list and echo hangs; so the cancel
// waits kSettleMs, in which a host that answers ping has answered, and a
// request that would end by its time-out soon after is left to end by itself.
//
// Not an event: Wine 8's IcmpSendEcho2 frees the I/O status block of a request
// with an event but no routine while the request is pending, and writes the
// status there when the request ends, into memory the heap has handed out
// again. The routine's path keeps that block until the routine has run.
class EchoRequest {
public:
    static constexpr DWORD kSettleMs = 50;

    EchoRequest(std::uint32_t address, std::uint32_t timeoutMs)
        : address_(static_cast<IPAddr>(address)), timeoutMs_(timeoutMs) {}
    EchoRequest(const EchoRequest&) = delete;
    EchoRequest& operator=(const EchoRequest&) = delete;

    bool Ready() const { return icmp_ && stopEvent_; }
    bool Replied() const { return replied_; }

    void Send() {
        const DWORD sentAt = GetTickCount();
        DWORD replies = IcmpSendEcho2(icmp_.get(), nullptr, &OnEnded, this, address_, request_.data(),
                                      static_cast<WORD>(request_.size()), nullptr, reply_.data(),
                                      static_cast<DWORD>(reply_.size()), timeoutMs_);
        if (replies == 0 && GetLastError() == ERROR_IO_PENDING) {
            // The routine runs in alertable waits, which it ends with WAIT_IO_COMPLETION.
            while (!ended_ && WaitForSingleObjectEx(stopEvent_.get(), INFINITE, TRUE) == WAIT_IO_COMPLETION) {
            }
            if (!ended_) {
                Settle(GetTickCount() - sentAt + 2 * kSettleMs >= timeoutMs_);
            }
            if (!ended_) {
                return;
            }
            replies = IcmpParseReplies(reply_.data(), static_cast<DWORD>(reply_.size()));
        }
        if (replies != 0) {
            ICMP_ECHO_REPLY first{};
            std::memcpy(&first, reply_.data(), sizeof first);
            replied_ = first.Status == IP_SUCCESS;
        }
    }

    void Stop() { SetEvent(stopEvent_.get()); }

private:
    static void NTAPI OnEnded(void* request, IO_STATUS_BLOCK*, ULONG) {
        static_cast<EchoRequest*>(request)->ended_ = true;
    }

    // After Stop: waits kSettleMs for the request to end, or until it ends
    // when `untilEnd` (its time-out is near).
    void Settle(bool untilEnd) {
        const DWORD start = GetTickCount();
        while (!ended_) {
            const DWORD passed = GetTickCount() - start;
            if (!untilEnd && passed >= kSettleMs) {
                return;
            }
            SleepEx(untilEnd ? INFINITE : kSettleMs - passed, TRUE);
        }
    }

    IcmpHandle icmp_{IcmpCreateFile()};
    KernelHandle stopEvent_{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    IPAddr address_;
    DWORD timeoutMs_;
    std::array<char, kEchoDataSize> request_{};
    // A reply with the request's data, an ICMP error's 8 bytes more, and the
    // I/O status block (at most 16 bytes) of an asynchronous request.
    std::vector<unsigned char> reply_ = std::vector<unsigned char>(sizeof(ICMP_ECHO_REPLY) + kEchoDataSize + 8 + 16);
    bool ended_ = false;  // set and read on the sending thread alone
    // Written by the thread before it ends, read after waiting for its end.
    std::atomic<bool> replied_{false};
};

// An echo sent by a thread of its own, which shares the request. Letting the
// echo go stops that thread and leaves the request to it: the thread ends
// within kSettleMs, or with the request when its time-out is that near, and
// frees it.
class Win32PendingEcho : public platform::PendingEcho {
public:
    Win32PendingEcho(std::uint32_t address, std::uint32_t timeoutMs)
        : request_(std::make_shared<EchoRequest>(address, timeoutMs)), thread_(StartThread(request_)) {}
    ~Win32PendingEcho() override { request_->Stop(); }
    Win32PendingEcho(const Win32PendingEcho&) = delete;
    Win32PendingEcho& operator=(const Win32PendingEcho&) = delete;

    Outcome Wait(std::uint32_t timeoutMs) override {
        if (thread_ && WaitForSingleObject(thread_.get(), timeoutMs) != WAIT_OBJECT_0) {
            return Outcome::Waiting;
        }
        return request_->Replied() ? Outcome::Replied : Outcome::NoReply;
    }

private:
    static HANDLE StartThread(const std::shared_ptr<EchoRequest>& request) {
        if (!request->Ready()) {
            return nullptr;
        }
        auto threadsShare = std::make_unique<std::shared_ptr<EchoRequest>>(request);
        HANDLE thread = CreateThread(nullptr, 0, &Run, threadsShare.get(), 0, nullptr);
        if (thread != nullptr) {
            (void)threadsShare.release();  // the thread's now
        }
        return thread;
    }
    static DWORD WINAPI Run(void* threadsShare) {
        const std::unique_ptr<std::shared_ptr<EchoRequest>> request(
            static_cast<std::shared_ptr<EchoRequest>*>(threadsShare));
        (*request)->Send();
        return 0;
    }

    std::shared_ptr<EchoRequest> request_;
    KernelHandle thread_;
};

// A UDP socket (socket, sendto, select, recvfrom, closesocket) inside its own
// WSAStartup and WSACleanup.
class Win32DatagramSocket : public platform::DatagramSocket {
public:
    Win32DatagramSocket() {
        WSADATA data{};
        started_ = WSAStartup(MAKEWORD(1, 1), &data) == 0;
        if (started_) {
            socket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        }
    }
    ~Win32DatagramSocket() override {
        if (Valid()) {
            closesocket(socket_);
        }
        if (started_) {
            WSACleanup();
        }
    }
    Win32DatagramSocket(const Win32DatagramSocket&) = delete;
    Win32DatagramSocket& operator=(const Win32DatagramSocket&) = delete;

    bool Valid() const { return socket_ != INVALID_SOCKET; }

    // May send to broadcast addresses when `broadcast`, holds a flood of
    // answers, takes no "port unreachable" for a failed receive, and posts
    // `message` to `window` when a datagram arrives (which makes it
    // non-blocking; Receive waits in select as before).
    bool ServeSearch(HWND window, UINT message, bool broadcast) {
        const BOOL on = TRUE;
        const int room = 1 << 20;  // for the answers of hundreds of servers that come at once
        window_ = window;
        message_ = message;
        return (!broadcast ||
                setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) == 0) &&
               setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&room), sizeof room) == 0 &&
               // and for a sweep's datagrams that wait while their hosts are resolved
               setsockopt(socket_, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&room), sizeof room) == 0 &&
               StopResetReports(socket_) && WSAAsyncSelect(socket_, window, message, FD_READ) == 0;
    }

    // WSAAsyncSelect without events stops the messages; with FD_READ again
    // Windows posts one at once when datagrams wait.
    void NotifyArrivals(bool on) override {
        if (window_ != nullptr) {
            WSAAsyncSelect(socket_, window_, on ? message_ : 0, on ? FD_READ : 0);
        }
    }

    platform::SendResult SendTo(std::uint32_t address, std::uint16_t port,
                                const std::vector<std::uint8_t>& bytes) override {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = address;
        to.sin_port = htons(port);
        const int sent = sendto(socket_, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
                                reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (sent == static_cast<int>(bytes.size())) {
            return platform::SendResult::Sent;
        }
        return sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK ? platform::SendResult::WouldBlock
                                                                           : platform::SendResult::Failed;
    }

    platform::Received Receive(std::uint32_t timeoutMs) override {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket_, &readable);
        timeval timeout{static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000 * 1000)};
        if (select(0, &readable, nullptr, nullptr, &timeout) != 1) {
            return {};
        }
        // Room for the largest IPv4 datagram, so that none arrives cut short.
        std::vector<std::uint8_t> buffer(65536);
        sockaddr_in from{};
        int fromSize = sizeof from;
        const int received = recvfrom(socket_, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()),
                                      0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (received == SOCKET_ERROR) {
            platform::Received failed;
            const int error = WSAGetLastError();
            if (error == WSAECONNRESET) {
                failed.failure = platform::ReceiveFailure::ConnectionReset;
            } else if (error == WSAENETRESET) {
                failed.failure = platform::ReceiveFailure::NetworkReset;
            }
            return failed;
        }
        buffer.resize(static_cast<std::size_t>(received));
        return {platform::Datagram{std::move(buffer), from.sin_addr.s_addr, ntohs(from.sin_port)}};
    }

private:
    bool started_ = false;
    SOCKET socket_ = INVALID_SOCKET;
    HWND window_ = nullptr;  // told of arrivals, once ServeSearch has run
    UINT message_ = 0;
};
}  // namespace

int Win32Sockets::Startup(std::uint16_t version, platform::SocketsVersionData& data) {
    WSADATA wsa{};
    const int result = WSAStartup(version, &wsa);
    data.wVersion = wsa.wVersion;
    data.iMaxSockets = wsa.iMaxSockets;
    return result;
}

int Win32Sockets::Cleanup() { return WSACleanup(); }

int Win32Sockets::LastError() { return WSAGetLastError(); }

int Win32Sockets::GetHostName(std::string& name, int bufferSize) {
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize > 0 ? bufferSize : 1), '\0');
    const int result = gethostname(buffer.data(), bufferSize);
    name = platform::CutAtNul(std::string_view(buffer.data(), buffer.size()));
    return result;
}

std::optional<platform::HostAddress> Win32Sockets::GetHostByName(const std::string& name) {
    const hostent* entry = gethostbyname(name.c_str());
    if (entry == nullptr) {
        return std::nullopt;
    }
    if (entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr || entry->h_length <= 0) {
        return platform::HostAddress{};
    }
    const auto* first = reinterpret_cast<const std::uint8_t*>(entry->h_addr_list[0]);
    return platform::HostAddress(first, first + entry->h_length);
}

std::uint32_t Win32Reachability::InetAddr(const std::string& text) {
    return static_cast<std::uint32_t>(inet_addr(text.c_str()));
}

std::unique_ptr<platform::PendingEcho> Win32Reachability::StartEcho(std::uint32_t address, std::uint32_t timeoutMs) {
    return std::make_unique<Win32PendingEcho>(address, timeoutMs);
}

std::unique_ptr<platform::DatagramSocket> Win32Reachability::OpenDatagramSocket() {
    auto socket = std::make_unique<Win32DatagramSocket>();
    if (!socket->Valid()) {
        return nullptr;
    }
    return socket;
}

std::uint32_t Win32Reachability::Milliseconds() { return CounterMilliseconds(); }

Win32LanNetwork::Win32LanNetwork(const Window& notified, UINT message) : notified_(notified), message_(message) {}

std::unique_ptr<platform::DatagramSocket> Win32LanNetwork::OpenBroadcastSocket() { return Open(true); }

std::unique_ptr<platform::DatagramSocket> Win32LanNetwork::OpenSocket() { return Open(false); }

std::unique_ptr<platform::DatagramSocket> Win32LanNetwork::Open(bool broadcast) {
    auto socket = std::make_unique<Win32DatagramSocket>();
    if (!socket->Valid() || !socket->ServeSearch(notified_.Handle(), message_, broadcast)) {
        return nullptr;
    }
    return socket;
}

std::vector<platform::AdapterAddress> Win32LanNetwork::AdapterAddresses() { return UpAdapterAddresses(); }

std::uint32_t Win32LanNetwork::Milliseconds() { return CounterMilliseconds(); }

}  // namespace kestrova::win32

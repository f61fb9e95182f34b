// Scripted Windows Sockets and a scripted echo probe for tests. The sockets
// answer each call from the script and count start-ups and clean-ups; the
// probe reads addresses as inet_addr does and answers from the addresses it
// was told reply.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/network.h"

namespace kestrova::platform::fake {

// inet_addr's reading of an IPv4 address: "a.b.c.d", "a.b.c" (c fills 16
// bits), "a.b" (b fills 24 bits) or "a" (32 bits); each part decimal, octal
// after a leading 0 or hexadecimal after 0x. Network byte order; all bits set
// for a text it rejects.
std::uint32_t InetAddrOf(const std::string& text);

// The address a.b.c.d in network byte order, as inet_addr gives it.
std::uint32_t NetworkOrder(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);

struct SocketsScript {
    int startupResult = 0;
    SocketsVersionData granted{257, 32767};
    int cleanupResult = 0;
    int lastError = 0;
    int hostNameResult = 0;  // -1: gethostname fails
    std::string hostName = "testhost";
    std::optional<HostAddress> hostAddress = HostAddress{127, 0, 0, 1};
};

class FakeSockets : public Sockets {
public:
    int Startup(std::uint16_t version, SocketsVersionData& data) override;
    int Cleanup() override;
    int LastError() override { return script.lastError; }
    int GetHostName(std::string& name, int bufferSize) override;
    std::optional<HostAddress> GetHostByName(const std::string& name) override;

    SocketsScript script;

    int Startups() const { return startups_; }
    int Cleanups() const { return cleanups_; }
    std::uint16_t RequestedVersion() const { return requestedVersion_; }
    int HostNameBufferSize() const { return hostNameBufferSize_; }
    const std::vector<std::string>& LookedUp() const { return lookedUp_; }

private:
    int startups_ = 0;
    int cleanups_ = 0;
    std::uint16_t requestedVersion_ = 0;
    int hostNameBufferSize_ = 0;
    std::vector<std::string> lookedUp_;
};

class FakeReachability : public Reachability {
public:
    std::uint32_t InetAddr(const std::string& text) override { return InetAddrOf(text); }
    bool Echo(std::uint32_t address) override;

    void ReplyFrom(std::uint32_t address) { replying_.insert(address); }
    const std::vector<std::uint32_t>& Probed() const { return probed_; }

private:
    std::set<std::uint32_t> replying_;
    std::vector<std::uint32_t> probed_;
};

}  // namespace kestrova::platform::fake

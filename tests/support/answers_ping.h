// Whether an address answers ping, as the tests in network namespaces of
// their own check their network before they start (Wine only).
#pragma once

#include <windows.h>
#include <winsock.h>
#include <ipexport.h>
#include <icmpapi.h>

#include <array>
#include <vector>

namespace kestrova::testing_support {

// True when an echo request to `address` gets its reply within half a second.
inline bool AnswersPing(const char* address) {
    HANDLE icmp = IcmpCreateFile();
    if (icmp == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::array<char, 8> request{};
    std::vector<unsigned char> reply(sizeof(ICMP_ECHO_REPLY) + request.size() + 8);
    const DWORD replies = IcmpSendEcho(icmp, inet_addr(address), request.data(), request.size(), nullptr, reply.data(),
                                       static_cast<DWORD>(reply.size()), 500);
    IcmpCloseHandle(icmp);
    return replies != 0;
}

}  // namespace kestrova::testing_support

// WSAIoctl exists in Windows Sockets 2 only (ws2_32, winsock2.h), which
// cannot share a file with winsock.h; a socket of wsock32 is one of ws2_32.
#include <winsock2.h>
#include <mswsock.h>

#include "win32_network.h"

namespace kestrova::win32 {

namespace {
// Windows 8 and later; neither mswsock.h of MinGW nor Wine knows it.
constexpr DWORD kUdpNetReset = _WSAIOW(IOC_VENDOR, 15);

bool TurnOff(SOCKET socket, DWORD code) {
    BOOL report = FALSE;
    DWORD returned = 0;
    return WSAIoctl(socket, code, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr) == 0;
}
}  // namespace

bool StopResetReports(std::uintptr_t socket) {
    const auto s = static_cast<SOCKET>(socket);
    (void)TurnOff(s, kUdpNetReset);  // fails before Windows 8 and under Wine
    return TurnOff(s, SIO_UDP_CONNRESET);
}

}  // namespace kestrova::win32

// A stand-in game server: answers the server query on 127.0.0.1 until it is
// ended.
//   game_server.exe PORT info|challenge|old [READY-FILE]
// Once it listens it writes READY-FILE, so that a test knows when to go on.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <optional>

#include "udp_responder.h"

namespace {
std::optional<kestrova::standin::GameAnswer> AnswerNamed(const char* name) {
    using kestrova::standin::GameAnswer;
    if (std::strcmp(name, "info") == 0) {
        return GameAnswer::Info;
    }
    if (std::strcmp(name, "challenge") == 0) {
        return GameAnswer::Challenge;
    }
    if (std::strcmp(name, "old") == 0) {
        return GameAnswer::Old;
    }
    return std::nullopt;
}
}  // namespace

int main(int argc, char** argv) {
    const int port = argc >= 3 ? std::atoi(argv[1]) : 0;
    const auto answer = argc >= 3 ? AnswerNamed(argv[2]) : std::nullopt;
    if (port <= 0 || port > 65535 || !answer) {
        std::fprintf(stderr, "usage: game_server PORT info|challenge|old [READY-FILE]\n");
        return 2;
    }
    kestrova::standin::UdpResponder server(static_cast<std::uint16_t>(port), kestrova::standin::GameServer(*answer));
    if (!server.Listening()) {
        std::fprintf(stderr, "game_server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    if (argc >= 4) {
        HANDLE ready = CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (ready != INVALID_HANDLE_VALUE) {
            CloseHandle(ready);
        }
    }
    for (;;) {
        Sleep(INFINITE);
    }
}

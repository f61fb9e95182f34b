// A stand-in game server: answers the server query until it is ended or
// receives FF FF FF FF "quit".
//   game_server PORT info|challenge|old [READY-FILE] [OPTION...]
// Once it listens it writes READY-FILE, so that a test knows when to go on.
// Options, each NAME=VALUE or a flag:
//   name=TEXT map=TEXT players=N limit=N  what its info answer says
//   password                             the answer says a password is needed
//   player=NAME:SCORE:SECONDS            an entry of its players' answer, in order
//   playerlist=direct|challenge|silent   how it answers the players' query: at
//                                        once (the default), after a challenge, not
//   any                                  listens on every address of its network,
//                                        broadcasts included, not on 127.0.0.1
//   bind=ADDRESS                         listens on ADDRESS only, which no
//                                        broadcast reaches
//   log=FILE                             appends "MILLISECONDS SIZE" for each
//                                        request, on the system's wall clock
//   flood=MS                             sends each answer again and again for
//                                        MS milliseconds, as fast as it can
//   schedule=N:MS,N:MS,...,N             the player count over time from the first
//                                        request: N for MS milliseconds, then the
//                                        next; the last count holds from then on
// It builds for Windows and, to serve in network namespaces, for the build machine.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "udp_responder.h"

namespace {
namespace standin = kestrova::standin;

std::optional<standin::GameAnswer> AnswerNamed(const std::string& name) {
    if (name == "info") {
        return standin::GameAnswer::Info;
    }
    if (name == "challenge") {
        return standin::GameAnswer::Challenge;
    }
    if (name == "old") {
        return standin::GameAnswer::Old;
    }
    return std::nullopt;
}

// NAME:SCORE:SECONDS, the name without a colon.
std::optional<standin::PlayerDetails> PlayerNamed(const std::string& text) {
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos) {
        return std::nullopt;
    }
    return standin::PlayerDetails{text.substr(0, first),
                                  static_cast<std::int32_t>(std::atol(text.substr(first + 1).c_str())),
                                  std::strtof(text.c_str() + second + 1, nullptr)};
}

const std::map<std::string, standin::PlayersAnswer> kPlayerLists{{"direct", standin::PlayersAnswer::Direct},
                                                                 {"challenge", standin::PlayersAnswer::Challenge},
                                                                 {"silent", standin::PlayersAnswer::Silent}};

// A player count and how long it holds; the last one holds for ever.
using Schedule = std::vector<std::pair<std::uint8_t, std::int64_t>>;

// N:MS,N:MS,...,N; nothing when it is not of that form.
std::optional<Schedule> ScheduleNamed(const std::string& text) {
    Schedule schedule;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string entry = text.substr(at, comma - at);
        const std::size_t colon = entry.find(':');
        if (entry.empty() || (colon == std::string::npos) != (comma == text.size())) {
            return std::nullopt;
        }
        schedule.emplace_back(static_cast<std::uint8_t>(std::atoi(entry.c_str())),
                              colon == std::string::npos ? 0 : std::atoll(entry.c_str() + colon + 1));
        at = comma + 1;
    }
    return schedule;
}

// The count `elapsedMs` after the first request.
std::uint8_t CountAt(const Schedule& schedule, std::int64_t elapsedMs) {
    for (std::size_t i = 0; i + 1 < schedule.size(); ++i) {
        if (elapsedMs < schedule[i].second) {
            return schedule[i].first;
        }
        elapsedMs -= schedule[i].second;
    }
    return schedule.back().first;
}

std::int64_t WallMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Options {
    standin::ServerDetails details;
    Schedule schedule;
    std::string address = "127.0.0.1";
    std::string readyFile;
    std::string logFile;
    std::uint32_t floodMs = 0;
};

// False for an option it does not know.
bool ReadOption(const std::string& option, Options& options) {
    const std::size_t equals = option.find('=');
    const std::string name = option.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : option.substr(equals + 1);
    if (name == "name") {
        options.details.name = value;
    } else if (name == "map") {
        options.details.map = value;
    } else if (name == "players") {
        options.details.players = static_cast<std::uint8_t>(std::atoi(value.c_str()));
    } else if (name == "limit") {
        options.details.limit = static_cast<std::uint8_t>(std::atoi(value.c_str()));
    } else if (name == "password" && equals == std::string::npos) {
        options.details.password = 1;
    } else if (name == "player" && PlayerNamed(value)) {
        options.details.playerList.push_back(*PlayerNamed(value));
    } else if (name == "playerlist" && kPlayerLists.contains(value)) {
        options.details.playersAnswer = kPlayerLists.at(value);
    } else if (name == "any" && equals == std::string::npos) {
        options.address = "0.0.0.0";
    } else if (name == "bind") {
        options.address = value;
    } else if (name == "log") {
        options.logFile = value;
    } else if (name == "schedule" && ScheduleNamed(value)) {
        options.schedule = *ScheduleNamed(value);
    } else if (name == "flood") {
        options.floodMs = static_cast<std::uint32_t>(std::atoi(value.c_str()));
    } else {
        return false;
    }
    return true;
}

const standin::Bytes kQuit{0xFF, 0xFF, 0xFF, 0xFF, 'q', 'u', 'i', 't'};
}  // namespace

int main(int argc, char** argv) {
    const int port = argc >= 3 ? std::atoi(argv[1]) : 0;
    const auto answer = argc >= 3 ? AnswerNamed(argv[2]) : std::nullopt;
    Options options;
    bool known = true;
    for (int i = 3; i < argc; ++i) {
        const std::string argument = argv[i];
        if (i == 3 && argument.find('=') == std::string::npos && argument != "password" && argument != "any") {
            options.readyFile = argument;
        } else {
            known = known && ReadOption(argument, options);
        }
    }
    if (port <= 0 || port > 65535 || !answer || !known) {
        std::fprintf(stderr,
                     "usage: game_server PORT info|challenge|old [READY-FILE] [name=TEXT] [map=TEXT] "
                     "[players=N] [limit=N] [password] [player=NAME:SCORE:SECONDS]... "
                     "[playerlist=direct|challenge|silent] [any] [bind=ADDRESS] [log=FILE] [flood=MS] "
                     "[schedule=N:MS,...,N]\n");
        return 2;
    }
    std::atomic<bool> quit{false};
    std::mutex logMutex;
    std::ofstream log;
    if (!options.logFile.empty()) {
        log.open(options.logFile, std::ios::app);
    }
    standin::Script game = standin::GameServer(*answer, options.details);
    std::optional<std::int64_t> firstRequest;
    standin::UdpResponder server(
        static_cast<std::uint16_t>(port),
        [&](const standin::Bytes& request) {
            const std::int64_t now = WallMilliseconds();
            if (log.is_open()) {
                const std::lock_guard lock(logMutex);
                log << now << ' ' << request.size() << std::endl;
            }
            if (!options.schedule.empty()) {
                firstRequest = firstRequest.value_or(now);
                const std::uint8_t players = CountAt(options.schedule, now - *firstRequest);
                if (players != options.details.players) {
                    options.details.players = players;
                    game = standin::GameServer(*answer, options.details);
                }
            }
            if (request == kQuit || quit) {  // nothing more once told to quit
                quit = true;
                return std::vector<standin::Reply>{};
            }
            auto replies = game(request);
            for (standin::Reply& reply : replies) {
                reply.repeatMs = options.floodMs;
            }
            return replies;
        },
        options.address);
    if (!server.Listening()) {
        std::fprintf(stderr, "game_server: cannot listen on port %d\n", port);
        return 1;
    }
    if (!options.readyFile.empty()) {
        std::ofstream(options.readyFile).close();
    }
    while (!quit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

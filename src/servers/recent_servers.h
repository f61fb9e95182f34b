// The servers that "Join and Play" started the game for, most recent first,
// in RecentServers.ini beside the preset files: sections [1] to [50], each
// with the keys address, port, name and played. Nothing is kept in memory:
// each use reads the file again, so hand edits are seen by the next one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/local_clock.h"

namespace kestrova::servers {

inline constexpr const char* kRecentFileName = "\\RecentServers.ini";

// One server joined: the address and port as the command line carried them,
// the name its answer gave (UTF-8, any bytes) and the local time of the
// start as "YYYY-MM-DD HH:MM:SS".
struct RecentServer {
    std::string address;
    std::string port;
    std::string name;
    std::string played;
    bool operator==(const RecentServer&) const = default;
};

// "2027-01-04 21:05:30".
std::string PlayedText(const platform::LocalTime& time);
// The time of a "played" text of that form, or nothing for any other text.
std::optional<platform::LocalTime> PlayedTime(std::string_view text);
// `name` cut to at most 63 bytes, never inside a UTF-8 character.
std::string StoredName(std::string_view name);

// The entries of the file's text: sections [1], [2], ... up to the first one
// missing or [50]; a section without `address` is passed over.
std::vector<RecentServer> ReadRecentServers(std::string_view text);
// The file's text of `entries`, the first 50 of them, every line ending in CR LF.
std::string RecentServersText(const std::vector<RecentServer>& entries);

class RecentServers {
public:
    static constexpr std::size_t kMostEntries = 50;

    RecentServers(platform::FileSystem& files, platform::LocalClock& clock, std::string path)
        : files_(files), clock_(clock), path_(std::move(path)) {}

    // The entries as the file holds them now; none when there is no file.
    std::vector<RecentServer> Read();
    // Puts the server first with the time now, in place of its earlier entry
    // (the same address and port as texts). A failed write is silent: the
    // old file stays as it was, as it does when it is there but cannot be read.
    void Record(const std::string& address, const std::string& port, std::string_view name);
    // Writes `entries` as the whole file, safely; false when that failed.
    bool Write(const std::vector<RecentServer>& entries);

private:
    platform::FileSystem& files_;
    platform::LocalClock& clock_;
    std::string path_;
};

}  // namespace kestrova::servers

/*
 * Keeps the history of joined servers as INI text. Record reads the file, drops the server's
 * earlier entry, puts the new one in front and writes everything back. A section's number is just
 * the entry's place in the list, so each write numbers the sections afresh. Reading tolerates hand
 * edits: spaces around names and values, other letter case and repeated sections.
 */
#include "servers/recent_servers.h"

#include <algorithm>
#include <map>

namespace kestrova::servers {

namespace {

constexpr std::size_t kLongestName = 63;

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Changes A to Z only, so the bytes of UTF-8 characters stay as they are and the locale has no
// say.
std::string Folded(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return folded;
}

// The number of `digits` digits at `at`, or -1.
int Number(std::string_view text, std::size_t at, std::size_t digits) {
    int value = 0;
    // Does no bounds check: the caller makes sure that `text` reaches to at + digits.
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Each section's keys, the first of each name; the first section of a name counts.
using Sections = std::map<std::string, std::map<std::string, std::string>>;

Sections ReadSections(std::string_view text) {
    Sections sections;
    // Points into the map, whose elements stay in place while further sections are added.
    std::map<std::string, std::string>* current = nullptr;
    bool first = false;  // the current section is the first of its name
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // A last line without a line feed has `end` at text.size(); the minimum keeps the removal
        // within the text, which then ends the loop.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = Trimmed(line);
        if (line.starts_with('[')) {
            // "[ 1 ]" has its bracket at 4, so three characters from 1 are taken and trimmed to
            // "1". Without a closing bracket the rest of the line is the name.
            const std::size_t close = line.find(']');
            const std::string name =
                Folded(Trimmed(line.substr(1, close == std::string_view::npos ? line.size() : close - 1)));
            // Asked before the next line, which creates the section. In a repeated section `first`
            // is false and its keys are passed over.
            first = !sections.contains(name);
            current = &sections[name];
            continue;
        }
        const std::size_t equals = line.find('=');
        if (current != nullptr && first && equals != std::string_view::npos) {
            // Splits at the first equals sign, so "name=a=b" holds "a=b". emplace leaves an
            // existing key alone, which makes the first of a name count.
            current->emplace(Folded(Trimmed(line.substr(0, equals))), std::string(Trimmed(line.substr(equals + 1))));
        }
    }
    return sections;
}

}  // namespace

std::string PlayedText(const platform::LocalTime& time) {
    return std::to_string(time.year) + "-" + TwoDigits(time.month) + "-" + TwoDigits(time.day) + " " +
           TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

std::optional<platform::LocalTime> PlayedTime(std::string_view text) {
    // The length comes first, so that the fixed positions read here and by Number lie within the
    // text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    const platform::LocalTime time{Number(text, 0, 4),  Number(text, 5, 2),  Number(text, 8, 2),
                                   Number(text, 11, 2), Number(text, 14, 2), Number(text, 17, 2)};
    // The -1 that Number gives for a non-digit fails every lower bound here. The day is not
    // checked against the month: "2027-02-31" passes.
    if (time.year < 0 || time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31 || time.hour < 0 ||
        time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 || time.second > 59) {
        return std::nullopt;
    }
    return time;
}

std::string StoredName(std::string_view name) {
    std::string stored;
    // A line break would end the line of the key.
    std::copy_if(name.begin(), name.end(), std::back_inserter(stored), [](char c) { return c != '\r' && c != '\n'; });
    if (stored.size() <= kLongestName) {
        return stored;
    }
    // stored[cut] is the first byte to be dropped. If a two-byte character lies at 62 and 63, byte
    // 63 is a continuation byte (10xxxxxx), so the cut moves back to 62 and the whole character
    // goes.
    std::size_t cut = kLongestName;
    while (cut > 0 && (static_cast<unsigned char>(stored[cut]) & 0xC0) == 0x80) {
        --cut;  // back to the first byte of the character that would be cut
    }
    stored.resize(cut);
    return stored;
}

std::vector<RecentServer> ReadRecentServers(std::string_view text) {
    const Sections sections = ReadSections(text);
    std::vector<RecentServer> entries;
    for (std::size_t number = 1; number <= RecentServers::kMostEntries; ++number) {
        const auto section = sections.find(std::to_string(number));
        if (section == sections.end()) {
            // A gap ends the list: of [1], [2] and [4] only the first two are read. A section that
            // exists without an address is skipped below and does not end it.
            break;
        }
        const auto& keys = section->second;
        if (!keys.contains("address")) {
            continue;
        }
        const auto value = [&](const char* key) {
            const auto found = keys.find(key);
            // A missing key becomes an empty text; only a missing address costs the entry its
            // place.
            return found == keys.end() ? std::string() : found->second;
        };
        entries.push_back({value("address"), value("port"), value("name"), value("played")});
    }
    return entries;
}

std::string RecentServersText(const std::vector<RecentServer>& entries) {
    std::string text;
    const std::size_t count = std::min(entries.size(), RecentServers::kMostEntries);
    for (std::size_t i = 0; i < count; ++i) {
        const RecentServer& entry = entries[i];
        text += "[" + std::to_string(i + 1) + "]\r\naddress=" + entry.address + "\r\nport=" + entry.port +
                "\r\nname=" + entry.name + "\r\nplayed=" + entry.played + "\r\n";
    }
    return text;
}

std::vector<RecentServer> RecentServers::Read() {
    const auto text = files_.ReadFile(path_);
    // A file that cannot be read looks like an empty history here, so a caller that writes back
    // what it read would lose the old entries; Record checks for that case itself.
    return text ? ReadRecentServers(*text) : std::vector<RecentServer>{};
}

void RecentServers::Record(const std::string& address, const std::string& port, std::string_view name) {
    const auto text = files_.ReadFile(path_);
    if (!text && files_.Exists(path_)) {
        return;  // a history that cannot be read now is kept, not written over
    }
    std::vector<RecentServer> entries = text ? ReadRecentServers(*text) : std::vector<RecentServer>{};
    // Removes every match, so duplicates from hand edits go as well.
    std::erase_if(entries, [&](const RecentServer& entry) { return entry.address == address && entry.port == port; });
    // With 50 other servers the list now holds 51; RecentServersText leaves out the last, which is
    // the oldest.
    entries.insert(entries.begin(), {address, port, StoredName(name), PlayedText(clock_.Now())});
    (void)Write(entries);  // the game starts whether or not the history could be kept
}

bool RecentServers::Write(const std::vector<RecentServer>& entries) {
    return files_.ReplaceFile(path_, RecentServersText(entries));
}

}  // namespace kestrova::servers

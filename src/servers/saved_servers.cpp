#include "servers/saved_servers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "servers/servers_texts.h"

namespace kestrova::servers {

namespace {

// A decimal number no greater than `most`: digits alone, no leading zero.
std::optional<unsigned> DecimalNumber(std::string_view text, unsigned most) {
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= most ? std::optional<unsigned>(value) : std::nullopt;
}

std::optional<std::uint32_t> DottedAddress(std::string_view text) {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t dot = i + 1 < bytes.size() ? text.find('.') : text.size();
        if (dot == std::string_view::npos) {
            return std::nullopt;
        }
        const auto part = DecimalNumber(text.substr(0, dot), 255);
        if (!part) {
            return std::nullopt;
        }
        bytes[i] = static_cast<std::uint8_t>(*part);
        text.remove_prefix(std::min(dot + 1, text.size()));
    }
    std::uint32_t address = 0;  // network byte order: the bytes lie in the text's order
    std::memcpy(&address, bytes.data(), sizeof address);
    return address;
}

}  // namespace

std::string AskingText(std::size_t asked) {
    return asked == 1 ? "Asking 1 server..." : "Asking " + std::to_string(asked) + " servers...";
}

std::string AnsweredText(std::size_t answered, std::size_t asked) {
    return std::to_string(answered) + " of " + std::to_string(asked) + (asked == 1 ? " server" : " servers") +
           " answered.";
}

std::optional<Sender> ServerAddress(const std::string& address, const std::string& port) {
    const auto where = DottedAddress(address);
    const auto number = DecimalNumber(port, 65535);
    if (!where || *where == 0 || *where == 0xFFFFFFFFu || !number || *number == 0) {
        return std::nullopt;
    }
    return Sender{*where, static_cast<std::uint16_t>(*number)};
}

std::string StoredAddressText(const presets::SavedServer& preset) {
    return preset.port.empty() ? preset.address : preset.address + ":" + preset.port;
}

bool SavedServerSearch::Start(std::vector<Sender> servers) {
    Stop();
    servers_ = std::move(servers);
    asked_ = std::set<Sender>(servers_.begin(), servers_.end());
    return Begin(network_.OpenSocket());
}

void SavedServerSearch::SendRound(bool second) {
    for (const Sender& server : servers_) {
        if (!second || !Listed(server)) {
            Queue(server);
        }
    }
}

std::string PingText(const SavedServerRow& row) {
    switch (row.state) {
    case SavedServerRow::State::Answered:
        return PingText(row.answer->pingMs);
    case SavedServerRow::State::NoAnswer:
        return kNoAnswer;
    case SavedServerRow::State::NotAnAddress:
        return kNotAnAddress;
    case SavedServerRow::State::NotAsked:
        return kNotAsked;
    case SavedServerRow::State::Asking:
        break;
    }
    return {};
}

void SavedServers::Start(std::vector<presets::SavedServer> presets, const std::function<void()>& laidOut) {
    search_.Stop();
    rows_.clear();
    rowsOf_.clear();
    answered_.clear();
    noSocket_ = false;
    std::vector<Sender> servers;
    for (presets::SavedServer& preset : presets) {
        SavedServerRow row;
        row.preset = std::move(preset);
        row.server = ServerAddress(row.preset.address, row.preset.port);
        if (row.server) {
            const bool known = rowsOf_.contains(*row.server);
            if (known || servers.size() < ServerAsking::kMostServers) {
                row.state = SavedServerRow::State::Asking;
                rowsOf_[*row.server].push_back(rows_.size());
                if (!known) {
                    servers.push_back(*row.server);
                }
            } else {
                row.state = SavedServerRow::State::NotAsked;
            }
        }
        rows_.push_back(std::move(row));
    }
    if (laidOut) {
        laidOut();
    }
    if (!servers.empty()) {
        asking_ = servers.size();
        noSocket_ = !search_.Start(std::move(servers));
    }
}

void SavedServers::Refresh(const Sender& server, const std::function<void(std::size_t row)>& changed) {
    std::vector<std::size_t>& rows = rowsOf_[server];
    rows.clear();
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (rows_[index].server == server) {
            rows_[index].state = SavedServerRow::State::Asking;
            rows_[index].answer.reset();
            rows.push_back(index);
            changed(index);
        }
    }
    answered_.erase(server);
    asking_ = 1;
    noSocket_ = !search_.Start({server});
}

void SavedServers::Poll(const std::function<void(std::size_t row)>& changed) {
    if (!search_.Running()) {
        return;
    }
    search_.Poll([&](const FoundServer& server) {
        answered_.insert(server.sender);
        for (const std::size_t index : rowsOf_.at(server.sender)) {
            rows_[index].state = SavedServerRow::State::Answered;
            rows_[index].answer = server;
            changed(index);
        }
    });
    if (search_.Running()) {
        return;
    }
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (rows_[index].state == SavedServerRow::State::Asking) {
            rows_[index].state = SavedServerRow::State::NoAnswer;
            changed(index);
        }
    }
}

std::string SavedServers::Status() const {
    if (rows_.empty()) {
        return kNoPreset;
    }
    if (rowsOf_.empty()) {
        return kNoAddress;
    }
    if (noSocket_) {
        return kNoSocket;
    }
    return search_.Running() ? AskingText(asking_) : AnsweredText(answered_.size(), rowsOf_.size());
}

}  // namespace kestrova::servers

// The LAN search of the real Kestrova.exe, measured: the time from the menu
// item "Find LAN Servers..." to the first broadcast the stand-in servers
// receive, from that broadcast to each server's row as another program sees
// it (which waits while the dialog paints) and the ping the row shows (which
// the program measures itself), from the click on a row to its players shown
// (or the give-up) during the search and after it, and, with hundreds of
// servers, whether every one is listed and how long the dialog takes to
// answer a message meanwhile; and, while two servers flood it with answers,
// how long a key press and a click take to move the selection and a repaint
// to be done (real input, which waits behind every posted message). It runs
// only on the network of scripts/lan-servers.sh (scripts/bench-lan.sh starts
// it there), whose stand-in servers log the wall-clock time of each request
// into LOG-FOLDER. With the few servers it also runs the search with the
// sweep of the hosts, on the program's own sockets, and counts the datagrams
// it sends on the network's /24 and how long the sweep takes to send them.
// The flood is measured on EXE instead of this build's Kestrova.exe when one
// is named. With "saved", the dialog "Saved Servers" of 256 Join presets of
// the stand-in servers of "many", which log their requests: the menu item to
// the first answer read and to every one, and how long the dialog takes to
// answer a message meanwhile. With "recent", the same of the dialog "Recent
// Servers" of 50 recorded servers (the first 50 of "many"), and the time that
// recording a join in a history of 50 takes, on the platform's own files and
// clock (what a join adds to "Join and Play").
//   lan_search_benchmark.exe few|many|flood|saved|recent LOG-FOLDER [EXE]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control_ids.h"
#include "e2e/harness.h"
#include "servers/lan_search.h"
#include "servers/recent_servers.h"
#include "support/notified_window.h"
#include "support/test_network.h"
#include "win32_clock.h"
#include "win32_file_system.h"
#include "win32_network.h"

namespace {

namespace e2e = kestrova::e2e;
namespace ids = kestrova::win32::ids;

constexpr int kFewRuns = 10;
// The stand-in servers of tests/lan/servers.txt by how they answer the
// players' query: at once, after a challenge, not at all. The one the
// search's selection chose is clicked last, so that each click moves it.
constexpr const char* kAtOnce = "198.18.0.3:27015";
constexpr const char* kPlayersOrder[] = {"198.18.0.2:27015", "198.18.0.2:27017", kAtOnce};

// Milliseconds since 1970 on the system's wall clock, as the servers log them.
double WallMs() {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const auto ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return static_cast<double>(ticks) / 10000.0 - 11644473600000.0;
}

// The earliest request each server logged at `from` or later, by the name
// of its log.
std::map<std::string, double> FirstRequests(const std::string& logFolder, double from) {
    std::map<std::string, double> first;
    WIN32_FIND_DATAA found{};
    const HANDLE find = FindFirstFileA((logFolder + "\\*.log").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        return first;
    }
    do {
        std::ifstream log(logFolder + "\\" + found.cFileName);
        double at = 0;
        int size = 0;
        while (log >> at >> size) {
            if (at >= from && (!first.contains(found.cFileName) || at < first[found.cFileName])) {
                first[found.cFileName] = at;
            }
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return first;
}

// The earliest request any server logged at `from` or later.
std::optional<double> FirstRequest(const std::string& logFolder, double from) {
    std::optional<double> first;
    for (const auto& [log, at] : FirstRequests(logFolder, from)) {
        first = std::min(first.value_or(at), at);
    }
    return first;
}

struct Dialog {
    HWND window;
    HWND list;
    std::string Status() const { return e2e::WindowText(GetDlgItem(window, ids::kLanStatus)); }
    std::string PlayersState() const { return e2e::WindowText(GetDlgItem(window, ids::kLanPlayersStatus)); }
    int SelectedRow() const {
        return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
};

Dialog Open(e2e::App& app) {
    app.Command(ids::kFindlanmenu);
    const HWND window = app.WaitForWindow("LAN Servers");
    return {window, GetDlgItem(window, ids::kLanServerList)};
}

// The row of the server at `address`, or -1.
int RowOf(const e2e::App& app, const Dialog& dialog, const std::string& address) {
    const auto rows = app.ListViewRows(dialog.list);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].at(4) == address) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Clicks the row of `address` and waits for its players' answer or the
// give-up: the wall-clock times of the click and of the players' rows (or
// the state's text) seen from outside.
struct Asked {
    double clicked;
    double shown;
};
std::optional<Asked> ClickForPlayers(e2e::App& app, const Dialog& dialog, const std::string& address) {
    const int row = RowOf(app, dialog, address);
    if (row < 0) {
        return std::nullopt;
    }
    const HWND players = GetDlgItem(dialog.window, ids::kLanPlayerList);
    const double clicked = WallMs();
    app.ClickListViewRow(dialog.list, row);
    const bool shown = e2e::WaitUntil(
        [&] {
            const std::string state = dialog.PlayersState();
            return dialog.SelectedRow() == row && state != "Asking for the players..." &&
                   (SendMessageA(players, LVM_GETITEMCOUNT, 0, 0) > 0 || state.find("players") != std::string::npos);
        },
        5000);
    return shown ? std::optional<Asked>({clicked, WallMs()}) : std::nullopt;
}

void Close(e2e::App& app, const Dialog& dialog) {
    app.ClickIn(dialog.window, ids::kLanCancel);
    e2e::WaitUntil([&] { return IsWindow(dialog.window) == FALSE; });
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A few servers: the menu to the first broadcast, the broadcast to each row.
int Few(e2e::App& app, const std::string& logFolder) {
    std::vector<double> toBroadcast;
    std::map<std::string, std::vector<double>> toRow;
    std::map<std::string, std::vector<double>> pings;  // as the dialog shows them
    std::vector<double> playersDuring;
    std::map<std::string, std::vector<double>> playersAfter;
    std::map<std::string, std::vector<double>> toRequest;    // the click to the request the server logged
    std::map<std::string, std::vector<double>> fromRequest;  // that request to the players seen
    for (int run = 0; run < kFewRuns; ++run) {
        const double menu = WallMs();
        const Dialog dialog = Open(app);
        std::map<std::string, double> seen;
        int count = 0;
        bool asked = false;
        while (dialog.Status() == "Searching..." || dialog.Status().empty()) {
            const auto rows = static_cast<int>(SendMessageA(dialog.list, LVM_GETITEMCOUNT, 0, 0));
            if (rows != count) {
                const double now = WallMs();
                count = rows;
                for (const auto& row : app.ListViewRows(dialog.list)) {
                    seen.emplace(row.at(4), now);
                }
            }
            // The first server that lists its players at once, chosen while the search runs.
            if (!asked && seen.contains(kAtOnce)) {
                asked = true;
                if (const auto took = ClickForPlayers(app, dialog, kAtOnce)) {
                    playersDuring.push_back(took->shown - took->clicked);
                }
            }
            Sleep(1);
        }
        for (const char* address : kPlayersOrder) {
            const auto took = ClickForPlayers(app, dialog, address);
            if (!took) {
                continue;
            }
            playersAfter[address].push_back(took->shown - took->clicked);
            // After the search only the players' query sends.
            if (const auto request = FirstRequest(logFolder, took->clicked)) {
                toRequest[address].push_back(*request - took->clicked);
                fromRequest[address].push_back(took->shown - *request);
            }
        }
        for (const auto& row : app.ListViewRows(dialog.list)) {
            pings[row.at(4)].push_back(std::atof(row.at(5).c_str()));
        }
        const auto broadcast = FirstRequest(logFolder, menu);
        if (!broadcast) {
            std::printf("no server logged a request\n");
            return 1;
        }
        toBroadcast.push_back(*broadcast - menu);
        for (const auto& [address, at] : seen) {
            toRow[address].push_back(at - *broadcast);
        }
        Close(app, dialog);
    }
    std::printf("LAN search, %d runs, medians:\n", kFewRuns);
    std::printf("  menu item to the first broadcast: %.1f ms\n", Median(toBroadcast));
    for (const auto& [address, times] : toRow) {
        std::printf(
            "  first broadcast to the row of %s seen from outside: %.1f ms (%zu of %d runs listed it); "
            "its ping shown: %.0f ms\n",
            address.c_str(), Median(times), times.size(), kFewRuns, Median(pings[address]));
    }
    std::printf("  click on %s during the search to its players seen from outside: %.1f ms (%zu of %d runs)\n", kAtOnce,
                Median(playersDuring), playersDuring.size(), kFewRuns);
    for (const auto& [address, times] : playersAfter) {
        std::printf(
            "  click on %s after the search to its players (or the give-up) seen from outside: %.1f ms "
            "(%zu of %d runs); the click to the request the server logged: %.1f ms, that request to the "
            "players seen: %.1f ms\n",
            address.c_str(), Median(times), times.size(), kFewRuns, Median(toRequest[address]),
            Median(fromRequest[address]));
    }
    return 0;
}

// The sends of one socket of the search, counted, with the wall-clock time
// of the first and the last that went out.
struct SendCount {
    int sent = 0;
    int wouldBlock = 0;
    int failed = 0;
    double first = 0;
    double last = 0;
};

class CountingSocket : public kestrova::platform::DatagramSocket {
public:
    CountingSocket(std::unique_ptr<kestrova::platform::DatagramSocket> socket, SendCount& count)
        : socket_(std::move(socket)), count_(count) {}
    kestrova::platform::SendResult SendTo(std::uint32_t address, std::uint16_t port,
                                          const std::vector<std::uint8_t>& bytes) override {
        const auto result = socket_->SendTo(address, port, bytes);
        switch (result) {
        case kestrova::platform::SendResult::Sent:
            count_.last = WallMs();
            count_.first = count_.sent++ == 0 ? count_.last : count_.first;
            break;
        case kestrova::platform::SendResult::WouldBlock:
            ++count_.wouldBlock;
            break;
        case kestrova::platform::SendResult::Failed:
            ++count_.failed;
            break;
        }
        return result;
    }
    kestrova::platform::Received Receive(std::uint32_t timeoutMs) override { return socket_->Receive(timeoutMs); }
    void NotifyArrivals(bool on) override { socket_->NotifyArrivals(on); }

private:
    std::unique_ptr<kestrova::platform::DatagramSocket> socket_;
    SendCount& count_;
};

// The program's LAN network whose sockets count their sends: the first a
// search opens is its broadcasts', the second its sweep's.
class CountingLan : public kestrova::platform::LanNetwork {
public:
    explicit CountingLan(kestrova::platform::LanNetwork& lan) : lan_(lan) {}
    std::unique_ptr<kestrova::platform::DatagramSocket> OpenBroadcastSocket() override {
        auto socket = lan_.OpenBroadcastSocket();
        if (!socket) {
            return nullptr;
        }
        return std::make_unique<CountingSocket>(std::move(socket), opened_++ % 2 == 0 ? broadcasts : sweep);
    }
    std::unique_ptr<kestrova::platform::DatagramSocket> OpenSocket() override { return lan_.OpenSocket(); }
    std::vector<kestrova::platform::AdapterAddress> AdapterAddresses() override { return lan_.AdapterAddresses(); }
    std::uint32_t Milliseconds() override { return lan_.Milliseconds(); }

    SendCount broadcasts;
    SendCount sweep;

private:
    kestrova::platform::LanNetwork& lan_;
    int opened_ = 0;
};

// One search with the sweep, polled as the dialog polls it.
void Sweep() {
    kestrova::testing_support::NotifiedWindow window;
    kestrova::win32::Win32LanNetwork network(window, kestrova::testing_support::NotifiedWindow::kMessage);
    CountingLan lan(network);
    kestrova::servers::LanSearch search(lan);
    int found = 0;
    const double start = WallMs();
    if (!search.Start(true)) {
        std::printf("the search with the sweep could not start\n");
        return;
    }
    while (search.Running()) {
        window.Pump();
        search.Poll([&](const kestrova::servers::FoundServer&) { ++found; });
        Sleep(1);
    }
    const double took = WallMs() - start;
    std::printf("LAN search with the sweep of the hosts (a /24: 253 hosts but the program's own), one run:\n");
    std::printf(
        "  datagrams sent: %d broadcasts and challenges, %d to the hosts (%d in all); "
        "%d sends would block and were tried again, %d failed\n",
        lan.broadcasts.sent, lan.sweep.sent, lan.broadcasts.sent + lan.sweep.sent,
        lan.broadcasts.wouldBlock + lan.sweep.wouldBlock, lan.broadcasts.failed + lan.sweep.failed);
    std::printf(
        "  the sweep's sends: the first %.1f ms after the start, the last %.1f ms after it "
        "(both rounds; the second starts at 300 ms); %d answers; the search took %.0f ms\n",
        lan.sweep.first - start, lan.sweep.last - start, found, took);
}

struct Answer {
    double sentAfter;  // milliseconds from the first message
    double took;
    bool operator<(const Answer& other) const { return took < other.took; }
};

// How long `window` takes to answer WM_NULL, sent every 5 ms while `going`
// holds; the slowest last.
template <typename Going>
std::vector<Answer> Answers(HWND window, Going going) {
    std::vector<Answer> answers;
    const double start = WallMs();
    while (going()) {
        const double sent = WallMs();
        DWORD_PTR result = 0;
        SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
        answers.push_back({sent - start, WallMs() - sent});
        Sleep(5);
    }
    std::sort(answers.begin(), answers.end());
    return answers;
}

void PrintAnswers(const char* who, const std::vector<Answer>& answers) {
    if (answers.empty()) {
        return;
    }
    const Answer& slowest = answers.back();
    std::printf("  %s answered %zu messages: median %.2f ms, slowest %.2f ms (sent %.0f ms after the first)\n", who,
                answers.size(), answers[answers.size() / 2].took, slowest.took, slowest.sentAfter);
}

// Hundreds of servers: all listed, and the dialog's answer to a message
// all the while, beside the main window's when idle.
int Many(e2e::App& app) {
    int idle = 0;
    PrintAnswers("the idle main window", Answers(app.MainWindow(), [&] { return ++idle <= 100; }));
    const Dialog dialog = Open(app);
    const std::vector<Answer> answers =
        Answers(dialog.window, [&] { return dialog.Status() == "Searching..." || dialog.Status().empty(); });
    const auto rows = SendMessageA(dialog.list, LVM_GETITEMCOUNT, 0, 0);
    std::printf("LAN search of many servers: %ld rows, status \"%s\"\n", static_cast<long>(rows),
                dialog.Status().c_str());
    PrintAnswers("the dialog, while it searched,", answers);
    Close(app, dialog);
    return 0;
}

// The presets of the 256 servers of the "many" run, as GetServer.ini holds them.
std::string SavedPresets() {
    std::string presets;
    for (int i = 0; i < 256; ++i) {
        const std::string slot = std::to_string(i + 1);
        presets += "[" + slot + "]\r\ndetail2=198.18.0." + std::to_string(i / 6 + 2) +
                   "\r\ndetail3=" + std::to_string(27015 + i % 6) + "\r\ndetail5=Saved-" + slot + "\r\n";
    }
    return presets;
}

// The 50 recent servers of the first 50 servers of the "many" run, as
// RecentServers.ini holds them.
std::string RecentEntries() {
    std::string entries;
    for (int i = 0; i < 50; ++i) {
        const std::string minute = (i < 10 ? "0" : "") + std::to_string(i);
        entries += "[" + std::to_string(i + 1) + "]\r\naddress=198.18.0." + std::to_string(i / 6 + 2) +
                   "\r\nport=" + std::to_string(27015 + i % 6) + "\r\nname=Server-" + std::to_string(i) +
                   "\r\nplayed=2027-01-04 21:" + minute + ":00\r\n";
    }
    return entries;
}

// A dialog that asks a list of stored servers, one row each in the file's order.
struct AskedList {
    const char* what;
    const char* file;
    std::string content;
    int menu;
    const char* title;
    int rows;
    int pingColumn;
};

// The menu item to the first answer read and to the last, each the request
// the server logged plus the ping its row shows (the program's own measure:
// reading 256 cells from outside takes half a second under Wine), and how
// long the dialog takes to answer a message while it asks. Server N logs
// into server-N.log and is the row N.
int AskList(e2e::App& app, const e2e::Sandbox& sandbox, const std::string& logFolder, const AskedList& list) {
    e2e::WriteFileBytes(sandbox.ProgramFile(list.file), list.content);
    std::vector<double> toRequest;
    std::vector<double> toFirst;
    std::vector<double> toAll;
    std::vector<double> toStatus;
    std::vector<Answer> answers;
    int allRuns = 0;
    for (int run = 0; run < kFewRuns; ++run) {
        const double menu = WallMs();
        app.Command(list.menu);
        const HWND window = app.WaitForWindow(list.title);
        const Dialog dialog{window, GetDlgItem(window, ids::kLanServerList)};
        const std::vector<Answer> during = Answers(window, [&] {
            const std::string status = dialog.Status();
            return status.empty() || status.rfind("Asking", 0) == 0;
        });
        toStatus.push_back(WallMs() - menu);
        answers.insert(answers.end(), during.begin(), during.end());
        const std::vector<std::string> pings = app.ListViewColumn(dialog.list, list.pingColumn);
        const std::map<std::string, double> requests = FirstRequests(logFolder, menu);
        if (const auto first = FirstRequest(logFolder, menu)) {
            toRequest.push_back(*first - menu);
        }
        std::vector<double> read;  // when each answer was read, from the menu item
        for (int row = 0; row < static_cast<int>(pings.size()); ++row) {
            const auto request = requests.find("server-" + std::to_string(row + 1) + ".log");
            if (request != requests.end() && pings[static_cast<std::size_t>(row)].find(" ms") != std::string::npos) {
                read.push_back(request->second + std::atof(pings[static_cast<std::size_t>(row)].c_str()) - menu);
            }
        }
        if (!read.empty()) {
            toFirst.push_back(*std::min_element(read.begin(), read.end()));
        }
        if (static_cast<int>(read.size()) == list.rows) {
            toAll.push_back(*std::max_element(read.begin(), read.end()));
            ++allRuns;
        }
        if (run == kFewRuns - 1) {
            std::printf("%s: status \"%s\"\n", list.what, dialog.Status().c_str());
        }
        Close(app, dialog);
    }
    std::sort(answers.begin(), answers.end());
    std::printf("%s, %d runs of %d rows, medians:\n", list.what, kFewRuns, list.rows);
    std::printf("  menu item to the first request a server logged: %.1f ms\n", Median(toRequest));
    std::printf("  menu item to the first answer read: %.1f ms\n", Median(toFirst));
    std::printf("  menu item to every answer read: %.1f ms (all %d answered in %d of %d runs)\n", Median(toAll),
                list.rows, allRuns, kFewRuns);
    std::printf("  menu item to the status \"N of M servers answered.\" seen from outside: %.1f ms\n",
                Median(toStatus));
    PrintAnswers("the dialog, while it asked,", answers);
    return 0;
}

int Saved(e2e::App& app, const e2e::Sandbox& sandbox, const std::string& logFolder) {
    return AskList(app, sandbox, logFolder,
                   {"Saved servers", "GetServer.ini", SavedPresets(), ids::kSavedmenu, "Saved Servers", 256, 6});
}

// What recording a join costs "Join and Play": the history read and written
// again whole, 50 entries long, on the platform's files and clock; each join
// of a server of 60 by turns, so that each one moves an entry or drops one.
void RecordCost(const e2e::Sandbox& sandbox) {
    kestrova::win32::Win32FileSystem files;
    kestrova::win32::Win32LocalClock clock;
    kestrova::servers::RecentServers recent(files, clock, sandbox.ProgramFile("RecentServers.ini"));
    constexpr int kJoins = 200;
    std::vector<double> costs;
    for (int i = 0; i < kJoins; ++i) {
        const std::string address = "198.18.1." + std::to_string(i % 60 + 1);
        const double start = WallMs();
        recent.Record(address, "27015", "Server of " + address);
        costs.push_back(WallMs() - start);
    }
    std::printf("Recording a join in a history of %zu: median %.2f ms, slowest %.2f ms (%d joins)\n",
                recent.Read().size(), Median(costs), *std::max_element(costs.begin(), costs.end()), kJoins);
}

int Recent(e2e::App& app, const e2e::Sandbox& sandbox, const std::string& logFolder) {
    const int result =
        AskList(app, sandbox, logFolder,
                {"Recent servers", "RecentServers.ini", RecentEntries(), ids::kRecentmenu, "Recent Servers", 50, 5});
    RecordCost(sandbox);
    return result;
}

constexpr int kFloodRuns = 5;
constexpr DWORD kGiveUpMs = 20000;
// After a search, until the flood it started has ended (the stand-in floods
// for 1.6 s after each request, the second round's too).
constexpr DWORD kFloodEndsMs = 3500;

// A left click of the real mouse `fromLeft` pixels into `rect`, halfway down;
// clicks by turns at two places do not make a double click. The move is an
// input of its own, ahead of the buttons: after a SetCursorPos, Wine may
// still click where the cursor was (the first click of a run then fell on
// the dialog, off the list, and waited for the next).
void ClickAt(const RECT& rect, int fromLeft) {
    const auto absolute = [](int pixel, int metric) {
        const int pixels = GetSystemMetrics(metric);
        return static_cast<LONG>((pixel * 65536 + pixels / 2) / pixels);
    };
    INPUT input[3]{};
    for (INPUT& event : input) {
        event.type = INPUT_MOUSE;
        event.mi.dx = absolute(rect.left + fromLeft, SM_CXSCREEN);
        event.mi.dy = absolute((rect.top + rect.bottom) / 2, SM_CYSCREEN);
    }
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendInput(3, input, sizeof(INPUT));
}

int SelectedRow(HWND list) {
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Milliseconds from `start` until `done` holds, looked at every millisecond
// (each look is a message the dialog answers first); kGiveUpMs at most.
template <typename Done>
double Until(double start, Done done) {
    while (!done() && WallMs() - start < kGiveUpMs) {
        Sleep(1);
    }
    return WallMs() - start;
}

void PrintDelays(const char* what, std::vector<Answer> delays) {
    std::sort(delays.begin(), delays.end());
    if (!delays.empty()) {
        std::printf("  %s: %zu times, median %.1f ms, slowest %.1f ms (%.0f ms after the menu item)\n", what,
                    delays.size(), delays[delays.size() / 2].took, delays.back().took, delays.back().sentAfter);
    }
}

// Two servers flood the dialog with answers for the whole search: Down or
// Up, pressed on the keyboard, and then a click of the mouse move the
// selection between the first two rows (sorted by address, which the flood
// does not change), and the dialog is made to repaint; each is timed until it has happened, kGiveUpMs
// at most, while the search runs.
int Flood(e2e::App& app) {
    std::vector<Answer> keys;
    std::vector<Answer> clicks;
    std::vector<Answer> repaints;
    std::vector<Answer> atTheEnd;  // went through only once the search had ended
    for (int run = 0; run < kFloodRuns; ++run) {
        // The keyboard's input goes to the foreground thread; the dialog, made
        // by the main window's thread, takes the focus as it opens.
        SetForegroundWindow(app.MainWindow());
        e2e::WaitUntil([&] { return GetForegroundWindow() == app.MainWindow(); });
        const double menu = WallMs();
        const Dialog dialog = Open(app);
        e2e::WaitUntil([&] { return SendMessageA(dialog.list, LVM_GETITEMCOUNT, 0, 0) >= 2; });
        app.ClickListViewHeader(dialog.list, 4);
        const auto searching = [&] { return dialog.Status() == "Searching..."; };
        // Each waited for while the search ran; one that went through only
        // after its end ends the turn.
        const auto timed = [&](std::vector<Answer>& delays, double since, auto done) {
            const Answer delay{since - menu, Until(since, done)};
            const bool still = searching();
            (still ? delays : atTheEnd).push_back(delay);
            return still;
        };
        while (searching()) {
            const double invalidated = WallMs();
            InvalidateRect(dialog.window, nullptr, TRUE);
            if (!timed(repaints, invalidated, [&] { return GetUpdateRect(dialog.window, nullptr, FALSE) == 0; })) {
                break;
            }
            const int before = SelectedRow(dialog.list);
            const double pressed = WallMs();
            e2e::PressKey(before <= 0 ? VK_DOWN : VK_UP);
            if (!timed(keys, pressed, [&] { return SelectedRow(dialog.list) != before; })) {
                break;
            }
            const int target = SelectedRow(dialog.list) == 0 ? 1 : 0;
            const double clicked = WallMs();
            ClickAt(app.ListViewRowOnScreen(dialog.list, target), clicks.size() % 2 == 0 ? 10 : 60);
            if (!timed(clicks, clicked, [&] { return SelectedRow(dialog.list) == target; })) {
                break;
            }
            Sleep(20);
        }
        Close(app, dialog);
        Sleep(kFloodEndsMs);
    }
    std::printf("LAN search under a flood of answers, %d searches, while each searched:\n", kFloodRuns);
    PrintDelays("a key press to the selection moved", keys);
    PrintDelays("a click on the other row to its selection", clicks);
    PrintDelays("a repaint to its end", repaints);
    PrintDelays("a key press or repaint that went through only after the search's end", atTheEnd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!kestrova::testing_support::InsideTheTestNetwork()) {
        std::fprintf(stderr, "run inside the network of scripts/lan-servers.sh (scripts/bench-lan.sh)\n");
        return 1;
    }
    const std::string mode = argc >= 3 ? argv[1] : "";
    if (mode != "few" && mode != "many" && mode != "flood" && mode != "saved" && mode != "recent") {
        std::fprintf(stderr, "usage: lan_search_benchmark few|many|flood|saved|recent LOG-FOLDER [EXE]\n");
        return 2;
    }
    const e2e::Sandbox sandbox;
    if (argc >= 4 && CopyFileA(argv[3], sandbox.ProgramFile("Kestrova.exe").c_str(), FALSE) == 0) {
        std::fprintf(stderr, "cannot copy %s\n", argv[3]);
        return 1;
    }
    e2e::App app(sandbox);
    if (app.WaitForMainWindow() == nullptr) {
        std::fprintf(stderr, "Kestrova's main window did not show\n");
        return 1;
    }
    if (mode == "flood") {
        return Flood(app);
    }
    if (mode == "many") {
        return Many(app);
    }
    if (mode == "saved") {
        return Saved(app, sandbox, argv[2]);
    }
    if (mode == "recent") {
        return Recent(app, sandbox, argv[2]);
    }
    const int result = Few(app, argv[2]);
    Sweep();
    return result;
}

// The whole program in memory: every service, the main window's controls
// wired to the handlers the way the real window raises their events, and the
// map-cycle editor window.
#pragma once

#include "app/main.h"
#include "launch/basic_number_conversion.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_controls.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_event_pump.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_local_clock.h"
#include "platform/fake/fake_network.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_profile.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_text_encoding.h"
#include "platform/fake/fake_text_order.h"
#include "unit/fake_servers_dialog_view.h"
#include "unit/fake_main_controls.h"
#include "unit/fake_server_full_view.h"
#include "unit/fake_map_edit_view.h"

namespace kestrova::testing_support {

using namespace platform::fake;

// Every service and control of the program, in memory.
struct FakeProgram : FakeMainControls {
    FakeProgram();

    FakeRegistry registry;
    FakeFileSystem files;
    // Takes `files`, so it must stay declared below it.
    FakeProfile profile{files};
    FakeDialogs dialogs;
    FakeProcessStarter processes;
    FakeSockets sockets;
    FakeReachability reachability;
    launch::BasicNumberConversion numbers;
    FakeEventPump events;
    FakeTextOrder textOrder;
    FakeTextEncoding encoding;
    FakeNetworkAdapters adapters;
    FakeLocalClock clock;
    FakeClipboard clipboard;
    platform::Services services{registry, profile, files,     dialogs,  processes, sockets, reachability,
                                numbers,  events,  textOrder, encoding, adapters,  clock,   clipboard};

    FakeMapEditView mapEditView;
    FakeServersDialogView lanView;
    // Built over the same `reachability` as `waitNetwork`, so the dialog of servers and the wait
    // for a full server share one clock, which PassTime moves on.
    FakeLanNetwork lanNetwork{reachability};
    FakeMainFocus focus;
    FakeServerFullView serverFullView;
    FakeLanNetwork waitNetwork{reachability};
    launch::FullServerWait fullServerWait{serverFullView, waitNetwork, clock};
    // Declared after everything it is given, since members are constructed in this order.
    app::Main main{services, controls, mapEditView, lanView, lanNetwork, focus, fullServerWait};

    static constexpr const char* kGame = "D:\\Games\\Half-Life";
    // "de_dust.bsp" becomes "D:\Games\Half-Life\cstrike\maps\de_dust.bsp", inside the folder that
    // the constructor records in the registry.
    void AddMap(const std::string& fileName) { files.AddFile(std::string(kGame) + "\\cstrike\\maps\\" + fileName); }
    std::string ProgramFile(const std::string& name) const { return "C:\\Kestrova\\" + name; }
};

// Sets up an installed game, then connects the events. The callbacks capture `this` and the views
// keep pointers to members, so a FakeProgram must stay where it was constructed.
inline FakeProgram::FakeProgram() {
    files.SetProgramFolder("C:\\Kestrova");
    files.SetCurrentFolder("C:\\Work");
    files.AddFile(std::string(kGame) + "\\hl.exe");
    // The raw value carries its terminating NUL, as Windows stores a registry string.
    registry.SetRaw("Software\\Valve\\Half-Life", "installpath", std::string(kGame) + '\0');
    maxplayers.onChange = [this] { main.maxplayers_Change(); };
    ipport.onKeyPress = [this](std::int16_t& key) { main.ipport_KeyPress(key); };
    iptoconnect.onKeyPress = [this](std::int16_t& key) { main.iptoconnect_KeyPress(key); };
    // Both views assert that `events` is set when they are shown, so the handlers are connected
    // here, before a test can open either.
    lanView.events = &main.ServersDialog();
    serverFullView.events = &fullServerWait;
    serverFullView.clock = [this] { return reachability.Milliseconds(); };
}

// Lets `ms` pass in `program`'s dialog of servers, a millisecond at a time,
// with the socket's and the timer's events.
inline void PassTime(FakeProgram& program, std::uint32_t ms) {
    servers::ServersDialogEvents& dialog = program.main.ServersDialog();
    // `passed` starts at 1 in each call, so the timer's phase starts over too: at an interval of
    // 50, a call with 120 raises the timer at 50 and 100, while two calls with 30 don't raise it.
    for (std::uint32_t passed = 1; passed <= ms; ++passed) {
        program.reachability.SetClock(program.reachability.Milliseconds() + 1);
        // Raised each millisecond, whether or not a datagram has come, and ahead of the timer.
        dialog.SearchSocket_DataArrival();
        // Read afresh each time round, because a handler may start, stop or change the timer; the
        // first test keeps a stopped timer from being dereferenced.
        if (program.lanView.timerMs && passed % *program.lanView.timerMs == 0) {
            dialog.SearchTimer_Timer();
        }
    }
}

}  // namespace kestrova::testing_support

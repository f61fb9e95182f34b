// Entry point of Kestrova.exe: builds the windows and the platform services,
// runs start-up, which shows the main window, then the message loop.
#include <windows.h>
#include <commctrl.h>

#include "app/main.h"
#include "app/program_end.h"
#include "launch/full_server_wait.h"
#include "servers_window.h"
#include "main_window.h"
#include "map_edit_window.h"
#include "server_full_window.h"
#include "win32_clock.h"
#include "win32_clipboard.h"
#include "win32_dialogs.h"
#include "win32_event_pump.h"
#include "win32_file_system.h"
#include "win32_network.h"
#include "win32_number_conversion.h"
#include "win32_process.h"
#include "win32_profile.h"
#include "win32_registry.h"
#include "win32_text_encoding.h"
#include "win32_text_order.h"

namespace win32 = kestrova::win32;

// The order of the declarations matters: each object is built after those it is handed, and on
// return destroyed before them, `main` first and mainWindow last.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    win32::FailCriticalErrorsQuietly();  // before the first file test
    InitCommonControls();                // the Initialize handler of Main

    win32::MainWindow mainWindow(instance);
    if (!mainWindow.Exists()) {
        return 1;
    }
    win32::MapEditWindow mapEditWindow(instance, mainWindow);
    win32::ServersWindow serversWindow(instance, mainWindow);
    // This network and waitNetwork are separate because a Win32LanNetwork is made for one window
    // and one message number.
    win32::Win32LanNetwork lanNetwork(serversWindow, win32::ServersWindow::kSocketMessage);
    win32::ServerFullWindow serverFullWindow(instance, mainWindow);
    win32::Win32LanNetwork waitNetwork(serverFullWindow, win32::ServerFullWindow::kSocketMessage);

    win32::Win32Registry registry;
    win32::Win32Profile profile;
    win32::Win32FileSystem files;
    win32::Win32Dialogs dialogs(mainWindow);
    win32::Win32ProcessStarter processes;
    win32::Win32Sockets sockets;
    win32::Win32Reachability reachability;
    win32::Win32NumberConversion numbers;
    win32::Win32EventPump events;
    win32::Win32TextOrder textOrder;
    win32::Win32TextEncoding encoding;
    win32::Win32NetworkAdapters adapters;
    win32::Win32LocalClock clock;
    win32::Win32Clipboard clipboard(mainWindow);
    // The initialisers go by position, so a service added here must stand where Services expects
    // it.
    kestrova::platform::Services services{registry, profile, files,     dialogs,  processes, sockets, reachability,
                                          numbers,  events,  textOrder, encoding, adapters,  clock,   clipboard};
    kestrova::launch::FullServerWait fullServerWait(serverFullWindow, waitNetwork, clock);

    kestrova::app::Main main(services, mainWindow.Controls(), mapEditWindow, serversWindow, lanNetwork, mainWindow,
                             fullServerWait);
    // The windows are built before their handlers, which take them as arguments, so the way back
    // is set afterwards. It has to be set before Main_Load, which shows the main window and so
    // lets the player raise events.
    mainWindow.Connect(main);
    mapEditWindow.Connect(main.MapEdit());
    serversWindow.Connect(main.ServersDialog());
    serverFullWindow.Connect(fullServerWait);
    try {
        // ProgramEnd is the one exception caught here; returning from its handler still runs the
        // destructors of everything declared above.
        main.Main_Load();
    } catch (const kestrova::app::ProgramEnd&) {
        return 0;  // the window was never shown
    }
    // The loop runs while the objects above are alive, and its result becomes the exit code of the
    // process.
    return win32::RunMessageLoop({&mainWindow, &mapEditWindow});
}

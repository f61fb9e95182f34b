// The main window and the map-cycle editor as in-memory controls, wired to
// the program's handlers the way the real windows raise their events.
#pragma once

#include "app/main.h"
#include "launch/basic_number_conversion.h"
#include "platform/fake/fake_controls.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_network.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_profile.h"
#include "platform/fake/fake_registry.h"

namespace kestrova::testing_support {

using namespace platform::fake;

class FakeMapEditView : public editors::MapEditView {
public:
    void EnsureCreated() override { created = true; }
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void Destroy() override { created = shown = false; }
    platform::ListControl& List1() override { return list1; }
    platform::ListControl& List2() override { return list2; }

    bool created = false;
    bool shown = false;
    FakeListControl list1;
    FakeListControl list2;
};

class CountingEventPump : public platform::EventPump {
public:
    void RunPending() override { ++runs; }
    int runs = 0;
};

// Every service and control of the program, in memory.
struct FakeProgram {
    FakeProgram();

    FakeRegistry registry;
    FakeFileSystem files;
    FakeProfile profile{files};
    FakeDialogs dialogs;
    FakeProcessStarter processes;
    FakeSockets sockets;
    FakeReachability reachability;
    launch::BasicNumberConversion numbers;
    CountingEventPump events;
    platform::Services services{registry, profile, files,        dialogs, processes,
                                sockets,  reachability, numbers, events};

    FakeComboControl mapname{"MapName"};
    FakeTextControl maxplayers{"4", 2};
    FakeMaskedTextControl password{"", 20};
    FakeTextControl iptoconnect{"", 16};
    FakeTextControl ipport{"27015", 5};
    FakeMaskedTextControl passwordjoin{"", 20};
    FakeTextControl frame2{"Create Server"};
    FakeTextControl frame3{"Join Server"};
    FakeCheckItem ipxMenu, joystickMenu, dialupMenu, loggingMenu;
    FakeMenuItemArray loadcreate{"Blank Parameters"};
    FakeMenuItemArray loadjoin{"Blank Parameters"};
    FakeWindowControl window;
    app::MainControls controls{mapname,     maxplayers,   password,   iptoconnect, ipport,
                               passwordjoin, frame2,      frame3,     ipxMenu,     joystickMenu,
                               dialupMenu,  loggingMenu,  loadcreate, loadjoin,    window};
    FakeMapEditView mapEditView;
    app::Main main{services, controls, mapEditView};

    static constexpr const char* kGame = "D:\\Games\\Half-Life";
    void AddMap(const std::string& fileName) { files.AddFile(std::string(kGame) + "\\cstrike\\maps\\" + fileName); }
    std::string ProgramFile(const std::string& name) const { return "C:\\Kestrova\\" + name; }
};

inline FakeProgram::FakeProgram() {
    files.SetProgramFolder("C:\\Kestrova");
    files.SetCurrentFolder("C:\\Work");
    files.AddFile(std::string(kGame) + "\\hl.exe");
    registry.SetRaw("Software\\Valve\\Half-Life", "installpath", std::string(kGame) + '\0');
    maxplayers.onChange = [this] { main.maxplayers_Change(); };
    ipport.onKeyPress = [this](std::int16_t& key) { main.ipport_KeyPress(key); };
    iptoconnect.onKeyPress = [this](std::int16_t& key) { main.iptoconnect_KeyPress(key); };
}

}  // namespace kestrova::testing_support

#include "app/main.h"

#include <exception>

#include "window/texts.h"

namespace kestrova::app {

namespace {
constexpr const char* kContactAddress = "bugs@kestrova.example";

// Runs one step of start-up: a step that fails is abandoned and start-up goes
// on. Ending the program (ProgramEnd) is no failure and passes through.
template <typename Step>
void Guarded(Step step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

// The About box's text: four lines joined by CR LF.
std::string AboutText() {
    return std::string("Kestrova By Mirrowen\r\n") + "Report any Bugs/Suggestions To " + kContactAddress + "\r\n" +
           "Beta 1 GUI Type 3\r\n" + "Updated on 2/25/03";
}
}  // namespace

Main::Main(platform::Services& services, window::MainControls& controls, editors::MapEditView& mapEditView,
           servers::ServersDialogView& lanView, platform::LanNetwork& lanNetwork, window::MainFocus& focus,
           launch::FullServerWait& fullServerWait)
    : services_(services),
      controls_(controls),
      mapEditView_(mapEditView),
      state_(services.files, services.textOrder, services.files.CurrentFolder()),
      setServer_(services.profile, services.files.ProgramFolder() + presets::kCreateFileName),
      setServerLowerCase_(services.profile, services.files.ProgramFolder() + "\\setServer.ini"),
      getServer_(services.profile, services.files.ProgramFolder() + presets::kJoinFileName),
      installLocation_(services.registry, services.dialogs, services.files, services.encoding),
      recentServers_(services.files, services.clock, services.files.ProgramFolder() + servers::kRecentFileName),
      launchOptions_(controls, getServer_, services.files),
      entryFieldRules_(controls, services.numbers),
      launchCommands_(controls, state_, launchOptions_, services.dialogs, services.numbers, services.processes,
                      services.reachability, recentServers_, fullServerWait, focus),
      presetMenus_(controls, state_, setServer_, setServerLowerCase_, getServer_, services.files, services.events),
      presetSaving_(controls, state_, setServer_, getServer_, presetMenus_, services.files, services.dialogs,
                    services.numbers, services.events),
      mapEdit_(mapEditView, state_, services.files, services.dialogs),
      screenNameEditor_(state_, services.files, services.dialogs),
      localAddress_(services.adapters, services.sockets, services.dialogs),
      serversDialog_(lanView, lanNetwork, services.clipboard, controls, focus, presetMenus_, recentServers_,
                     services.clock, services.encoding) {}

void Main::Main_Load() {
    Guarded([&] { launchOptions_.RestoreLaunchOptions(); });
    Guarded([&] { installLocation_.LocateGameFolder(state_); });
    Guarded([&] { LoadMapCatalogue(); });
    // No frame shows a Load menu before it is opened, and no event is handled
    // before start-up ends: the window shows first, and sooner.
    controls_.window.ShowFirstTime();
    Guarded([&] { presetMenus_.RebuildCreateMenu(); });
    Guarded([&] { presetMenus_.RebuildJoinMenu(); });
}

void Main::LoadMapCatalogue() {
    window::MapCatalogue& catalogue = state_.mapfiles;
    (void)catalogue.SetFolder(state_.gamedircs);  // an unlistable folder leaves the working folder
    catalogue.SetPattern("*.bsp");
    for (int index = 0; index < catalogue.Count(); ++index) {
        Guarded([&] {
            if (catalogue.MakeCurrent(index)) {
                controls_.mapname.List().Append(window::BaseNameOfMapFile(catalogue.CurrentFileName()));
            }
        });
    }
}

void Main::Main_Unload() { mapEditView_.Destroy(); }

void Main::aboutbox_Click() { services_.dialogs.MessageBox(AboutText(), "About", platform::box::kIconInformation); }

}  // namespace kestrova::app

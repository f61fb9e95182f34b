// The main window's logic: the shared state, start-up, About and shut-down,
// and the handlers of every control and menu item, each passed on to the
// part of the program that owns it.
#pragma once

#include "app/install_location.h"
#include "editors/map_edit.h"
#include "editors/screen_name_editor.h"
#include "servers/servers_dialog.h"
#include "launch/entry_field_rules.h"
#include "launch/launch_commands.h"
#include "launch/launch_options.h"
#include "net/local_address.h"
#include "platform/services.h"
#include "presets/preset_file.h"
#include "presets/preset_menus.h"
#include "presets/preset_saving.h"
#include "window/main_controls.h"
#include "window/main_events.h"
#include "window/main_state.h"

namespace kestrova::app {

class Main : public window::MainEvents {
public:
    // The dialog "LAN Servers" searches `lanNetwork` and sends the focus
    // back through `focus` when it closes, as "Join and Play" does when the
    // player gives up the wait for a free slot, `fullServerWait`.
    Main(platform::Services& services, window::MainControls& controls, editors::MapEditView& mapEditView,
         servers::ServersDialogView& lanView, platform::LanNetwork& lanNetwork, window::MainFocus& focus,
         launch::FullServerWait& fullServerWait);

    // Restores the launch options, locates the game folder, lists the maps, shows the window and
    // then builds the two Load menus. The folder has to come before the maps, which are looked up
    // in gamedircs. A step that throws a std::exception is skipped and the next still runs, while
    // ProgramEnd leaves the function at once.
    void Main_Load() override;
    // Destroys the map-cycle window, which does not block the main window and so can still be open
    // when that one closes.
    void Main_Unload() override;

    void loadcreatemenu_Click() override { presetMenus_.loadcreatemenu_Click(); }
    void loadcreate_Click(std::int16_t index) override { presetMenus_.loadcreate_Click(index); }
    void savecreatemenu_Click() override { presetSaving_.savecreatemenu_Click(); }
    void langamemenu_Click() override { launchOptions_.langamemenu_Click(); }
    void loadgetmenu_Click() override { presetMenus_.loadgetmenu_Click(); }
    void loadjoin_Click(std::int16_t index) override { presetMenus_.loadjoin_Click(index); }
    void savegetmenu_Click() override { presetSaving_.savegetmenu_Click(); }
    void findlanmenu_Click() override { serversDialog_.findlanmenu_Click(); }
    void savedmenu_Click() override { serversDialog_.savedmenu_Click(); }
    void recentmenu_Click() override { serversDialog_.recentmenu_Click(); }
    void IPXmenu_Click() override { launchOptions_.IPXmenu_Click(); }
    void joystickmenu_Click() override { launchOptions_.joystickmenu_Click(); }
    void Usingdialupmenu_Click() override { launchOptions_.Usingdialupmenu_Click(); }
    void loggingmenu_Click() override { launchOptions_.loggingmenu_Click(); }
    void displayip_Click() override { localAddress_.displayip_Click(); }
    void mapcycle_Click() override { mapEdit_.Open(); }
    void screenname_Click() override { screenNameEditor_.screenname_Click(); }
    void aboutbox_Click() override;

    void Command1_Click() override { launchCommands_.Command1_Click(); }
    void Command6_Click() override { launchCommands_.Command6_Click(); }
    // The reference is handed on as it is, so whatever the field rules store in keyAscii reaches
    // the caller.
    void ipport_KeyPress(std::int16_t& keyAscii) override { entryFieldRules_.ipport_KeyPress(keyAscii); }
    void iptoconnect_KeyPress(std::int16_t& keyAscii) override { entryFieldRules_.iptoconnect_KeyPress(keyAscii); }
    void maxplayers_Change() override { entryFieldRules_.maxplayers_Change(); }
    void Label1_MouseUp(int button) override { entryFieldRules_.Label1_MouseUp(button); }
    void Label6_MouseDown(int button) override { entryFieldRules_.Label6_MouseDown(button); }

    // The events of the map-cycle editor window.
    editors::MapEditEvents& MapEdit() { return mapEdit_; }
    // The events of the dialog "LAN Servers".
    servers::ServersDialogEvents& ServersDialog() { return serversDialog_; }
    const window::MainState& State() const { return state_; }

private:
    // Needs gamedircs to be set. Each map is added under its own guard, so one that fails is left
    // out and the rest still reach the mapname list.
    void LoadMapCatalogue();

    platform::Services& services_;
    window::MainControls& controls_;
    editors::MapEditView& mapEditView_;
    window::MainState state_;
    presets::PresetFile setServer_;
    presets::PresetFile setServerLowerCase_;
    presets::PresetFile getServer_;
    InstallLocation installLocation_;
    servers::RecentServers recentServers_;
    launch::LaunchOptions launchOptions_;
    launch::EntryFieldRules entryFieldRules_;
    launch::LaunchCommands launchCommands_;
    presets::PresetMenus presetMenus_;
    presets::PresetSaving presetSaving_;
    editors::MapEdit mapEdit_;
    editors::ScreenNameEditor screenNameEditor_;
    net::LocalAddress localAddress_;
    servers::ServersDialog serversDialog_;
};

}  // namespace kestrova::app

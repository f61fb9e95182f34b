// The map-cycle editor: the logic of the window MapEdit, which edits the
// lines of cstrike\mapcycle.txt against the installed maps.
#pragma once

#include <string>
#include <vector>

#include "editors/map_edit_view.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "window/main_state.h"

namespace kestrova::editors {

class MapEdit : public MapEditEvents {
public:
    MapEdit(MapEditView& view, const window::MainState& state, platform::FileSystem& files, platform::Dialogs& dialogs);

    // The main window's menu item "Edit Mapcycle..": both lists are rebuilt
    // from the file and the map catalogue, unsaved changes are dropped.
    void Open();

    void Command1_Click() override { Add(); }
    void List1_DblClick() override { Add(); }
    void Command6_Click() override;
    void Command2_Click() override { Remove(); }
    void List2_DblClick() override { Remove(); }
    void Command3_Click() override;
    void Command4_Click() override;
    void Command5_Click() override;
    void MapEdit_Unload() override;

private:
    void Add();
    void Remove();
    // Leaves the editor hidden and tells the player why.
    void Refuse(const std::string& message);
    std::string Path() const;

    MapEditView& view_;
    const window::MainState& state_;
    platform::FileSystem& files_;
    platform::Dialogs& dialogs_;
    // The entries of List2, in its order, with all their bytes: a list box
    // keeps an entry only up to its first NUL, and the file must come back
    // whole, so what Ok writes is kept here and not read back from the list.
    std::vector<std::string> cycle_;
};

}  // namespace kestrova::editors

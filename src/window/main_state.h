// The values of the main window that several commands share.
#pragma once

#include <string>

#include "window/map_catalogue.h"

namespace kestrova::window {

struct MainState {
    MainState(platform::FileSystem& files, platform::TextOrder& order, std::string workingFolder)
        : mapfiles(files, order, std::move(workingFolder)) {}

    std::string gamedir;    // the install folder, the one that holds hl.exe
    std::string gamedircs;  // the maps folder: install folder + "\cstrike\maps\"
    MapCatalogue mapfiles;
    std::string servername;      // name of the current Create preset
    std::string servernamejoin;  // name of the current Join preset
    std::string anumber = "0";   // section chosen by the last slot search
};

}  // namespace kestrova::window

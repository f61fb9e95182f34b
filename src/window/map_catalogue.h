// The catalogue of installed maps: the "*.bsp" files of the maps folder, in
// the order of the platform's sorted file list. A snapshot taken at start-up;
// nothing refreshes it later.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_order.h"

namespace kestrova::window {

class MapCatalogue {
public:
    // The catalogue starts on `startFolder` (the working folder) with no
    // pattern and so no entries; `order` sorts what the folder lists.
    MapCatalogue(platform::FileSystem& files, platform::TextOrder& order, std::string startFolder);

    // Points the catalogue at another folder; false, and no change, when there
    // is no such folder.
    bool SetFolder(const std::string& folder);
    // Lists the folder's ordinary files that match `pattern`, in the order in
    // which a sorted list box holds their names.
    void SetPattern(const std::string& pattern);

    int Count() const { return static_cast<int>(names_.size()); }
    const std::string& FileName(int index) const;
    // False, and the current entry unchanged, for an index not below Count().
    [[nodiscard]] bool MakeCurrent(int index);
    // Empty text before any entry has been made current.
    std::string CurrentFileName() const;

    std::string MapBaseName(int index) const;
    std::vector<std::string> InstalledMapNames() const;
    bool IsInstalledMap(const std::string& text) const;

private:
    platform::FileSystem& files_;
    platform::TextOrder& order_;
    std::string folder_;
    std::vector<std::string> names_;
    int current_ = -1;
};

// A map file's name without its last four characters.
std::string BaseNameOfMapFile(const std::string& fileName);

}  // namespace kestrova::window

/*
 * Holds a sorted snapshot of the file names in one folder, plus an index that marks one of them as
 * current. The folder is chosen first and the pattern second, since setting the pattern is what
 * reads the folder; a later folder change leaves the old names in place until then. The base names
 * and the installed test are worked out from the snapshot on each call.
 */
#include "window/map_catalogue.h"

#include <algorithm>
#include <stdexcept>

namespace kestrova::window {

MapCatalogue::MapCatalogue(platform::FileSystem& files, platform::TextOrder& order, std::string startFolder)
    : files_(files), order_(order), folder_(std::move(startFolder)) {}

bool MapCatalogue::SetFolder(const std::string& folder) {
    if (!files_.IsFolder(folder)) {
        return false;
    }
    folder_ = folder;
    return true;
}

void MapCatalogue::SetPattern(const std::string& pattern) {
    // A folder that cannot be listed gives an empty catalogue, not an error.
    names_ = files_.ListFiles(folder_, pattern).value_or(std::vector<std::string>{});
    order_.Sort(names_);
    // The old index would point into the previous list.
    current_ = -1;
}

const std::string& MapCatalogue::FileName(int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("map catalogue index");
    }
    return names_[static_cast<std::size_t>(index)];
}

bool MapCatalogue::MakeCurrent(int index) {
    if (index < 0 || index >= Count()) {
        return false;
    }
    current_ = index;
    return true;
}

std::string MapCatalogue::CurrentFileName() const { return current_ < 0 ? std::string{} : FileName(current_); }

std::string MapCatalogue::MapBaseName(int index) const { return BaseNameOfMapFile(FileName(index)); }

std::vector<std::string> MapCatalogue::InstalledMapNames() const {
    std::vector<std::string> baseNames;
    baseNames.reserve(names_.size());
    std::transform(names_.begin(), names_.end(), std::back_inserter(baseNames), BaseNameOfMapFile);
    return baseNames;
}

// Compares exactly, case included: "DE_DUST" does not match "de_dust.bsp".
bool MapCatalogue::IsInstalledMap(const std::string& text) const {
    return std::any_of(names_.begin(), names_.end(),
                       [&](const std::string& name) { return BaseNameOfMapFile(name) == text; });
}

// "de_dust.bsp" has 11 characters and gives the first 7, "de_dust"; ".bsp" gives empty text. The
// size test also keeps the unsigned subtraction from wrapping on shorter names.
std::string BaseNameOfMapFile(const std::string& fileName) {
    return fileName.size() <= 4 ? std::string{} : fileName.substr(0, fileName.size() - 4);
}

}  // namespace kestrova::window

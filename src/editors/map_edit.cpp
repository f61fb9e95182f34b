#include "editors/map_edit.h"

#include <vector>

#include "editors/game_file.h"
#include "editors/text_lines.h"

namespace kestrova::editors {

namespace {
void Fill(platform::ListControl& list, const std::vector<std::string>& texts) {
    list.Clear();
    for (const auto& text : texts) {
        list.Append(text);
    }
    list.Select(-1);
}

std::vector<std::string> Items(const platform::ListControl& list) {
    const int count = list.Count();
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        items.push_back(list.Item(i));
    }
    return items;
}
}  // namespace

MapEdit::MapEdit(MapEditView& view, const app::MainState& state, platform::FileSystem& files,
                 platform::Dialogs& dialogs)
    : view_(view), state_(state), files_(files), dialogs_(dialogs) {}

std::string MapEdit::Path() const { return state_.gamedir + "\\cstrike\\mapcycle.txt"; }

void MapEdit::Open() {
    view_.EnsureCreated();
    // A file that is missing or cannot be read opens as an empty cycle; Ok
    // then creates it.
    Fill(view_.List2(), SplitMapCycleLines(files_.ReadFile(Path()).value_or(std::string{})));
    Fill(view_.List1(), state_.mapfiles.InstalledMapNames());
    view_.Show();
}

void MapEdit::Add() {
    const platform::ListControl& available = view_.List1();
    platform::ListControl& cycle = view_.List2();
    const int source = available.Selected();
    // Just below the selected entry, or at the top when none is selected;
    // either way the selected entry keeps its place.
    cycle.Insert(cycle.Selected() + 1, source < 0 ? std::string{} : available.Item(source));
    if (cycle.Count() == 1) {
        cycle.Select(0);
    }
}

void MapEdit::Command6_Click() { Fill(view_.List2(), state_.mapfiles.InstalledMapNames()); }

void MapEdit::Remove() {
    platform::ListControl& cycle = view_.List2();
    const int removed = cycle.Selected();
    if (removed >= 0) {
        cycle.Remove(removed);
    }
    // The entry that took the removed one's place, else the last; with no
    // selection nothing is removed and the last entry is selected.
    const int count = cycle.Count();
    cycle.Select(removed >= 0 && removed < count ? removed : count - 1);
}

void MapEdit::Command3_Click() { Fill(view_.List2(), {}); }

void MapEdit::Command4_Click() {
    view_.Hide();
    if (!RewriteGameFile(files_, dialogs_, Path(), JoinMapCycleLines(Items(view_.List2())))) {
        view_.Show();  // the edited list stays, so the user can try again or cancel
    }
}

void MapEdit::Command5_Click() { view_.Hide(); }

void MapEdit::MapEdit_Unload() { view_.Destroy(); }

}  // namespace kestrova::editors

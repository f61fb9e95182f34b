#include "editors/map_edit.h"

#include <utility>
#include <vector>

#include "editors/game_file.h"
#include "editors/text_lines.h"
#include "window/texts.h"

namespace kestrova::editors {

namespace {
// Fills the list with nothing selected; returns the texts that it took.
std::vector<std::string> Fill(platform::ListControl& list, std::vector<std::string> texts) {
    list.Clear();
    std::vector<std::string> taken;
    taken.reserve(texts.size());
    for (auto& text : texts) {
        if (list.Append(text)) {
            taken.push_back(std::move(text));
        }
    }
    list.Select(-1);
    return taken;
}
}  // namespace

MapEdit::MapEdit(MapEditView& view, const window::MainState& state, platform::FileSystem& files,
                 platform::Dialogs& dialogs)
    : view_(view), state_(state), files_(files), dialogs_(dialogs) {}

std::string MapEdit::Path() const { return state_.gamedir + "\\cstrike\\mapcycle.txt"; }

void MapEdit::Open() {
    // A missing file opens as an empty cycle, and Ok creates it. A file that
    // is there but cannot be read, or not shown whole, is no empty cycle: an
    // editor whose Ok would replace it is not shown.
    const std::optional<std::string> content = files_.ReadFile(Path());
    if (!content && files_.Exists(Path())) {
        Refuse(window::FileNotReadText(Path()));
        return;
    }
    view_.EnsureCreated();
    std::vector<std::string> lines = SplitMapCycleLines(content.value_or(std::string{}));
    cycle_ = Fill(view_.List2(), lines);
    if (cycle_.size() != lines.size()) {
        Refuse(window::FileNotShownWholeText(Path()));
        return;
    }
    Fill(view_.List1(), state_.mapfiles.InstalledMapNames());
    view_.Show();
}

void MapEdit::Refuse(const std::string& message) {
    view_.Hide();
    dialogs_.MessageBox(message, window::kAppTitle, platform::box::kOk);
}

void MapEdit::Add() {
    const platform::ListControl& available = view_.List1();
    platform::ListControl& cycle = view_.List2();
    const int source = available.Selected();
    // Just below the selected entry, or at the top when none is selected;
    // either way the selected entry keeps its place.
    const int at = cycle.Selected() + 1;
    std::string text = source < 0 ? std::string{} : available.Item(source);
    if (cycle.Insert(at, text)) {
        cycle_.insert(cycle_.begin() + at, std::move(text));
    }
    if (cycle.Count() == 1) {
        cycle.Select(0);
    }
}

void MapEdit::Command6_Click() { cycle_ = Fill(view_.List2(), state_.mapfiles.InstalledMapNames()); }

void MapEdit::Remove() {
    platform::ListControl& cycle = view_.List2();
    const int removed = cycle.Selected();
    if (removed >= 0) {
        cycle.Remove(removed);
        cycle_.erase(cycle_.begin() + removed);
    }
    // The entry that took the removed one's place, else the last; with no
    // selection nothing is removed and the last entry is selected.
    const int count = cycle.Count();
    cycle.Select(removed >= 0 && removed < count ? removed : count - 1);
}

void MapEdit::Command3_Click() { cycle_ = Fill(view_.List2(), {}); }

void MapEdit::Command4_Click() {
    view_.Hide();
    if (!RewriteGameFile(files_, dialogs_, Path(), JoinMapCycleLines(cycle_))) {
        view_.Show();  // the edited list stays, so the user can try again or cancel
    }
}

void MapEdit::Command5_Click() { view_.Hide(); }

void MapEdit::MapEdit_Unload() { view_.Destroy(); }

}  // namespace kestrova::editors

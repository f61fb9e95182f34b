/*
 * Changes the player's name in config.cfg: a click reads the file, splits it into lines, offers
 * the current name for editing and hands all the lines to RewriteGameFile. The file is read anew
 * on each click, so no text is kept between calls.
 */
#include "editors/screen_name_editor.h"

#include <algorithm>
#include <vector>

#include "editors/game_file.h"
#include "editors/text_lines.h"
#include "window/texts.h"

namespace kestrova::editors {

bool IsNameLine(const std::string& line) { return line.compare(0, 4, "name") == 0; }

// Drops the 6 characters before the name and the closing quote: name "Bob" has 10 characters, so 3
// are taken from position 6. An empty name makes a line of 7 and gives empty text.
std::string NameOfLine(const std::string& line) {
    return line.size() <= 7 ? std::string{} : line.substr(6, line.size() - 7);
}

ScreenNameEditor::ScreenNameEditor(const window::MainState& state, platform::FileSystem& files,
                                   platform::Dialogs& dialogs)
    : state_(state), files_(files), dialogs_(dialogs) {}

std::string ScreenNameEditor::Path() const { return state_.gamedir + "\\cstrike\\config.cfg"; }

void ScreenNameEditor::screenname_Click() {
    const auto content = files_.ReadFile(Path());
    if (!content) {
        dialogs_.MessageBox(files_.Exists(Path()) ? window::FileNotReadText(Path()) : window::FileNotFoundText(Path()),
                            window::kAppTitle, platform::box::kOk);
        return;
    }
    std::vector<std::string> lines = SplitConfigLines(*content);
    const auto last = std::find_if(lines.rbegin(), lines.rend(), IsNameLine);
    const std::string current = last == lines.rend() ? std::string{} : NameOfLine(*last);

    const std::string answer = dialogs_.InputBox("Enter Your New Screen Name :", "Edit Screen Name", current);
    const auto first = std::find_if(lines.begin(), lines.end(), IsNameLine);
    // An empty answer leaves the file untouched, and a file without a name line gets none added.
    if (answer.empty() || first == lines.end()) {
        return;
    }
    *first = "name \"" + answer + "\"";
    RewriteGameFile(files_, dialogs_, Path(), JoinLines(lines));
}

}  // namespace kestrova::editors

/*
 * Writes a game file through ReplaceFile and reports a failure in a message box that names the
 * path, so callers need no message of their own.
 */
#include "editors/game_file.h"

#include "window/texts.h"

namespace kestrova::editors {

bool RewriteGameFile(platform::FileSystem& files, platform::Dialogs& dialogs, const std::string& path,
                     const std::string& content) {
    if (files.ReplaceFile(path, content)) {
        return true;
    }
    dialogs.MessageBox(window::FileNotWrittenText(path), window::kAppTitle, platform::box::kOk);
    return false;
}

}  // namespace kestrova::editors

// Rewriting one of the game's text files without risking the player's copy.
#pragma once

#include <string>

#include "platform/dialogs.h"
#include "platform/file_system.h"

namespace kestrova::editors {

// Replaces the file with `content` in one step. When that fails, the old file
// stays as it was and the user is told; the result says whether it worked.
bool RewriteGameFile(platform::FileSystem& files, platform::Dialogs& dialogs, const std::string& path,
                     const std::string& content);

}  // namespace kestrova::editors

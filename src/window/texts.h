// Texts that several parts of the program share.
#pragma once

#include <string>

namespace kestrova::window {

// The application title: the main window's caption and the title of every
// message box that has none of its own.
inline constexpr const char* kAppTitle = "Kestrova";

// What the editors of the game's files tell the player; `path` is the file's
// full path.
inline std::string FileNotFoundText(const std::string& path) { return "The file " + path + " was not found."; }
inline std::string FileNotReadText(const std::string& path) {
    return "The file " + path + " could not be read. It was left as it was.";
}
inline std::string FileNotShownWholeText(const std::string& path) {
    return "The file " + path + " has lines that the list cannot hold. It was left as it was.";
}
inline std::string FileNotWrittenText(const std::string& path) {
    return "Could not write " + path + ". The file was left as it was.";
}

}  // namespace kestrova::window

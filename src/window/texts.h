// Texts that several parts of the program share.
#pragma once

namespace kestrova::app {

// The application title: the main window's caption and the title of every
// message box that has none of its own.
inline constexpr const char* kAppTitle = "Kestrova";

}  // namespace kestrova::app

// Ending the program at once, from anywhere in start-up.
#pragma once

namespace kestrova::app {

// Thrown to end the program: nothing after the throw runs, and no guard of a
// start-up step catches it (it is no std::exception).
struct ProgramEnd {};

[[noreturn]] inline void EndProgram() { throw ProgramEnd{}; }

}  // namespace kestrova::app

#pragma once

namespace sw::cli {

// The window and the commands that play or talk MIDI live in programs of their own, installed
// beside slicewright in its library folder, so that the other commands start without loading
// the window's, sound or MIDI libraries. They are found from where this executable lies (the
// build tree and any install prefix keep the same layout), never through PATH or a shell.
inline constexpr const char* kWindowProgram = "slicewright-window";
inline constexpr const char* kSoundProgram = "slicewright-sound";

// Replaces this process with the companion program of that name, passing on the arguments
// (argv[0] included). Returns only when it cannot be started, with the reason printed.
int execCompanion(const char* program, char** argv);

} // namespace sw::cli

#pragma once

namespace sw {

// The start of every temporary name the program gives a file or folder beside its target; the
// process id and a unique part follow, so that a later run knows what a run that is gone left.
inline constexpr const char* kTempPrefix = ".slicewright-";

// True when the name is prefix, a process id and '-', and that process has ended: what it
// left is stale, while a live program may be saving under the name now.
bool leftByEndedProgram(const char* name, const char* prefix);

} // namespace sw

#pragma once

namespace sw {

// The start of every temporary name the program gives a file or folder beside its target; the
// process id and a unique part follow, so that a later run knows what a run that is gone left.
inline constexpr const char* kTempPrefix = ".slicewright-";

} // namespace sw

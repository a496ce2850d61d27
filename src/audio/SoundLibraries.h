#pragma once

namespace sw {

// JACK and ALSA print every failed probe (no server running, no card) to the console; the
// program reports the failures that matter itself. Quiets both for the whole process; safe
// to call more than once.
void quietSoundLibraries();

} // namespace sw

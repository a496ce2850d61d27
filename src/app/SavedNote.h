#pragma once

#include <QString>

#include <string>
#include <vector>

namespace sw {

// What a finished save wrote and where, for the status bar: "loop.wav saved to …/kit" for one
// file, "14 segments saved to …/kit" for several (several names what they are). The folder
// goes by its own name so that the note fits. Empty for no files.
QString savedNote(const std::vector<std::string>& files, const char* several);

} // namespace sw

#pragma once

#include <QString>

namespace sw {

// Where the program finds the files it ships beside its executable.
class DataLocations {
public:
    // The folder of the HTML user manual, or an empty string when there is none: the
    // installed one (share/slicewright/manual under the executable's prefix), or the
    // source tree's docs/manual for the executable of the build tree.
    static QString manualDirectory();

    // The same for an executable in the given folder.
    static QString manualDirectoryFor(const QString& executableDirectory);
};

} // namespace sw

#pragma once

#include <QString>

namespace sw {

// Where the program finds the files it ships beside its executable, and keeps its own.
class DataLocations {
public:
    // The program's cache folder, where the demo loop is written.
    static QString cacheDirectory();
    // The path lies in that folder: no file dialog starts there, it is no folder of the
    // user's.
    static bool inCache(const QString& path);
    // The name a save dialog starts with for the document's file: the file's own path, or its
    // name alone for a file in the cache, so that the dialog opens in the user's folder.
    static QString dialogName(const QString& path);

    // The folder of the HTML user manual, or an empty string when there is none: the
    // installed one (share/slicewright/manual under the executable's prefix), or the
    // source tree's docs/manual for the executable of the build tree.
    static QString manualDirectory();

    // The same for an executable in the given folder.
    static QString manualDirectoryFor(const QString& executableDirectory);
};

} // namespace sw

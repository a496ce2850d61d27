#pragma once

#include "document/SampleDocument.h"

#include <stdexcept>
#include <string>

namespace sw {

// A load that could not read the file; what() is the message to show.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the data of a loaded WAV file lies in memory. Copied: read into memory of its own, the
// file free to change at once. Mapped: the file's cached pages themselves, copy-on-write,
// which saves zeroing and filling fresh memory; for a process that is done with the file
// before anyone changes it (the headless commands), as one that shortens the file while it
// is mapped ends the process. AIFF data is always copied, as it is converted.
enum class SampleMemory { Copied, Mapped };

// Reads the format and the PCM data of a probed file into the document: odd mono and partial
// stereo frames are cut off, the guard bytes appended, AIFF converted to little-endian; what
// the file holds beside its samples goes to the document's metadata.
// Throws LoadError with the "Unable to load file" message; the document then holds no data.
void readSampleData(
    SampleDocument& doc, const std::string& path, SampleMemory memory = SampleMemory::Copied);

// The document side of Close: flags of the point table cleared, data emptied, no file.
// clearDocument leaves telling to its caller (it also runs on a loading worker).
void clearDocument(SampleDocument& doc);
void closeDocument(SampleDocument& doc);

// The document side of a load from a path that passed the probe: closes the old document,
// reads the data and sets up the state of a fresh document with find pending. Throws
// LoadError, leaving no document present.
void loadDocument(SampleDocument& doc, const std::string& path, bool readOnly, bool setOneBar,
    SampleMemory memory = SampleMemory::Copied);

// The state every fresh document starts in (after a load, or a sample received from a
// sampler): sensitivity at 0 with threshold 65536, linked mode, both channels selected,
// locators and view over the whole data, bars from "SetOneBar", no segment selected,
// document present and find pending. The caller notifies once the rest of its change is done.
void resetLoadedState(SampleDocument& doc, bool setOneBar);

} // namespace sw

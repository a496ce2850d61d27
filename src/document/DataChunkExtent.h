#pragma once

namespace sw {

class ImportSource;

// True when a RIFF WAVE or AIFF/AIFF-C file declares a sample data chunk longer than the
// bytes that follow it. The decoder quietly plays such a file only up to its end; a copy of
// it would silently lose the rest, so the importer refuses it instead. A data size of
// 0xFFFFFFFF (a stream that was never finished) means "to the end of the file".
bool dataChunkRunsPastEnd(ImportSource& source);

} // namespace sw

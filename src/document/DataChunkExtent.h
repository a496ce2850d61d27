#pragma once

#include <cstdint>
#include <optional>

namespace sw {

class ImportSource;

// True when a RIFF WAVE or AIFF/AIFF-C file declares a sample data chunk longer than the
// bytes that follow it. The decoder quietly plays such a file only up to its end; a copy of
// it would silently lose the rest, so the importer refuses it instead. A data size of
// 0xFFFFFFFF (a stream that was never finished) means "to the end of the file".
bool dataChunkRunsPastEnd(ImportSource& source);

// The rate in the COMM chunk of an AIFF/AIFF-C file as the reader takes it (0 for one the
// reader calls a damaged header); none for other files. The decoder rounds a rate of 0 or a
// denormal up to 1 Hz, which must not make such a file open.
std::optional<std::uint32_t> aiffHeaderRate(ImportSource& source);

} // namespace sw

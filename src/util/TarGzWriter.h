#pragma once

#include "util/SafeFileWriter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sw {

// Writes a gzip-compressed POSIX tar archive (ustar) into a file, entry by entry, so that
// large members are streamed instead of held in memory. Names are relative paths with "/"
// between folders; a member's size is given before its bytes. Every failure throws
// FileError.
class TarGzWriter {
public:
    explicit TarGzWriter(SafeFileWriter& out);
    ~TarGzWriter();
    TarGzWriter(const TarGzWriter&) = delete;
    TarGzWriter& operator=(const TarGzWriter&) = delete;

    void addFolder(const std::string& name);
    // Starts a regular file of exactly size bytes, which write() then delivers.
    void beginFile(const std::string& name, std::uint64_t size);
    void write(const void* data, std::size_t bytes);
    void addFile(const std::string& name, const void* data, std::size_t bytes);

    // Ends the archive and the compressed stream; the file is then complete but not yet
    // committed.
    void finish();

private:
    void header(const std::string& name, char type, std::uint64_t size, unsigned mode);
    void endMember();
    void deflateInto(const std::uint8_t* data, std::size_t bytes, bool last);

    struct Stream;
    SafeFileWriter& m_out;
    std::unique_ptr<Stream> m_stream;
    std::uint64_t m_memberLeft = 0;
    std::uint64_t m_memberSize = 0;
    std::uint64_t m_archiveBytes = 0;
    bool m_inMember = false;
    bool m_finished = false;
};

} // namespace sw

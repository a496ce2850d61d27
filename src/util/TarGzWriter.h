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
//
// The archive is compressed in parts of kPartBytes, each its own gzip member (readers join
// the members of a file as one stream), side by side over the thread pool while the caller
// goes on producing the next parts.
class TarGzWriter {
public:
    static constexpr std::size_t kPartBytes = 1 << 20;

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
    void append(const std::uint8_t* data, std::size_t bytes);
    // Hands the parts gathered so far to the compression, once the previous ones are written.
    void flushParts();
    void writeCompressed();

    struct Compression;
    SafeFileWriter& m_out;
    std::unique_ptr<Compression> m_compression;
    std::uint64_t m_memberLeft = 0;
    std::uint64_t m_memberSize = 0;
    std::uint64_t m_archiveBytes = 0;
    bool m_inMember = false;
    bool m_finished = false;
};

} // namespace sw

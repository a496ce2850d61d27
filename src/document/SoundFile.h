#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>

namespace sw {

class ImportSource;

// The decoder reads a source through these, so it never sees more than the source.
struct VirtualFile {
    ImportSource& source;
    sf_count_t position = 0;
    bool readFailed = false;
};

// One open decoder handle on a source. Throws ImportError with the reader's "Unable to load
// file" message when the decoder does not know the file.
class SoundFile {
public:
    explicit SoundFile(ImportSource& source);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    SNDFILE* handle() const { return m_handle; }
    const SF_INFO& info() const { return m_info; }
    bool readFailed() const { return m_file.readFailed; }
    ImportSource& source() const { return m_file.source; }
    // Where the decoder's next read of the source starts.
    std::uint64_t position() const { return static_cast<std::uint64_t>(m_file.position); }

    // The decoder's name of a container or encoding code, without its owner in brackets.
    std::string formatName(int format);

private:
    VirtualFile m_file;
    SF_INFO m_info {};
    SNDFILE* m_handle = nullptr;
};

} // namespace sw

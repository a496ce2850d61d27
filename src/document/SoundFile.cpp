/*
 * Lets libsndfile decode from an ImportSource through callbacks that find their state in the
 * VirtualFile passed as the user pointer. Seek and read move the position kept there. An
 * ImportError raised while reading is turned into a zero count and a flag, since an exception must
 * not pass through the C library; users of the handle have to ask readFailed() to tell this from
 * the end of the data.
 */
#include "document/SoundFile.h"

#include "document/AudioImporter.h"
#include "document/ImportSource.h"
#include "document/LoadMessages.h"

#include <climits>
#include <cstdio>

namespace sw {

namespace {
    VirtualFile& of(void* user)
    {
        return *static_cast<VirtualFile*>(user);
    }

    sf_count_t length(void* user)
    {
        return static_cast<sf_count_t>(of(user).source.size());
    }

    sf_count_t seek(sf_count_t offset, int whence, void* user)
    {
        VirtualFile& f = of(user);
        const sf_count_t base = whence == SEEK_CUR ? f.position
            : whence == SEEK_END                   ? length(user)
                                                   : 0;
        // The sum is tested for overflow before it is formed. A refused seek leaves the position
        // alone, while one past the end is accepted.
        if ((offset > 0 && base > LLONG_MAX - offset) || base + offset < 0)
            return -1;
        f.position = base + offset;
        return f.position;
    }

    sf_count_t read(void* ptr, sf_count_t count, void* user)
    {
        VirtualFile& f = of(user);
        if (count <= 0)
            return 0;
        try {
            const std::size_t n = f.source.readAt(
                static_cast<std::uint64_t>(f.position), ptr, static_cast<std::size_t>(count));
            f.position += static_cast<sf_count_t>(n);
            return static_cast<sf_count_t>(n);
        } catch (const ImportError&) {
            f.readFailed = true;
            return 0;
        }
    }

    sf_count_t write(const void*, sf_count_t, void*)
    {
        return 0;
    }

    sf_count_t tell(void* user)
    {
        return of(user).position;
    }
} // namespace

SoundFile::SoundFile(ImportSource& source)
    : m_file { source }
{
    // The library copies this table, but it keeps the address of m_file, which must therefore stay
    // put while the handle is open.
    SF_VIRTUAL_IO io { &length, &seek, &read, &write, &tell };
    m_handle = sf_open_virtual(&io, SFM_READ, &m_info, &m_file);
    if (!m_handle)
        throw ImportError(kUnableToLoadMessage);
}

SoundFile::~SoundFile()
{
    sf_close(m_handle);
}

std::string SoundFile::formatName(int format)
{
    SF_FORMAT_INFO info {};
    info.format = format;
    if (sf_command(m_handle, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name)
        return "unknown";
    // "WAVEX (Microsoft)" names the format; the part in brackets names its owner.
    std::string name = info.name;
    return name.substr(0, name.find(" ("));
}

} // namespace sw

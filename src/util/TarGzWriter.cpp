/*
 * Turns folders and files into ustar blocks and feeds them through one zlib stream into a
 * SafeFileWriter. header() starts a member, write() delivers its bytes and endMember() pads them
 * to a whole block; all of it passes through deflateInto(), which counts the uncompressed bytes.
 * m_inMember and m_memberLeft enforce the order: a member's announced bytes must all arrive before
 * the next header or finish(). The destructor only frees the zlib state, so an archive without
 * finish() stays incomplete.
 */
#include "util/TarGzWriter.h"

#include "util/TempFile.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <ctime>
#include <vector>

namespace sw {

namespace {
    constexpr std::size_t kBlock = 512;
    // Archives end on a whole record of 20 blocks, as tar itself writes them.
    constexpr std::size_t kRecord = 20 * kBlock;

    // Fills the digits from the right, with leading zeros: 0644 in a field of 8 becomes "0000644"
    // and a zero byte. Whatever is left of the value after the loop did not fit; a field of 12
    // holds 11 digits, so sizes end just below 8 GiB.
    void putOctal(std::uint8_t* field, std::size_t width, std::uint64_t value)
    {
        // width - 1 digits and a terminating zero byte.
        std::uint8_t* end = field + width - 1;
        *end = 0;
        for (std::uint8_t* p = end; p != field;) {
            *--p = static_cast<std::uint8_t>('0' + (value & 7));
            value >>= 3;
        }
        if (value != 0)
            throw FileError("Archive member too large");
    }

    // Text that fills the field gets no terminating zero; shorter text relies on the block being
    // zeroed beforehand.
    void putText(std::uint8_t* field, std::size_t width, const std::string& text)
    {
        std::memcpy(field, text.data(), std::min(width, text.size()));
    }
} // namespace

// Defined here so that users of the header do not need zlib.h.
struct TarGzWriter::Stream {
    z_stream z {};
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(1 << 16);
};

TarGzWriter::TarGzWriter(SafeFileWriter& out)
    : m_out(out)
    , m_stream(std::make_unique<Stream>())
{
    // 15 window bits + 16 asks zlib for the gzip wrapper.
    if (deflateInit2(
            &m_stream->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        throw FileError("Cannot start compressing " + out.path());
}

TarGzWriter::~TarGzWriter()
{
    deflateEnd(&m_stream->z);
}

void TarGzWriter::deflateInto(const std::uint8_t* data, std::size_t bytes, bool last)
{
    z_stream& z = m_stream->z;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(bytes);
    int status;
    do {
        z.next_out = m_stream->buffer.data();
        z.avail_out = static_cast<uInt>(m_stream->buffer.size());
        status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR is not a failure: zlib may return it when there is nothing to do, as with a
        // padding of zero bytes.
        if (status == Z_STREAM_ERROR)
            throw FileError("Cannot compress " + m_out.path());
        // A full output buffer means deflate may hold more, so the loop goes on until space is
        // left over. The last call also has to reach Z_STREAM_END, or the gzip trailer would be
        // missing.
        m_out.write(m_stream->buffer.data(), m_stream->buffer.size() - z.avail_out);
    } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
    m_archiveBytes += bytes;
}

void TarGzWriter::header(const std::string& name, char type, std::uint64_t size, unsigned mode)
{
    if (m_inMember || m_finished)
        throw FileError("Archive member started out of order in " + m_out.path());
    std::array<std::uint8_t, kBlock> h {};
    std::string prefix;
    std::string rest = name;
    if (name.size() > 100) {
        // Long paths are split at a "/" into the 155-byte prefix and the 100-byte name.
        const std::size_t slash = name.rfind('/', 155);
        // The slash itself is not stored. A 180-character name whose last usable slash is at index
        // 120 gives a prefix of 120 and a rest of 59 characters.
        if (slash == std::string::npos || name.size() - slash - 1 > 100 || slash == name.size() - 1)
            throw FileError("Name too long for the archive: " + name);
        prefix = name.substr(0, slash);
        rest = name.substr(slash + 1);
    }
    putText(&h[0], 100, rest);
    putOctal(&h[100], 8, mode);
    putOctal(&h[108], 8, 0);
    putOctal(&h[116], 8, 0);
    putOctal(&h[124], 12, size);
    putOctal(&h[136], 12, static_cast<std::uint64_t>(std::time(nullptr)));
    // The checksum is taken with its own field full of spaces. Writing it with width 7 then leaves
    // six digits, a zero byte and the last of those spaces.
    std::memset(&h[148], ' ', 8);
    h[156] = static_cast<std::uint8_t>(type);
    std::memcpy(&h[257], "ustar", 6);
    std::memcpy(&h[263], "00", 2);
    putText(&h[345], 155, prefix);
    unsigned sum = 0;
    for (const std::uint8_t b : h)
        sum += b;
    putOctal(&h[148], 7, sum);
    deflateInto(h.data(), h.size(), false);
}

void TarGzWriter::addFolder(const std::string& name)
{
    header(name + "/", '5', 0, 0755);
}

void TarGzWriter::beginFile(const std::string& name, std::uint64_t size)
{
    header(name, '0', size, 0644);
    m_inMember = true;
    m_memberSize = size;
    m_memberLeft = size;
    // No write() follows for an empty file, so the member has to end here.
    if (size == 0)
        endMember();
}

void TarGzWriter::write(const void* data, std::size_t bytes)
{
    if (!m_inMember || bytes > m_memberLeft)
        throw FileError("Archive member longer than announced in " + m_out.path());
    deflateInto(static_cast<const std::uint8_t*>(data), bytes, false);
    m_memberLeft -= bytes;
    if (m_memberLeft == 0)
        endMember();
}

void TarGzWriter::endMember()
{
    m_inMember = false;
    static const std::array<std::uint8_t, kBlock> zeros {};
    // A size of 1000 leaves 488 bytes in its last block and needs 24 more; the outer remainder
    // turns a full 512 into 0 for sizes such as 1024.
    const std::size_t pad = (kBlock - m_memberSize % kBlock) % kBlock;
    deflateInto(zeros.data(), pad, false);
}

void TarGzWriter::addFile(const std::string& name, const void* data, std::size_t bytes)
{
    beginFile(name, bytes);
    // beginFile() has already ended an empty member, and write() would throw outside one.
    if (bytes > 0)
        write(data, bytes);
}

void TarGzWriter::finish()
{
    if (m_inMember)
        throw FileError("Archive member shorter than announced in " + m_out.path());
    // Two zero blocks mark the end, then zeros fill the record. After 1536 archive bytes the tail
    // grows from 1024 to 8704, which makes 10240 in total.
    std::vector<std::uint8_t> tail(2 * kBlock);
    const std::size_t used = (m_archiveBytes + tail.size()) % kRecord;
    if (used != 0)
        tail.resize(tail.size() + kRecord - used);
    deflateInto(tail.data(), tail.size(), true);
    m_finished = true;
}

} // namespace sw

/*
 * Locates one chunk of a RIFF or AIFF file on construction, then hands out its data as a parallel
 * copy or as a file mapping. Both ways start from the same located chunk. WaveDataReader has the
 * protected base constructor open the file and then does its own search by file kind.
 */
#include "document/RiffChunkReader.h"

#include "document/SampleBuffer.h"
#include "util/PageMemory.h"
#include "util/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace sw {

RiffChunkReader::RiffChunkReader(const std::string& path, FourCC chunkId, FourCC formType)
    : m_chunkId(chunkId)
    , m_formType(formType)
{
    m_parser.open(path);
    const ChunkInfo riff = m_parser.findRiff(formType);
    m_chunk = m_parser.findChunk(chunkId, riff);
}

RiffChunkReader::RiffChunkReader(const std::string& path, FileKind kind)
{
    m_parser.kind = kind;
    m_parser.open(path);
}

std::size_t RiffChunkReader::copyTo(std::uint8_t* dst, std::size_t bytes, const PartDone& partDone)
{
    const std::uint64_t fileSize = m_parser.fileSize();
    const std::uint64_t present = m_chunk.dataOffset < fileSize ? fileSize - m_chunk.dataOffset : 0;
    const std::size_t wanted = std::min<std::size_t>(bytes, m_chunk.size);
    // With 10 bytes asked for, a chunk of 8 and 6 of them in the file, 6 are read and 4 zeroed.
    const std::size_t fromFile = std::min<std::uint64_t>(wanted, present);
    // Parts of whole huge pages: each thread faults in and fills pages of its own.
    constexpr std::size_t kPart = PageMemory::kHugePage;
    ThreadPool& pool = ThreadPool::shared();
    const std::size_t parts = (bytes + kPart - 1) / kPart;
    std::atomic<std::size_t> got { 0 };
    pool.forEach(parts, pool.grainFor(parts, 1), [&](std::size_t first, std::size_t last) {
        const std::size_t from = first * kPart;
        const std::size_t to = std::min(bytes, last * kPart);
        // A part that begins at or past fromFile reads nothing; without the test the unsigned
        // length would wrap.
        const std::size_t n = from < fromFile ? m_parser.readShared(m_chunk.dataOffset + from,
                                  dst + from, std::min(to, fromFile) - from)
                                              : 0;
        // Starts after the bytes really read, so a short read also leaves zeros and no stale
        // memory.
        std::memset(dst + from + n, 0, to - from - n);
        got += n;
        // Parts can finish in any order and on several threads, so the callback must keep to its
        // own range.
        if (partDone)
            partDone(from, to - from);
    });
    return got;
}

bool RiffChunkReader::mapInto(SampleBuffer& buffer, std::uint32_t bytes) const
{
    return bytes <= size()
        && buffer.mapFile(m_parser.descriptor(), m_chunk.dataOffset, bytes, m_parser.fileSize());
}

WaveDataReader::WaveDataReader(const std::string& path, FileKind kind)
    : RiffChunkReader(path, kind)
{
    if (kind == FileKind::Wav) {
        m_chunkId = fourCC("data");
        m_formType = fourCC("WAVE");
        m_chunk = m_parser.findChunk(m_chunkId, m_parser.findRiff(m_formType));
    } else {
        m_chunkId = fourCC("SSND");
        m_formType = fourCC("AIFF");
        m_parser.checkForm();
        m_chunk = m_parser.findSsnd();
    }
}

} // namespace sw

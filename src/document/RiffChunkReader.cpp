#include "document/RiffChunkReader.h"

#include <algorithm>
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

std::size_t RiffChunkReader::copyTo(std::uint8_t* dst, std::size_t bytes)
{
    const std::uint64_t fileSize = m_parser.fileSize();
    const std::uint64_t present = m_chunk.dataOffset < fileSize ? fileSize - m_chunk.dataOffset : 0;
    const std::size_t wanted = std::min<std::size_t>(bytes, m_chunk.size);
    const std::size_t fromFile = std::min<std::uint64_t>(wanted, present);
    const std::size_t got = fromFile > 0 ? m_parser.readAt(m_chunk.dataOffset, dst, fromFile) : 0;
    std::memset(dst + got, 0, bytes - got);
    return got;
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

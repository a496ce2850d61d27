/*
 * Keeps a stack of size-field offsets, so chunks can nest and must be closed innermost first.
 */
#include "export/RiffWriter.h"

#include "util/ByteOrder.h"

#include <stdexcept>

namespace sw {

void RiffWriter::writeU32(std::uint32_t v)
{
    std::uint8_t b[4];
    writeLE32(b, v);
    m_out.write(b, 4);
}

void RiffWriter::beginChunk(const char* id)
{
    writeId(id);
    // Taken after the id, so the offset is that of the size field itself.
    m_open.push_back(m_out.tell());
    writeU32(0);
}

void RiffWriter::beginList(const char* id, const char* type)
{
    beginChunk(id);
    writeId(type);
}

void RiffWriter::endChunk()
{
    if (m_open.empty())
        throw std::logic_error("no open chunk");
    const std::uint64_t sizeField = m_open.back();
    m_open.pop_back();
    const std::uint64_t end = m_out.tell();
    // The size excludes its own four bytes: with the field at 4 and the end at 20 it is 12. A list
    // type counts, since it follows the field.
    const std::uint64_t size = end - sizeField - 4;
    if (size > UINT32_MAX)
        throw FileError("Chunk too large for a RIFF file");
    m_out.seek(sizeField);
    writeU32(static_cast<std::uint32_t>(size));
    // Back to the end, or the next write would overwrite the chunk's data.
    m_out.seek(end);
}

void RiffWriter::chunk(const char* id, const std::vector<std::uint8_t>& data)
{
    if (data.size() > UINT32_MAX)
        throw FileError("Chunk too large for a RIFF file");
    writeId(id);
    writeU32(static_cast<std::uint32_t>(data.size()));
    m_out.write(data.data(), data.size());
    // The size leaves out the pad byte that keeps the next chunk on an even offset.
    if (data.size() % 2 == 1)
        m_out.writeU8(0);
}

} // namespace sw

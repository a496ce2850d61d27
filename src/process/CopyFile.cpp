/*
 * Keeps the bytes a run reads back while it overwrites the sample, in the undo file, a temporary
 * file or memory. Unless holdsData() is true, store() has to fill the copy before read().
 */
#include "process/CopyFile.h"

#include "document/UndoRecord.h"
#include "util/TempFile.h"

#include <cstring>

namespace sw {

CopyFile::CopyFile(
    TempFile* file, std::uint64_t base, std::unique_ptr<TempFile> owned, bool holdsData)
    : m_file(file)
    , m_base(base)
    , m_owned(std::move(owned))
    , m_holdsData(holdsData)
{
}

CopyFile::~CopyFile() = default;

std::unique_ptr<CopyFile> CopyFile::open(UndoRecord& undo, bool holdsData, bool inMemory)
{
    // The undo file is borrowed, not owned, and read from its newest step on.
    if (undo.recording() && holdsData)
        return std::unique_ptr<CopyFile>(
            new CopyFile(undo.file(), undo.newestFileOffset(), nullptr, holdsData));
    if (inMemory)
        return std::unique_ptr<CopyFile>(new CopyFile(nullptr, 0, nullptr, false));
    auto owned = TempFile::create("QZRND");
    TempFile* file = owned.get();
    return std::unique_ptr<CopyFile>(new CopyFile(file, 0, std::move(owned), false));
}

void CopyFile::store(const std::uint8_t* data, std::uint32_t length)
{
    if (!m_file) {
        m_memory.assign(data, data + length);
        return;
    }
    // Only for a copy whose holdsData() is false: in the undo file this would wipe the recorded
    // steps.
    m_file->truncate(0);
    m_file->writeAt(0, data, length);
}

void CopyFile::read(std::uint64_t offset, void* to, std::uint32_t n) const
{
    if (!m_file) {
        // Subtracting avoids an overflow of offset + n; the first test keeps the difference from
        // wrapping.
        if (offset > m_memory.size() || m_memory.size() - offset < n)
            throw FileError("The copy of the sample ended early");
        std::memcpy(to, m_memory.data() + offset, n);
        return;
    }
    if (m_file->readAt(m_base + offset, to, n) != n)
        throw FileError("The copy file " + m_file->path() + " ended early");
}

} // namespace sw

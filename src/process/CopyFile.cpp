#include "process/CopyFile.h"

#include "document/UndoRecord.h"
#include "util/TempFile.h"

namespace sw {

CopyFile::CopyFile(TempFile* file, std::unique_ptr<TempFile> owned, bool holdsData)
    : m_file(file)
    , m_owned(std::move(owned))
    , m_holdsData(holdsData)
{
}

CopyFile::~CopyFile() = default;

std::unique_ptr<CopyFile> CopyFile::open(UndoRecord& undo, bool holdsData)
{
    if (undo.recording())
        return std::unique_ptr<CopyFile>(new CopyFile(undo.file(), nullptr, holdsData));
    auto owned = TempFile::create("QZRND");
    TempFile* file = owned.get();
    return std::unique_ptr<CopyFile>(new CopyFile(file, std::move(owned), false));
}

} // namespace sw

#pragma once

#include <memory>

namespace sw {

class TempFile;
class UndoRecord;

// The file a processing run copies the data to before transforming it: the undo file when
// sample data is recorded, else a fresh owner-only "QZRND" file in the temporary folder,
// deleted when the copy file goes away.
class CopyFile {
public:
    // holdsData: the undo record has just saved exactly the data the run copies. Throws
    // FileError when the temporary file cannot be created.
    static std::unique_ptr<CopyFile> open(UndoRecord& undo, bool holdsData);

    ~CopyFile();
    CopyFile(const CopyFile&) = delete;
    CopyFile& operator=(const CopyFile&) = delete;

    TempFile& file() { return *m_file; }
    bool holdsData() const { return m_holdsData; }

private:
    CopyFile(TempFile* file, std::unique_ptr<TempFile> owned, bool holdsData);

    TempFile* m_file;
    std::unique_ptr<TempFile> m_owned;
    bool m_holdsData;
};

} // namespace sw

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sw {

class TempFile;
class UndoRecord;

// The copy a processing run takes of the data before transforming it back into the sample:
// the newest step of the undo file when it holds the data, else a fresh owner-only "QZRND" file in
// the temporary folder, deleted when the copy goes away, or memory when the run may write nothing
// but its output (the command line).
class CopyFile {
public:
    // holdsData: the undo record has just saved exactly the data the run copies. Throws
    // FileError when the temporary file cannot be created.
    static std::unique_ptr<CopyFile> open(UndoRecord& undo, bool holdsData, bool inMemory = false);

    ~CopyFile();
    CopyFile(const CopyFile&) = delete;
    CopyFile& operator=(const CopyFile&) = delete;

    bool holdsData() const { return m_holdsData; }
    // Replaces the copy with these bytes.
    void store(const std::uint8_t* data, std::uint32_t length);
    // Reads n bytes at offset; a copy that ends before them throws FileError.
    void read(std::uint64_t offset, void* to, std::uint32_t n) const;

private:
    CopyFile(TempFile* file, std::uint64_t base, std::unique_ptr<TempFile> owned, bool holdsData);

    TempFile* m_file;
    std::uint64_t m_base; // where the copy starts in the file
    std::unique_ptr<TempFile> m_owned;
    std::vector<std::uint8_t> m_memory;
    bool m_holdsData;
};

} // namespace sw

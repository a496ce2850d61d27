#pragma once

#include "util/InterruptCleanup.h"
#include "util/TempFile.h"
#include "util/TempNames.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// The target of a save is a read-only file and nobody agreed to replace it.
class ReadOnlyTargetError : public FileError {
public:
    using FileError::FileError;
};

// Writes a file so that a failed or interrupted save never destroys the file it replaces:
// the bytes go to a temporary file in the destination folder, which commit() renames over
// the target. A symlink is followed, so its target is what gets replaced, and a replaced
// file keeps its mode, owner and group. Without commit() the temporary file is removed; a
// kill by SIGTERM or SIGINT removes it too, and a later save into the same folder removes
// what a harder end left behind. Every failure throws FileError with the system's reason.
class SafeFileWriter {
public:
    // Refuses (FileError) a target that exists and is not a regular file, and
    // (ReadOnlyTargetError) a read-only one that the user did not agree to replace.
    explicit SafeFileWriter(const std::string& path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void write(const void* data, std::size_t bytes);
    void writeU8(std::uint8_t v) { write(&v, 1); }

    // Byte offset of the next write.
    std::uint64_t tell() const { return m_position; }

    // Moves the write position (to fill in a size written earlier as a placeholder).
    void seek(std::uint64_t offset);

    // Completes the temporary file (its data, permissions and ownership) without replacing
    // the target yet, so that a set of files can be completed first and renamed together.
    void finish();
    // finish() if not done, then the rename over the target.
    void commit();

    // The file the bytes go to until the commit, for a set that is renamed as a whole
    // (FileSetCommit), which calls renamedInPlace() once it is under the target's name.
    const std::string& tempPath() const { return m_tempPath; }
    void renamedInPlace();

    const std::string& path() const { return m_path; }
    // The file that is replaced: the path with its symlinks followed.
    const std::string& target() const { return m_target; }

    // Writes a whole file in one go.
    static void writeFile(const std::string& path, const void* data, std::size_t bytes);

    // Refuses (as the constructor would) a path that cannot be saved, creating nothing; also
    // a folder that is missing or not writable. Returns the folder the file would go to.
    static std::string checkTarget(const std::string& path);

    // True when the path names an existing file that a save would count as read-only.
    static bool isReadOnlyTarget(const std::string& path);
    // The user agreed to replace this read-only file, once (the next commit over it).
    static void consentToReplace(const std::string& path);
    // The user agreed to replace any read-only file for the rest of the run (--force).
    static void consentToReplaceAll();

    // Completes the sets whose commit a run that is gone left half done (FileSetCommit), then
    // removes the temporary files and folders of saves into this folder whose program is no
    // longer running. Returns how many were removed.
    static int removeStaleTempFiles(const std::string& folder);

private:
    void flushBuffer();
    void writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t bytes);

    std::string m_path;
    std::string m_target;
    std::string m_tempPath;
    InterruptCleanup::Entry* m_cleanup = nullptr;
    int m_fd = -1;
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_bufferStart = 0; // file offset of m_buffer[0]
    std::uint64_t m_position = 0;
    bool m_finished = false;
    bool m_committed = false;
};

} // namespace sw

#pragma once

#include <string>
#include <vector>

namespace sw {

class SafeFileWriter;
class StagedFolder;

// Puts a set of finished files (and staged folders) under their names as one step, as far
// as a folder of separate files allows. Before the first rename a journal in each target
// folder lists every rename of the set, so that a run killed during them is completed by
// the next save into the folder (removeStaleTempFiles() calls recover()); the termination
// signals wait until the renames are done; an error part-way puts every earlier file back
// as it was (replaced files are kept under a hard link until the end). A reader listing the
// folder during the renames may see some files new and others still old; the journal file
// stands in the folder for exactly that time.
class FileSetCommit {
public:
    // The start of every journal's name; the process id and a unique part follow.
    static constexpr const char* kJournalPrefix = ".slicewright-commit-";

    void add(SafeFileWriter& file);
    // A staged folder, replaced before the files (a folder of samples before the file that
    // names them).
    void add(StagedFolder& folder);

    // Throws FileError; the earlier state is back then.
    void commit();

    // Completes the sets whose run ended during their renames, in this folder. Returns how
    // many were completed.
    static int recover(const std::string& folder);

private:
    struct Rename {
        SafeFileWriter* file = nullptr;
        StagedFolder* folder = nullptr;
        std::string backup; // a hard link to the file replaced, while it may come back
        bool existed = false;
        bool done = false;
    };
    void rollBack();

    std::vector<Rename> m_renames;
};

} // namespace sw

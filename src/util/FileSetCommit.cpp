/*
 * Moves a set of finished temporary files and staged folders to their target names as one unit.
 * commit() backs up what it will replace, writes a journal of the planned renames into each target
 * folder, and then renames; an exception undoes the finished renames through rollBack(). If the
 * program ends midway, the journals stay behind, and a later recover() on the folder reads them
 * and carries the renames through. commit() and parseJournal() share the record layout, four
 * fields each ended by a NUL, and must change together.
 */
#include "util/FileSetCommit.h"

#include "util/InterruptCleanup.h"
#include "util/SafeFileWriter.h"
#include "util/StagedFolder.h"
#include "util/TempNames.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

namespace fs = std::filesystem;

namespace {
    // parseJournal() wants this line exactly, so a changed record layout needs a different one to
    // keep old journals from being misread.
    constexpr char kJournalHeader[] = "slicewright set commit 1\n";
    // recover() skips larger files, as it reads a journal whole into memory.
    constexpr std::uintmax_t kMaxJournalBytes = 64 << 20;
    // Kinds of journal records: a file renamed over its target, a folder replacing its target.
    constexpr char kFileRecord = 'R';
    constexpr char kFolderRecord = 'F';

    [[noreturn]] void fail(const std::string& what, const std::string& path, int error)
    {
        throw FileError(what + " " + path + ": " + std::strerror(error));
    }

    // A bare name gives ".", so that joining with "/" stays in the current folder instead of
    // pointing at the root.
    std::string folderOf(const std::string& path)
    {
        const fs::path parent = fs::path(path).parent_path();
        return parent.empty() ? "." : parent.string();
    }

    std::string nameOf(const std::string& path)
    {
        return fs::path(path).filename().string();
    }

    // lstat does not follow links, so a dangling symbolic link counts as existing. A failure of
    // any kind reads as absent.
    bool exists(const std::string& path)
    {
        struct stat st { };
        return ::lstat(path.c_str(), &st) == 0;
    }

    // The ban on slashes keeps a journal's name inside the journal's own folder.
    bool isOurs(const std::string& name)
    {
        return name.rfind(kTempPrefix, 0) == 0 && name.find('/') == std::string::npos;
    }

    bool isPlainName(const std::string& name)
    {
        return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
    }

    // One record of a journal: its kind, then a temporary name, the target's name and the
    // name the replaced file or folder is kept under (empty for none), all in one folder.
    struct Record {
        char kind = 0;
        std::string from;
        std::string to;
        std::string kept;
    };

    // A file name cannot contain a NUL, so fields need no escaping. An empty field is a lone NUL.
    void appendField(std::string& image, const std::string& field)
    {
        image += field;
        image += '\0';
    }

    // The records of a journal image, or none when it is not one of ours whole.
    std::vector<Record> parseJournal(const std::string& image)
    {
        // Leaves out the literal's closing NUL, which is not part of the image.
        const std::size_t header = sizeof kJournalHeader - 1;
        if (image.compare(0, header, kJournalHeader) != 0)
            return {};
        std::vector<std::string> fields;
        std::size_t at = header;
        while (at < image.size()) {
            const std::size_t end = image.find('\0', at);
            // A last field without its NUL means the image was cut short; then none of its records
            // is used.
            if (end == std::string::npos)
                return {};
            fields.push_back(image.substr(at, end - at));
            at = end + 1;
        }
        if (fields.size() % 4 != 0)
            return {};
        std::vector<Record> records;
        for (std::size_t i = 0; i < fields.size(); i += 4) {
            // A kind that is not exactly one character becomes NUL and fails the check below.
            Record r { fields[i].size() == 1 ? fields[i][0] : '\0', fields[i + 1], fields[i + 2],
                fields[i + 3] };
            // Nothing but our own temporary names goes over the user's names.
            if ((r.kind != kFileRecord && r.kind != kFolderRecord) || !isOurs(r.from)
                || !isPlainName(r.to) || (!r.kept.empty() && !isOurs(r.kept)))
                return {};
            records.push_back(std::move(r));
        }
        return records;
    }

    // Rolls one journal's set forward: whatever is still under a temporary name goes under
    // its target's, then the replaced files and folders are removed.
    void completeSet(const std::string& folder, const std::vector<Record>& records)
    {
        // Can be repeated after an interruption: a record whose temporary name is gone is passed
        // over, and the others carry on from where they stopped.
        for (const Record& r : records) {
            const std::string from = folder + "/" + r.from;
            const std::string to = folder + "/" + r.to;
            if (!exists(from))
                continue; // renamed before the run ended
            // A rename cannot replace a folder that has contents, so the old one moves aside
            // first. A file is replaced by the rename itself.
            if (r.kind == kFolderRecord && !r.kept.empty() && exists(to))
                ::rename(to.c_str(), (folder + "/" + r.kept).c_str());
            ::rename(from.c_str(), to.c_str());
        }
        for (const Record& r : records) {
            if (r.kept.empty())
                continue;
            std::error_code ec;
            // Takes files and folders alike, and the error code keeps a failure from throwing.
            fs::remove_all(folder + "/" + r.kept, ec);
        }
    }

    // Together with the process id, this keeps the journal names of one run apart.
    std::atomic<unsigned> g_journals { 0 };
} // namespace

// Only the address is kept, so the writer must live until commit() is over. Renames happen in the
// order of the add() calls.
void FileSetCommit::add(SafeFileWriter& file)
{
    m_renames.push_back({ &file, nullptr, {}, false, false });
}

void FileSetCommit::add(StagedFolder& folder)
{
    m_renames.push_back({ nullptr, &folder, {}, false, false });
}

void FileSetCommit::commit()
{
    // From here the set goes into place whole, or the earlier state comes back.
    const InterruptCleanup::Hold hold;
    // Stands before the try block: if finish() throws, no journal or backup exists yet and no
    // target has been renamed over, so nothing needs undoing.
    for (Rename& r : m_renames) {
        if (r.file)
            r.file->finish();
    }
    std::vector<std::string> written;
    const auto removeJournals = [&written] {
        for (const std::string& path : written)
            ::unlink(path.c_str());
    };
    const auto removeBackups = [this] {
        for (const Rename& r : m_renames) {
            if (!r.backup.empty())
                ::unlink(r.backup.c_str());
        }
    };
    try {
        // Records hold bare names, so each target folder needs its own journal: targets "a/x",
        // "a/y" and "b/z" make two.
        std::map<std::string, std::string> journals; // folder -> image
        for (Rename& r : m_renames) {
            Record record;
            if (r.file) {
                const std::string& target = r.file->target();
                r.existed = exists(target);
                if (r.existed) {
                    // Where hard links are not possible, the replaced file cannot come back.
                    r.backup = r.file->tempPath() + "~";
                    // The link gives the old contents a second name while the target stays in
                    // place, so the target is at no time missing.
                    if (::link(target.c_str(), r.backup.c_str()) != 0)
                        r.backup.clear();
                }
                record = { kFileRecord, nameOf(r.file->tempPath()), nameOf(target),
                    r.backup.empty() ? std::string() : nameOf(r.backup) };
            } else {
                // The name for the displaced folder is reserved now because the journal must list
                // it before anything moves.
                record = { kFolderRecord, nameOf(r.folder->path()), nameOf(r.folder->target()),
                    nameOf(r.folder->reserveDisplaced()) };
            }
            std::string& image = journals[folderOf(r.file ? r.file->target() : r.folder->target())];
            if (image.empty())
                image = kJournalHeader;
            appendField(image, std::string(1, record.kind));
            appendField(image, record.from);
            appendField(image, record.to);
            appendField(image, record.kept);
        }
        // All journals are written before the first rename, so a run that ends between renames
        // leaves a full plan in every folder. If a later write throws, the earlier journals are
        // already listed for removal.
        for (const auto& [folder, image] : journals) {
            const std::string path = folder + "/" + kJournalPrefix + std::to_string(::getpid())
                + "-" + std::to_string(g_journals.fetch_add(1));
            SafeFileWriter::writeFile(path, image.data(), image.size());
            written.push_back(path);
        }
        for (Rename& r : m_renames) {
            if (r.folder) {
                r.folder->commit();
            } else {
                if (::rename(r.file->tempPath().c_str(), r.file->target().c_str()) != 0)
                    fail("Cannot replace", r.file->path(), errno);
                r.file->renamedInPlace();
            }
            // Set after the rename succeeded, so rollBack() leaves the entry that failed alone.
            r.done = true;
        }
    } catch (...) {
        // rollBack() needs the backups, so they are removed after it.
        rollBack();
        removeJournals();
        removeBackups();
        throw;
    }
    // Every rename has succeeded by now; until then a staged folder must still be able to go back.
    for (Rename& r : m_renames) {
        if (r.folder)
            r.folder->finish();
    }
    removeBackups();
    // Journals go last: if the run ends before this, recover() finds the temporary names gone and
    // just clears the remaining backups.
    removeJournals();
}

void FileSetCommit::rollBack()
{
    for (auto r = m_renames.rbegin(); r != m_renames.rend(); ++r) {
        if (!r->done || !r->file)
            continue; // a staged folder puts itself back when it goes away
        const std::string& target = r->file->target();
        // The old file goes back over the new one, and the cleared name tells removeBackups()
        // there is nothing left to delete. A target that existed but has no backup keeps its new
        // contents, since deleting it would lose both versions.
        if (!r->backup.empty()) {
            if (::rename(r->backup.c_str(), target.c_str()) == 0)
                r->backup.clear();
        } else if (!r->existed) {
            ::unlink(target.c_str());
        }
    }
}

// Returns how many journals were carried through; a folder that cannot be opened gives 0.
int FileSetCommit::recover(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    // Names are collected first, because completing a set renames entries in the very folder being
    // read.
    std::vector<std::string> journals;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // A live program is committing its set now.
        if (!leftByEndedProgram(name, kJournalPrefix))
            continue;
        // Accepts regular files of the current user and does not follow links, since a journal
        // decides what gets renamed and removed.
        struct stat st { };
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::getuid()
            || static_cast<std::uintmax_t>(st.st_size) > kMaxJournalBytes)
            continue;
        journals.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    int completed = 0;
    for (const std::string& path : journals) {
        std::ifstream in(path, std::ios::binary);
        const std::string image(
            (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<Record> records = parseJournal(image);
        // A journal that does not parse, or has no records, stays where it is and is not counted.
        if (records.empty())
            continue;
        // The journal is deleted after its set is complete, so an interruption here lets the next
        // call repeat the work.
        completeSet(folder, records);
        ::unlink(path.c_str());
        ++completed;
    }
    return completed;
}

} // namespace sw

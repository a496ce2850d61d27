#include "util/SafeFileWriter.h"

#include "util/FileIo.h"
#include "util/FileSetCommit.h"
#include "util/TargetLock.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

namespace {
    constexpr std::size_t kBufferSize = 1 << 16;
    constexpr int kMaxLinks = 40; // as the kernel's own limit on a path's symlinks

    std::string folderOf(const std::string& path)
    {
        const auto slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }

    [[noreturn]] void fail(const std::string& what, const std::string& path)
    {
        throw FileError(what + " " + path + ": " + std::strerror(errno));
    }

    // The path with its final symlinks followed; a dangling link gives the file it would
    // create.
    std::string followLinks(const std::string& path)
    {
        std::string at = path;
        for (int hops = 0; hops < kMaxLinks; ++hops) {
            struct stat st { };
            if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
                return at;
            char link[PATH_MAX];
            const ssize_t n = ::readlink(at.c_str(), link, sizeof link - 1);
            if (n < 0)
                fail("Cannot follow the link", at);
            const std::string to(link, static_cast<std::size_t>(n));
            at = to.front() == '/' ? to : folderOf(at) + "/" + to;
        }
        errno = ELOOP;
        fail("Cannot follow the link", path);
    }

    bool readOnly(const std::string& path, const struct stat& st)
    {
        // No write bit counts as read-only even for root, who could write anyway.
        return ::access(path.c_str(), W_OK) != 0
            || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }

    void keepOwnerAndGroup(int fd, const struct stat& st)
    {
        if (::fchown(fd, st.st_uid, st.st_gid) == 0)
            return;
        // Giving a file away needs privileges; a group of the user's own does not.
        if (::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
            // Neither: the new file keeps the user's own group.
        }
    }

    struct Consent {
        std::mutex mutex;
        std::set<std::string> targets;
        bool all = false;
    };
    Consent& consent()
    {
        static Consent c;
        return c;
    }

    bool consented(const std::string& target)
    {
        Consent& c = consent();
        std::lock_guard lock(c.mutex);
        return c.all || c.targets.count(target) > 0;
    }

    // Each folder is tidied once per run, at its first save.
    void tidyOnce(const std::string& folder)
    {
        static std::mutex mutex;
        static std::set<std::string> done;
        {
            std::lock_guard lock(mutex);
            if (!done.insert(folder).second)
                return;
        }
        SafeFileWriter::removeStaleTempFiles(folder);
    }

    // The refusals of an existing target, the same before a save as when it starts.
    void refuseTarget(const std::string& path, const std::string& target)
    {
        struct stat st { };
        if (::stat(target.c_str(), &st) != 0)
            return;
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            fail("Cannot write", path);
        }
        if (!S_ISREG(st.st_mode))
            throw FileError("Cannot write " + path + ": it is not a regular file");
        if (readOnly(target, st) && !consented(target))
            throw ReadOnlyTargetError("Cannot write " + path + ": the file is read-only");
    }
} // namespace

SafeFileWriter::SafeFileWriter(const std::string& path)
    : m_path(path)
    , m_target(followLinks(path))
{
    refuseTarget(path, m_target);
    const std::string folder = folderOf(m_target);
    tidyOnce(folder);
    // A short name of its own, so that any name the folder allows can be saved.
    std::string pattern = folder + "/" + kTempPrefix + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const InterruptCleanup::Creation creation;
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        fail("Cannot create", path);
    m_tempPath = name.data();
    m_cleanup = InterruptCleanup::add(m_tempPath);
    m_buffer.reserve(kBufferSize);
}

SafeFileWriter::~SafeFileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed)
        ::unlink(m_tempPath.c_str());
    InterruptCleanup::release(m_cleanup);
}

void SafeFileWriter::writeAt(std::uint64_t offset, const std::uint8_t* p, std::size_t bytes)
{
    if (!writeFullyAt(m_fd, offset, p, bytes))
        fail("Cannot write", m_path);
}

void SafeFileWriter::flushBuffer()
{
    writeAt(m_bufferStart, m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    m_bufferStart = m_position;
}

void SafeFileWriter::write(const void* data, std::size_t bytes)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (m_buffer.size() + bytes > kBufferSize) {
        flushBuffer();
        if (bytes >= kBufferSize) {
            // Large blocks skip the buffer.
            writeAt(m_position, p, bytes);
            m_position += bytes;
            m_bufferStart = m_position;
            return;
        }
    }
    m_buffer.insert(m_buffer.end(), p, p + bytes);
    m_position += bytes;
}

void SafeFileWriter::seek(std::uint64_t offset)
{
    flushBuffer();
    m_position = offset;
    m_bufferStart = offset;
}

void SafeFileWriter::finish()
{
    if (m_finished)
        return;
    flushBuffer();
    std::vector<std::uint8_t>().swap(m_buffer); // a set of thousands of files may wait
    // New files get the usual permissions; a replaced file keeps its own, and its owner and
    // group as far as this user may give them.
    struct stat st { };
    mode_t mode;
    if (::stat(m_target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
        keepOwnerAndGroup(m_fd, st);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(m_fd, mode) != 0)
        fail("Cannot set permissions of", m_path);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail("Cannot write", m_path);
    m_finished = true;
}

void SafeFileWriter::commit()
{
    finish();
    if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0)
        fail("Cannot replace", m_path);
    renamedInPlace();
}

void SafeFileWriter::renamedInPlace()
{
    m_committed = true;
    Consent& c = consent();
    std::lock_guard lock(c.mutex);
    c.targets.erase(m_target);
}

std::string SafeFileWriter::checkTarget(const std::string& path)
{
    const std::string target = followLinks(path);
    refuseTarget(path, target);
    const std::string folder = folderOf(target);
    // What creating the temporary file there would report.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        fail("Cannot create", path);
    return folder;
}

void SafeFileWriter::writeFile(const std::string& path, const void* data, std::size_t bytes)
{
    SafeFileWriter out(path);
    out.write(data, bytes);
    out.commit();
}

bool SafeFileWriter::isReadOnlyTarget(const std::string& path)
{
    struct stat st { };
    const std::string target = followLinks(path);
    return ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && readOnly(target, st);
}

void SafeFileWriter::consentToReplace(const std::string& path)
{
    Consent& c = consent();
    const std::string target = followLinks(path);
    std::lock_guard lock(c.mutex);
    c.targets.insert(target);
}

void SafeFileWriter::consentToReplaceAll()
{
    Consent& c = consent();
    std::lock_guard lock(c.mutex);
    c.all = true;
}

int SafeFileWriter::removeStaleTempFiles(const std::string& folder)
{
    // A half-done set is completed first: its files carry the temporary names.
    FileSetCommit::recover(folder);
    TargetLock::removeStale(folder);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (!leftByEndedProgram(name, kTempPrefix))
            continue;
        struct stat st { };
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::getuid())
            continue;
        if (S_ISDIR(st.st_mode)) {
            // A staged folder.
            std::error_code ec;
            if (std::filesystem::remove_all(folder + "/" + name, ec) > 0)
                ++removed;
        } else if (S_ISREG(st.st_mode) && ::unlinkat(::dirfd(dir), name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

} // namespace sw

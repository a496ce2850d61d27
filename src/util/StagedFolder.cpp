#include "util/StagedFolder.h"

#include "util/TempFile.h"
#include "util/TempNames.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sw {

namespace fs = std::filesystem;

namespace {
    // The error is passed in because cleanup between a failed call and its report can overwrite
    // errno.
    [[noreturn]] void fail(const std::string& what, const std::string& path, int error)
    {
        throw FileError(what + " " + path + ": " + std::strerror(error));
    }

    // A fresh hidden folder beside the target, named as the temporary files of saves are, so
    // that a later save tidies it once this program is gone.
    std::string hiddenBeside(const std::string& target)
    {
        const fs::path t(target);
        const fs::path folder = t.parent_path().empty() ? fs::path(".") : t.parent_path();
        const std::string pattern
            = (folder / (kTempPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) == nullptr)
            fail("Cannot create a folder beside", target, errno);
        return name.data();
    }

    void removeQuietly(const std::string& path)
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
} // namespace

StagedFolder::StagedFolder(std::string target, std::function<bool(const std::string&)> replaceable)
    : m_target(std::move(target))
{
    while (!m_target.empty() && m_target.size() > 1 && m_target.back() == '/')
        m_target.pop_back();
    check(m_target, replaceable);
    const InterruptCleanup::Creation creation;
    m_staging = hiddenBeside(m_target);
    m_cleanup = InterruptCleanup::addFolder(m_staging);
}

void StagedFolder::check(
    const std::string& target, const std::function<bool(const std::string&)>& replaceable)
{
    struct stat st { };
    if (::lstat(target.c_str(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode))
        fail("Cannot make the folder", target, EEXIST);
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(target, ec)) {
        if (!e.is_regular_file(ec) || e.is_symlink(ec)
            || !replaceable(e.path().filename().string()))
            throw FileError("The folder " + target
                + " holds files that are not ours to replace; choose another name");
    }
    // Gone meanwhile: another save is replacing it, and the lock of the save decides.
    if (ec && ec != std::errc::no_such_file_or_directory)
        fail("Cannot read the folder", target, ec.value());
}

StagedFolder::~StagedFolder()
{
    InterruptCleanup::release(m_cleanup);
    if (!m_committed) {
        removeQuietly(m_staging);
        // The fresh name reserved for the old folder, which stays where it is.
        if (!m_displaced.empty())
            ::rmdir(m_displaced.c_str());
        return;
    }
    if (m_finished)
        return;
    // Something that belongs with the folder failed: put the old state back.
    removeQuietly(m_target);
    if (!m_displaced.empty()) {
        if (::rename(m_displaced.c_str(), m_target.c_str()) != 0)
            removeQuietly(m_displaced);
    }
}

const std::string& StagedFolder::reserveDisplaced()
{
    struct stat st { };
    if (m_displaced.empty() && ::lstat(m_target.c_str(), &st) == 0)
        m_displaced = hiddenBeside(m_target);
    return m_displaced;
}

void StagedFolder::commit()
{
    // Renaming onto an empty folder replaces it, so the old one goes to a fresh name.
    if (!reserveDisplaced().empty()) {
        if (::rename(m_target.c_str(), m_displaced.c_str()) != 0) {
            const int error = errno;
            removeQuietly(m_displaced);
            m_displaced.clear();
            fail("Cannot move aside", m_target, error);
        }
    }
    if (::rename(m_staging.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        if (!m_displaced.empty() && ::rename(m_displaced.c_str(), m_target.c_str()) == 0)
            m_displaced.clear();
        fail("Cannot create", m_target, error);
    }
    // mkdtemp made it private; a saved folder gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(m_target.c_str(), 0777 & ~mask);
    m_committed = true;
}

void StagedFolder::finish()
{
    if (!m_displaced.empty())
        removeQuietly(m_displaced);
    m_displaced.clear();
    m_finished = true;
}

} // namespace sw

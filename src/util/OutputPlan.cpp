#include "util/OutputPlan.h"

#include "util/SafeFileWriter.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace sw {

void OutputPlan::addFile(const std::string& path, std::uint64_t bytes)
{
    const std::string folder = SafeFileWriter::checkTarget(path);
    m_total += bytes;
    struct stat st { };
    struct statvfs fs { };
    // Where the system cannot tell, the write itself will.
    if (::stat(folder.c_str(), &st) != 0 || ::statvfs(folder.c_str(), &fs) != 0)
        return;
    std::uint64_t& needed = m_needed[st.st_dev];
    needed += bytes;
    // A replaced file frees its space only once the new one is complete, so it counts as none.
    const std::uint64_t available = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
    if (needed > available)
        throw FileError("Cannot write " + path + ": " + std::strerror(ENOSPC));
}

} // namespace sw

/*
 * Mounts a tmpfs of limited size over a scratch folder and detaches it again.
 */
#include "support/SmallDisk.h"

#include <sys/mount.h>

namespace sw::test {

SmallDisk::SmallDisk(int kilobytes)
{
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    m_mounted = ::mount("tmpfs", m_dir.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk()
{
    // Has to happen before m_dir is destroyed, which removes the folder itself.
    if (m_mounted)
        ::umount2(m_dir.path().c_str(), MNT_DETACH);
}

} // namespace sw::test

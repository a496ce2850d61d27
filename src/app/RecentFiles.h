#pragma once

#include <array>
#include <string>

namespace sw {

// The four paths of File > Reopen, most recent first.
using RecentFileList = std::array<std::string, 4>;

// Offers a path to the list: an existing file that is not in it yet (compared without
// case) becomes the first and the others move down; a path already listed changes nothing.
// Returns true when the list changed.
bool offerRecentFile(RecentFileList& list, const std::string& path);

} // namespace sw

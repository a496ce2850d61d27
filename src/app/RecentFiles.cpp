/*
 * Puts a new path at the head of a fixed-size list, provided it names an existing file and no
 * entry equals it apart from case.
 */
#include "app/RecentFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace sw {

namespace {
    std::string lower(std::string s)
    {
        std::transform(s.begin(), s.end(), s.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    }
} // namespace

bool offerRecentFile(RecentFileList& list, const std::string& path)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    const std::string key = lower(path);
    if (std::any_of(
            list.begin(), list.end(), [&](const std::string& s) { return lower(s) == key; }))
        return false;
    // Moving from the back keeps entries from overwriting each other: A, B, C, D with X becomes X,
    // A, B, C, and D drops out.
    std::move_backward(list.begin(), list.end() - 1, list.end());
    list.front() = path;
    return true;
}

} // namespace sw

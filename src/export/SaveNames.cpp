/*
 * Builds and takes apart the file names of the save commands by plain string work, without looking
 * at the disk.
 */
#include "export/SaveNames.h"

#include <algorithm>
#include <cctype>

namespace sw {

bool isAiffName(const std::string& path)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The match has to end the name, so "loop.aiff" does not count as AIFF.
    const auto at = lower.rfind(".aif");
    return at != std::string::npos && at + 4 == lower.size();
}

std::string chosenExtension(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/kick" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot);
}

std::string withoutExtension(const std::string& path)
{
    return path.substr(0, path.size() - chosenExtension(path).size());
}

std::string chosenBase(const std::string& path)
{
    // Four characters go whatever they are, so "Kit.pbf" gives "Kit"; a shorter name gives an
    // empty base.
    return path.size() >= 4 ? path.substr(0, path.size() - 4) : std::string();
}

int digitCount(std::uint32_t n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

std::string segmentFileName(const std::string& base, std::uint32_t number, int digits,
    char channelLetter, const std::string& extension)
{
    std::string text = std::to_string(number);
    // Pads only: number 7 with 2 digits and letter L gives "Kit07L.wav", while a number longer
    // than digits stays whole.
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    std::string name = base + text;
    if (channelLetter != 0)
        name += channelLetter;
    return name + extension;
}

std::string withFilterExtension(const std::string& text, const std::string& extension)
{
    if (text.empty())
        return text;
    const auto dot = text.find_last_of('.');
    return (dot == std::string::npos ? text : text.substr(0, dot)) + extension;
}

std::string saveAsDialogName(const std::string& fileName)
{
    const auto dot = fileName.find('.');
    // "loop.wav" has its first dot at 4, and 4 + 4 is its size, so "loop" is offered;
    // "my.loop.wav" stays whole.
    if (dot != std::string::npos && dot + 4 == fileName.size())
        return fileName.substr(0, dot);
    return fileName;
}

} // namespace sw

/*
 * Finds a file type by extension and lists the extensions for usage texts, with the default first.
 */
#include "export/FileTypeList.h"

#include "export/SaveNames.h"

#include <algorithm>
#include <cctype>

namespace sw {

FileTypeList::FileTypeList(std::vector<FileType> types, std::size_t defaultIndex)
    : m_types(std::move(types))
    , m_defaultIndex(defaultIndex)
{
}

int FileTypeList::indexOfExtension(const std::string& extension) const
{
    std::string lower = extension;
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::size_t i = 0; i < m_types.size(); ++i) {
        // Only the argument is lowered, so a type whose own extension has capitals would never
        // match.
        if (lower == m_types[i].extension)
            return static_cast<int>(i);
    }
    return -1;
}

int FileTypeList::indexOf(const std::string& path) const
{
    return indexOfExtension(chosenExtension(path));
}

std::vector<std::string> FileTypeList::extensionsDefaultFirst() const
{
    std::vector<std::string> out { defaultType().extension };
    for (std::size_t i = 0; i < m_types.size(); ++i) {
        if (i != m_defaultIndex)
            out.emplace_back(m_types[i].extension);
    }
    return out;
}

std::string FileTypeList::extensionChoice(const std::string& prefix) const
{
    std::string text;
    // The first item always gets "OUT"; with ".wav" and ".aif", an empty prefix gives
    // "OUT.wav|.aif".
    for (const std::string& extension : extensionsDefaultFirst())
        text += (text.empty() ? "OUT" : "|" + prefix) + extension;
    return text;
}

} // namespace sw

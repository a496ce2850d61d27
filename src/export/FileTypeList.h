#pragma once

#include "export/FileType.h"

#include <string>
#include <vector>

namespace sw {

// The file types a save offers, in its dialog's order, with the one it falls back to. The
// dialogs' filters, the command line's checks and its usage text are all made from it.
class FileTypeList {
public:
    FileTypeList(std::vector<FileType> types, std::size_t defaultIndex);

    const std::vector<FileType>& types() const { return m_types; }
    std::size_t defaultIndex() const { return m_defaultIndex; }
    const FileType& defaultType() const { return m_types[m_defaultIndex]; }

    // The type of an extension given with its dot, in any case; -1 for none of them.
    int indexOfExtension(const std::string& extension) const;
    // The type the chosen name's extension names; -1 for none of them.
    int indexOf(const std::string& path) const;

    // The extensions with the fallback first, the way the command line lists them.
    std::vector<std::string> extensionsDefaultFirst() const;
    // Those extensions as a usage text's choice: "OUT.wav|.aif", or "OUT.wav|OUT.aif" with the
    // prefix "OUT" for the others too.
    std::string extensionChoice(const std::string& prefix) const;

private:
    std::vector<FileType> m_types;
    std::size_t m_defaultIndex;
};

} // namespace sw

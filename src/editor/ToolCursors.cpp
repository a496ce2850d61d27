/*
 * Makes a badge's cursor on its first use and takes it from the map afterwards.
 */
#include "editor/ToolCursors.h"

#include <QWidget>

namespace sw {

void ToolCursors::show(QWidget* box, Artwork::Icon badge)
{
    auto found = m_cursors.find(badge);
    if (found == m_cursors.end())
        found = m_cursors.emplace(badge, Artwork::toolCursor(badge)).first;
    box->setCursor(found->second);
}

} // namespace sw

#include "editor/ToolCursors.h"

#include "editor/Artwork.h"

#include <QWidget>

namespace sw {

ToolCursors::ToolCursors()
{
    for (int n = 0; n < 10; ++n)
        m_cursors[n] = Artwork::toolCursor(n);
}

void ToolCursors::start(QWidget* box, int n)
{
    m_current = n;
    box->setCursor(m_cursors.at(n));
}

} // namespace sw

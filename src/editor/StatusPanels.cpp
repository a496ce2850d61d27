/*
 * Writes and reads the status bar's labels; at() throws for a panel outside 0 to 5.
 */
#include "editor/StatusPanels.h"

#include <QLabel>

namespace sw {

void StatusPanels::set(int panel, const QString& text)
{
    m_labels.at(panel)->setText(text);
}

QString StatusPanels::text(int panel) const
{
    return m_labels.at(panel)->text();
}

} // namespace sw

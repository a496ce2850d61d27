/*
 * Builds an action and splits its hint at the first bar only, so "A|B|C" gives the tooltip "A" and
 * the status text "B|C".
 */
#include "app/ActionFactory.h"

#include <QAction>

namespace sw {

QAction* makeAction(QObject* owner, const char* id, const QString& caption, const QString& hint,
    const QList<QKeySequence>& shortcuts)
{
    auto* a = new QAction(caption, owner);
    a->setObjectName(id);
    if (!shortcuts.isEmpty())
        a->setShortcuts(shortcuts);
    if (!hint.isEmpty()) {
        const int bar = hint.indexOf('|');
        a->setToolTip(bar < 0 ? hint : hint.left(bar));
        a->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    }
    return a;
}

} // namespace sw

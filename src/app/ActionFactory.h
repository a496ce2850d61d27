#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QObject;

namespace sw {

// A window action with its stable id as object name. A hint "Tip|Status text" gives the
// tooltip before the bar and the status-bar text after it; a hint without a bar is both.
// The first shortcut is the one menus show; the others are alternatives.
QAction* makeAction(QObject* owner, const char* id, const QString& caption,
    const QString& hint = {}, const QList<QKeySequence>& shortcuts = {});

} // namespace sw

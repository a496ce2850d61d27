#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QObject;

namespace sw {

// A window action with its stable id as object name. A hint "Tip|Status text" gives the
// tooltip before the bar and the status-bar text after it; a hint without a bar is both.
QAction* makeAction(QObject* owner, const char* id, const QString& caption,
    const QString& hint = {}, const QKeySequence& shortcut = {});

} // namespace sw

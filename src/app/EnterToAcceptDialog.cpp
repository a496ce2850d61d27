/*
 * Return and Enter accept only valid input and otherwise do nothing; Escape rejects, and other
 * keys go to QDialog.
 */
#include "app/EnterToAcceptDialog.h"

#include <QKeyEvent>

namespace sw {

void EnterToAcceptDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (inputValid())
            accept();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace sw

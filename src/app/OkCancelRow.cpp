/*
 * Lays out OK and Cancel at the right of a row and connects them to the dialog's accept and
 * reject.
 */
#include "app/OkCancelRow.h"

#include <QDialog>
#include <QPushButton>

namespace sw {

// The buttons are children of the dialog because a layout does not own the widgets placed in it.
OkCancelRow::OkCancelRow(QDialog* dialog, const char* okName, const char* cancelName)
    : m_ok(new QPushButton("OK", dialog))
    , m_cancel(new QPushButton("Cancel", dialog))
{
    m_ok->setObjectName(okName);
    m_cancel->setObjectName(cancelName);
    m_ok->setDefault(true);
    setContentsMargins(0, 8, 0, 0); // apart from the options above
    addStretch(1);
    addWidget(m_ok);
    addWidget(m_cancel);
    QObject::connect(m_ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(m_cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace sw

#include "app/SensitivityDialog.h"

#include "document/SensitivityInput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace sw {

SensitivityDialog::SensitivityDialog(const QString& percent, QWidget* parent)
    : EnterToAcceptDialog(parent, Qt::Tool)
    , m_edit1(new QLineEdit(percent, this))
{
    setObjectName("SensitivityDialog");
    setWindowTitle("Sensitivity");
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel("Sensitivity:", this));
    m_edit1->setObjectName("Edit1");
    m_edit1->setMaxLength(int(SensitivityInput::kMaxLength));
    m_edit1->setFixedWidth(48);
    m_edit1->selectAll();
    row->addWidget(m_edit1);
    row->addWidget(new QLabel("%", this));
}

QString SensitivityDialog::text() const
{
    return m_edit1->text();
}

bool SensitivityDialog::inputValid() const
{
    return SensitivityInput::parse(text().toStdString()).has_value();
}

} // namespace sw

/*
 * Asks for a percentage in a single short text field. The dialog hands out the raw text, and its
 * caller parses it again with the same SensitivityInput::parse that decides here whether the input
 * is valid.
 */
#include "app/SensitivityDialog.h"

#include "app/HelpTopics.h"

#include "document/SensitivityInput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace sw {

SensitivityDialog::SensitivityDialog(const QString& percent, QWidget* parent)
    : EnterToAcceptDialog(parent, Qt::Tool)
    , m_sensitivityEdit(new QLineEdit(percent, this))
{
    setHelpTopic(this, HelpTopic::SensitivityDialog);
    setObjectName("SensitivityDialog");
    setWindowTitle("Sensitivity");
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel("Sensitivity:", this));
    m_sensitivityEdit->setObjectName("sensitivityEdit");
    m_sensitivityEdit->setMaxLength(int(SensitivityInput::kMaxLength));
    m_sensitivityEdit->setFixedWidth(48);
    // With the old value selected, the first typed digit replaces it.
    m_sensitivityEdit->selectAll();
    row->addWidget(m_sensitivityEdit);
    row->addWidget(new QLabel("%", this));
}

QString SensitivityDialog::text() const
{
    return m_sensitivityEdit->text();
}

bool SensitivityDialog::inputValid() const
{
    return SensitivityInput::parse(text().toStdString()).has_value();
}

} // namespace sw

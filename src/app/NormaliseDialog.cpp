#include "app/NormaliseDialog.h"

#include "app/OkCancelRow.h"
#include "process/ProcessSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sw {

NormaliseDialog::NormaliseDialog(const ProcessSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_edit1(new QLineEdit(QString::fromStdString(settings.normalisePercentage), this))
    , m_checkBox1(new QCheckBox("Re-cut sample", this))
    , m_checkBox2(new QCheckBox("D.C. center", this))
{
    setObjectName("NormaliseDialog");
    setWindowTitle("Normalise");
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel("Normalise to:", this);
    row->addWidget(caption);
    m_edit1->setObjectName("Edit1");
    m_edit1->setToolTip("Select % to quantise sample to");
    m_edit1->setFixedWidth(64);
    caption->setBuddy(m_edit1);
    row->addWidget(m_edit1);
    row->addWidget(new QLabel("%", this));
    row->addStretch(1);
    column->addLayout(row);
    m_checkBox1->setObjectName("CheckBox1");
    m_checkBox1->setToolTip("Recut sample after normalisation");
    m_checkBox1->setChecked(settings.normaliseRecut);
    m_checkBox2->setObjectName("CheckBox2");
    m_checkBox2->setToolTip("Center sample on 0");
    m_checkBox2->setChecked(settings.normaliseDcCentre);
    column->addWidget(m_checkBox1);
    column->addWidget(m_checkBox2);
    auto* buttons = new OkCancelRow(this, "Button1", "Button2");
    m_ok = buttons->ok();
    column->addLayout(buttons);
    connect(m_edit1, &QLineEdit::textChanged, this, &NormaliseDialog::Edit1Change);
    Edit1Change();
    m_edit1->selectAll();
    m_edit1->setFocus();
}

void NormaliseDialog::Edit1Change()
{
    m_ok->setEnabled(ProcessSettings::normaliseAccepts(m_edit1->text().toStdString()));
}

void NormaliseDialog::store(ProcessSettings& settings) const
{
    settings.normalisePercentage = m_edit1->text().toStdString();
    settings.normaliseRecut = m_checkBox1->isChecked();
    settings.normaliseDcCentre = m_checkBox2->isChecked();
}

} // namespace sw

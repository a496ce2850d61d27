/*
 * Asks for a normalise level and two options, starting from the values in the settings. Each edit
 * of the level lets ProcessSettings decide whether OK is enabled. The settings are not touched
 * until the caller uses store, so a cancelled dialog changes nothing if that call is left out.
 */
#include "app/NormaliseDialog.h"

#include "app/HelpTopics.h"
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
    , m_levelEdit(new QLineEdit(QString::fromStdString(settings.normalisePercentage), this))
    , m_recutCheck(new QCheckBox("Re-cut sample", this))
    , m_dcCentreCheck(new QCheckBox("D.C. center", this))
{
    setHelpTopic(this, HelpTopic::NormaliseDialog);
    setObjectName("NormaliseDialog");
    setWindowTitle("Normalise");
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel("Normalise to:", this);
    row->addWidget(caption);
    m_levelEdit->setObjectName("levelEdit");
    m_levelEdit->setToolTip("Select % to quantise sample to");
    m_levelEdit->setFixedWidth(64);
    caption->setBuddy(m_levelEdit);
    row->addWidget(m_levelEdit);
    row->addWidget(new QLabel("%", this));
    row->addStretch(1);
    column->addLayout(row);
    m_recutCheck->setObjectName("recutCheck");
    m_recutCheck->setToolTip("Recut sample after normalisation");
    m_recutCheck->setChecked(settings.normaliseRecut);
    m_dcCentreCheck->setObjectName("dcCentreCheck");
    m_dcCentreCheck->setToolTip("Center sample on 0");
    m_dcCentreCheck->setChecked(settings.normaliseDcCentre);
    column->addWidget(m_recutCheck);
    column->addWidget(m_dcCentreCheck);
    auto* buttons = new OkCancelRow(this, "okButton", "cancelButton");
    // Must be set before the first call of onLevelEdited below, which uses the button.
    m_ok = buttons->ok();
    column->addLayout(buttons);
    connect(m_levelEdit, &QLineEdit::textChanged, this, &NormaliseDialog::onLevelEdited);
    // The text given to the constructor of the edit box sends no textChanged to this dialog, so
    // the first check is made by hand. A stored level that is not accepted therefore opens with OK
    // disabled.
    onLevelEdited();
    // With the old level selected and focused, typing replaces it at once.
    m_levelEdit->selectAll();
    m_levelEdit->setFocus();
}

void NormaliseDialog::onLevelEdited()
{
    m_ok->setEnabled(ProcessSettings::normaliseAccepts(m_levelEdit->text().toStdString()));
}

void NormaliseDialog::store(ProcessSettings& settings) const
{
    // The level is copied as text without another check, so this belongs after an accepted dialog,
    // where OK has vouched for it.
    settings.normalisePercentage = m_levelEdit->text().toStdString();
    settings.normaliseRecut = m_recutCheck->isChecked();
    settings.normaliseDcCentre = m_dcCentreCheck->isChecked();
}

} // namespace sw

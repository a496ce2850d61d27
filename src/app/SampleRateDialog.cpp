/*
 * Lets the user pick a rate from the entries of ProcessSettings or type one. rate() parses the
 * current text afresh on each call and keeps no copy; the same parse decides in onRateChosen
 * whether OK is enabled, so the button and the result cannot disagree.
 */
#include "app/SampleRateDialog.h"

#include "app/HelpTopics.h"
#include "app/OkCancelRow.h"
#include "process/ProcessSettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sw {

SampleRateDialog::SampleRateDialog(std::uint32_t rate, QWidget* parent)
    : QDialog(parent)
    , m_rateCombo(new QComboBox(this))
{
    setHelpTopic(this, HelpTopic::SampleRateDialog);
    setObjectName("SampleRateDialog");
    setWindowTitle("Sample rate");
    auto* column = new QVBoxLayout(this);
    auto* group = new QGroupBox("Select sample rate:", this);
    group->setObjectName("rateGroup");
    auto* inner = new QVBoxLayout(group);
    m_rateCombo->setObjectName("rateCombo");
    m_rateCombo->setEditable(true);
    // Enter in an editable combo box would otherwise add the typed text to the list.
    m_rateCombo->setInsertPolicy(QComboBox::NoInsert);
    for (const char* entry : ProcessSettings::kRateEntries)
        m_rateCombo->addItem(entry);
    const int entry = ProcessSettings::rateEntryFor(rate);
    if (entry >= 0)
        m_rateCombo->setCurrentIndex(entry);
    else
        m_rateCombo->setEditText(QString::number(rate)); // an unusual rate stays as it is
    inner->addWidget(m_rateCombo);
    column->addWidget(group);
    auto* buttons = new OkCancelRow(this, "okButton", "cancelButton");
    m_ok = buttons->ok();
    column->addLayout(buttons);
    connect(m_rateCombo, &QComboBox::editTextChanged, this, &SampleRateDialog::onRateChosen);
    // Called once by hand: the text was set before the connect, so no signal has set the button's
    // state yet. m_ok must exist by now.
    onRateChosen();
    m_ok->setFocus();
}

std::optional<std::uint32_t> SampleRateDialog::rate() const
{
    return ProcessSettings::parseRate(m_rateCombo->currentText().toStdString());
}

void SampleRateDialog::onRateChosen()
{
    m_ok->setEnabled(rate().has_value());
}

} // namespace sw

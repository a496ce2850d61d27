/*
 * Collects a threshold, a gap length and a choice for the points, and changes no sample itself.
 * The constructor brings the starting values into range, and showValues keeps the two number
 * labels in step with their sliders. After the dialog is accepted, the caller reads the choices
 * through threshold, gap and pointMode.
 */
#include "app/StripSilenceDialog.h"

#include "app/HelpTopics.h"
#include "app/OkCancelRow.h"
#include "process/ProcessSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace sw {

StripSilenceDialog::StripSilenceDialog(int threshold, int gap, int pointMode, QWidget* parent)
    : QDialog(parent)
    , m_threshold(new QSlider(Qt::Horizontal, this))
    , m_gap(new QSlider(Qt::Horizontal, this))
    , m_pointModeCombo(new QComboBox(this))
    , m_thresholdValue(new QLabel(this))
    , m_gapValue(new QLabel(this))
{
    setHelpTopic(this, HelpTopic::StripSilenceDialog);
    setObjectName("StripSilenceDialog");
    setWindowTitle("Remove silence");
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    m_threshold->setObjectName("thresholdSlider");
    // The range must be set before the value: a slider limits a value to the range it has at that
    // moment, and the default one ends at 99.
    m_threshold->setRange(ProcessSettings::kThresholdMin, ProcessSettings::kThresholdMax);
    m_threshold->setPageStep(5);
    m_threshold->setValue(ProcessSettings::clampThreshold(threshold));
    m_gap->setObjectName("gapSlider");
    m_gap->setRange(ProcessSettings::kGapMin, ProcessSettings::kGapMax);
    m_gap->setSingleStep(10);
    m_gap->setPageStep(ProcessSettings::kGapPage);
    m_gap->setValue(ProcessSettings::clampGap(gap));
    m_pointModeCombo->setObjectName("pointModeCombo");
    m_pointModeCombo->addItems({ "Set between 'stripped' samples", "Keep old", "Recut" });
    // The index is the mode that pointMode returns, so the order of the three entries matters. A
    // number outside 0 to 2 goes to the nearest entry: 5 selects "Recut", -1 the first.
    m_pointModeCombo->setCurrentIndex(std::clamp(pointMode, 0, 2));
    // The order gives the grid rows; the value labels below are placed in rows 0 and 1 by number
    // and must follow any change here.
    const std::pair<const char*, QWidget*> rows[]
        = { { "Threshold:", m_threshold }, { "Gap:", m_gap }, { "Points:", m_pointModeCombo } };
    int r = 0;
    for (const auto& [caption, control] : rows) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        grid->addWidget(label, r, 0);
        grid->addWidget(control, r, 1);
        ++r;
    }
    for (QLabel* value : { m_thresholdValue, m_gapValue }) {
        // Room for a long value keeps the sliders from changing width as the numbers gain or lose
        // digits.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance("15000 frames"));
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_thresholdValue->setObjectName("thresholdValue");
    m_gapValue->setObjectName("gapValue");
    grid->addWidget(m_thresholdValue, 0, 2);
    grid->addWidget(m_gapValue, 1, 2);
    m_threshold->setMinimumWidth(240);
    column->addLayout(grid);
    auto* buttons = new OkCancelRow(this, "okButton", "cancelButton");
    column->addLayout(buttons);
    connect(m_threshold, &QSlider::valueChanged, this, &StripSilenceDialog::showValues);
    connect(m_gap, &QSlider::valueChanged, this, &StripSilenceDialog::showValues);
    // The sliders got their values before the signals were connected, so the labels are still
    // empty and need this first call.
    showValues();
    // With the focus on OK, the starting values can be accepted from the keyboard at once, and
    // arrow keys don't move a slider by accident.
    buttons->ok()->setFocus();
}

int StripSilenceDialog::threshold() const
{
    return m_threshold->value();
}

int StripSilenceDialog::gap() const
{
    return m_gap->value();
}

int StripSilenceDialog::pointMode() const
{
    return m_pointModeCombo->currentIndex();
}

// Serves both sliders and rewrites both labels each time, so it needs neither the sender nor the
// new value.
void StripSilenceDialog::showValues()
{
    m_thresholdValue->setText(QString::number(threshold()));
    m_gapValue->setText(QString("%1 frames").arg(gap()));
}

} // namespace sw

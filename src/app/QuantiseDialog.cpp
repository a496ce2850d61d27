/*
 * Asks for the quantise level with a slider and shows its number beside it. The slider holds the
 * one copy of the level: level() reads it, and onLevelChanged() writes it to the label on each
 * move.
 */
#include "app/QuantiseDialog.h"

#include "app/HelpTopics.h"
#include "app/OkCancelRow.h"
#include "process/ProcessSettings.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace sw {

QuantiseDialog::QuantiseDialog(int level, QWidget* parent)
    : QDialog(parent)
    , m_levelSlider(new QSlider(Qt::Horizontal, this))
    , m_value(new QLabel(this))
{
    setHelpTopic(this, HelpTopic::QuantiseDialog);
    setObjectName("QuantiseDialog");
    setWindowTitle("Quantise");
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Quantise level:", this), 0, 0, 1, 2);
    m_value->setObjectName("levelLabel");
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_value, 0, 2);
    m_levelSlider->setObjectName("levelSlider");
    m_levelSlider->setRange(ProcessSettings::kQuantiseMin, ProcessSettings::kQuantiseMax);
    // Qt's default page step is 10, which would cross the short range in one jump.
    m_levelSlider->setPageStep(1);
    m_levelSlider->setTickPosition(QSlider::TicksBelow);
    m_levelSlider->setTickInterval(1);
    m_levelSlider->setMinimumWidth(220);
    // QSlider clamps to its range, so a level outside it lands on the nearer end, and level()
    // returns that value.
    m_levelSlider->setValue(level);
    grid->addWidget(m_levelSlider, 1, 0, 1, 3);
    grid->addWidget(new QLabel("High", this), 2, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel("Low", this), 2, 2, Qt::AlignRight);
    column->addLayout(grid);
    auto* buttons = new OkCancelRow(this, "okButton", "cancelButton");
    column->addLayout(buttons);
    connect(m_levelSlider, &QSlider::valueChanged, this, &QuantiseDialog::onLevelChanged);
    // The value was set before the signal was connected, so the label needs this first call to
    // show a number.
    onLevelChanged();
    // Focus on OK lets the keyboard accept the given level at once.
    buttons->ok()->setFocus();
}

int QuantiseDialog::level() const
{
    return m_levelSlider->value();
}

void QuantiseDialog::onLevelChanged()
{
    m_value->setText(QString::number(level()));
}

} // namespace sw

#include "app/QuantiseDialog.h"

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
    , m_trackBar1(new QSlider(Qt::Horizontal, this))
    , m_value(new QLabel(this))
{
    setObjectName("QuantiseDialog");
    setWindowTitle("Quantise");
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Quantise level:", this), 0, 0, 1, 2);
    m_value->setObjectName("LevelLabel");
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_value, 0, 2);
    m_trackBar1->setObjectName("TrackBar1");
    m_trackBar1->setRange(ProcessSettings::kQuantiseMin, ProcessSettings::kQuantiseMax);
    m_trackBar1->setPageStep(1);
    m_trackBar1->setTickPosition(QSlider::TicksBelow);
    m_trackBar1->setTickInterval(1);
    m_trackBar1->setMinimumWidth(220);
    m_trackBar1->setValue(level);
    grid->addWidget(m_trackBar1, 1, 0, 1, 3);
    grid->addWidget(new QLabel("High", this), 2, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel("Low", this), 2, 2, Qt::AlignRight);
    column->addLayout(grid);
    auto* buttons = new OkCancelRow(this, "Button2", "Button1");
    column->addLayout(buttons);
    connect(m_trackBar1, &QSlider::valueChanged, this, &QuantiseDialog::TrackBar1Change);
    TrackBar1Change();
    buttons->ok()->setFocus();
}

int QuantiseDialog::level() const
{
    return m_trackBar1->value();
}

void QuantiseDialog::TrackBar1Change()
{
    m_value->setText(QString::number(level()));
}

} // namespace sw

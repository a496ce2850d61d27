#include "app/KeymapSettingsDialog.h"

#include "app/UpDown.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace sw {

KeymapSettingsDialog::KeymapSettingsDialog(QWidget* parent)
    : QDialog(parent)
{
    FormCreate();
}

void KeymapSettingsDialog::FormCreate()
{
    setObjectName("Form6");
    setWindowTitle("Keymap settings");
    auto* outer = new QVBoxLayout(this);

    auto* notes = new QGroupBox("Base note and interval", this);
    notes->setObjectName("GroupBox1");
    auto* grid = new QGridLayout(notes);
    const auto numberRow = [&](int row, const char* caption, const char* labelName,
                               const char* upDownName, QLabel*& label, UpDown*& upDown) {
        grid->addWidget(new QLabel(caption, notes), row, 0);
        label = new QLabel(notes);
        label->setObjectName(labelName);
        label->setMinimumWidth(36);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameShape(QFrame::StyledPanel);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        grid->addWidget(label, row, 1);
        upDown = new UpDown(notes);
        upDown->setObjectName(upDownName);
        grid->addWidget(upDown, row, 2);
        connect(upDown, &UpDown::clicked, this,
            [this, u = upDown](int position) { UpDown1Click(u, position); });
    };
    numberRow(0, "Note:", "Label1", "UpDown1", m_label1, m_upDown1);
    numberRow(1, "Octave:", "Label2", "UpDown2", m_label2, m_upDown2);
    numberRow(2, "Interval:", "Label3", "UpDown3", m_label3, m_upDown3);
    m_upDown1->setRange(1, 12);
    m_upDown2->setRange(0, KeyMapping::kMaxOctavePosition);
    m_upDown3->setRange(0, KeyMapping::kMaxInterval);
    m_upDown3->setIncrement(2);
    m_button2 = new QPushButton("Reset", notes);
    m_button2->setObjectName("Button2");
    m_button2->setToolTip("Reset base note and interval settings");
    grid->addWidget(m_button2, 0, 3, 3, 1, Qt::AlignCenter);
    grid->setColumnStretch(3, 1);
    outer->addWidget(notes);

    const auto tick = [this, outer](const char* name, const char* caption) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
        outer->addWidget(box);
        return box;
    };
    m_checkBox2 = tick("CheckBox2", "Use white keys only from C");
    m_checkBox4 = tick("CheckBox4", "Use base note only");
    m_checkBox3 = tick("CheckBox3", "Reverse notes in midi file");
    m_checkBox1 = tick("CheckBox1", "Smooth sample end points");
    m_smoothbar = new QSlider(Qt::Horizontal, this);
    m_smoothbar->setObjectName("smoothbar");
    m_smoothbar->setRange(0, 60);
    m_smoothbar->setTickPosition(QSlider::TicksBelow);
    m_smoothbar->setTickInterval(10);
    m_smoothLevel = new QLabel(this);
    m_smoothLevel->setObjectName("SmoothLevel");
    m_smoothLevel->setMinimumWidth(40);
    m_smoothLevel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(m_smoothbar, 1);
    barRow->addWidget(m_smoothLevel);
    outer->addLayout(barRow);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("Bank / track name:", this));
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName("Edit1");
    m_edit1->setMaxLength(int(KeyMapping::kMaxNameLength));
    m_edit1->installEventFilter(this);
    nameRow->addWidget(m_edit1, 1);
    outer->addLayout(nameRow);

    m_label4 = new QLabel(KeyMapping::kWarning, this);
    m_label4->setObjectName("Label4");
    m_label4->setStyleSheet("QLabel { color: #c00000; font-weight: bold; }");
    m_label4->setAlignment(Qt::AlignCenter);
    // The warning keeps its room while hidden, so the buttons stay put.
    QSizePolicy keep = m_label4->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_label4->setSizePolicy(keep);
    outer->addWidget(m_label4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_button1 = new QPushButton("OK", this);
    m_button1->setObjectName("Button1");
    m_button1->setDefault(true);
    m_button3 = new QPushButton("Cancel", this);
    m_button3->setObjectName("Button3");
    buttons->addWidget(m_button1);
    buttons->addWidget(m_button3);
    outer->addLayout(buttons);

    connect(m_button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(m_checkBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(m_checkBox4, &QCheckBox::clicked, this, [this] { CheckBox4Click(); });
    connect(m_checkBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(
        m_checkBox3, &QCheckBox::toggled, this, [this](bool on) { m_mapping.setReverseNotes(on); });
    connect(m_smoothbar, &QSlider::valueChanged, this, [this] { smoothbarChange(); });
    connect(m_edit1, &QLineEdit::textChanged, this,
        [this](const QString& text) { m_mapping.setBankName(text.toStdString()); });

    m_edit1->setText(QString::fromStdString(m_mapping.bankName()));
    m_checkBox1->setChecked(m_mapping.smoothEndPoints());
    m_smoothbar->setValue(m_mapping.smoothingLevel());
    DoBoxes();
}

bool KeymapSettingsDialog::run(std::uint32_t sampleCount, bool forTemplate)
{
    m_pendingCount = sampleCount;
    m_pendingForTemplate = forTemplate;
    return exec() == QDialog::Accepted;
}

void KeymapSettingsDialog::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void KeymapSettingsDialog::FormShow()
{
    m_mapping.show(m_pendingCount, m_pendingForTemplate);
    {
        const QSignalBlocker block(m_checkBox1);
        m_checkBox1->setChecked(m_mapping.smoothEndPoints());
    }
    DoBoxes();
}

void KeymapSettingsDialog::done(int result)
{
    // The warning refuses OK whichever way it is asked for.
    if (result == QDialog::Accepted && !m_mapping.okEnabled())
        return;
    FormClose();
    QDialog::done(result);
}

void KeymapSettingsDialog::FormClose()
{
    m_button1->setFocus();
    m_mapping.close();
}

void KeymapSettingsDialog::UpDown1Click(UpDown* control, int position)
{
    if (control == m_upDown1)
        m_mapping.setNoteIndex(position);
    else if (control == m_upDown2)
        m_mapping.setOctavePosition(position);
    else
        m_mapping.setInterval(position);
    DoBoxes();
}

void KeymapSettingsDialog::Button2Click()
{
    m_mapping.reset();
    DoBoxes();
}

void KeymapSettingsDialog::CheckBox2Click()
{
    m_mapping.setWhiteKeysOnly(m_checkBox2->isChecked());
    DoBoxes();
}

void KeymapSettingsDialog::CheckBox4Click()
{
    m_mapping.setBaseNoteOnly(m_checkBox4->isChecked());
    DoBoxes();
}

void KeymapSettingsDialog::CheckBox1Click()
{
    m_mapping.setSmoothEndPoints(m_checkBox1->isChecked());
    DoBoxes();
}

void KeymapSettingsDialog::smoothbarChange()
{
    m_mapping.setSmoothingLevel(m_smoothbar->value());
    const QString hint = QString::fromStdString(m_mapping.smoothingHint());
    m_smoothbar->setToolTip(hint);
    m_smoothbar->setStatusTip(hint);
    // the hint's percentage, for a reader who does not hover
    m_smoothLevel->setText(hint.section('(', 1).chopped(1));
    m_smoothLevel->setEnabled(m_mapping.smoothEndPoints());
}

void KeymapSettingsDialog::Edit1DblClick()
{
    m_edit1->selectAll();
}

bool KeymapSettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit1 && event->type() == QEvent::MouseButtonDblClick) {
        Edit1DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void KeymapSettingsDialog::DoBoxes()
{
    const bool white = m_mapping.whiteKeysOnly();
    m_upDown1->setPosition(m_mapping.noteIndex());
    m_upDown2->setPosition(m_mapping.octavePosition());
    m_upDown3->setPosition(m_mapping.interval());
    m_label1->setText(QString::fromStdString(m_mapping.noteLabel()));
    m_label2->setText(QString::number(m_mapping.octaveLabel()));
    m_label3->setText(QString::number(m_mapping.interval()));
    for (QWidget* w : { static_cast<QWidget*>(m_upDown1), static_cast<QWidget*>(m_label1),
             static_cast<QWidget*>(m_upDown3), static_cast<QWidget*>(m_label3) })
        w->setEnabled(!white);
    m_smoothbar->setEnabled(m_mapping.smoothEndPoints());
    smoothbarChange();
    m_button1->setEnabled(m_mapping.okEnabled());
    m_label4->setVisible(m_mapping.warningVisible());
}

} // namespace sw

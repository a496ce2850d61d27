/*
 * Builds the dialog that edits a KeyMapping it owns, and keeps the widgets in step with it. A
 * user's change goes into m_mapping first; the handlers of the controls that affect others then
 * call updateBoxes, which reads the mapping back into the number rows, the smoothing controls, the
 * OK button and the warning. run() only stores its arguments and enters exec(); the resulting show
 * event passes them to the mapping before the dialog appears. OK, Cancel and Escape all end in
 * done(), the one place that can refuse to close and that tells the mapping the dialog is
 * finished.
 */
#include "app/KeymapSettingsDialog.h"

#include "app/HelpTopics.h"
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
    // m_mapping is a member and already constructed here, so createControls can take the first
    // values from it.
    createControls();
}

void KeymapSettingsDialog::createControls()
{
    setObjectName("KeymapSettingsDialog");
    setWindowTitle("Keymap settings");
    auto* outer = new QVBoxLayout(this);

    auto* notes = new QGroupBox("Base note and interval", this);
    notes->setObjectName("baseNoteGroup");
    auto* grid = new QGridLayout(notes);
    // Builds one caption, value and arrows row. The label and the UpDown come back through
    // references to the member pointers, so a member is null until its row has been made.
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
        // The control's pointer is copied into the handler: the reference parameter ends with this
        // call, while the connection lasts as long as the control.
        connect(upDown, &UpDown::clicked, this,
            [this, u = upDown](int position) { onUpDownClicked(u, position); });
    };
    numberRow(0, "Note:", "noteLabel", "noteUpDown", m_noteLabel, m_noteUpDown);
    numberRow(1, "Octave:", "octaveLabel", "octaveUpDown", m_octaveLabel, m_octaveUpDown);
    numberRow(2, "Interval:", "intervalLabel", "intervalUpDown", m_intervalLabel, m_intervalUpDown);
    // A clicked position goes to the mapping unchanged, and updateBoxes puts the mapping's value
    // back the same way. Ranges and mapping must therefore count alike: notes from 1 to 12, octave
    // positions and intervals from 0.
    m_noteUpDown->setRange(1, 12);
    m_octaveUpDown->setRange(0, KeyMapping::kMaxOctavePosition);
    m_intervalUpDown->setRange(0, KeyMapping::kMaxInterval);
    m_intervalUpDown->setIncrement(2);
    m_resetButton = new QPushButton("Reset", notes);
    m_resetButton->setObjectName("resetButton");
    m_resetButton->setToolTip("Reset base note and interval settings");
    // One button spans all three rows in the fourth column, which also takes the spare width so
    // that the number rows stay together at the left.
    grid->addWidget(m_resetButton, 0, 3, 3, 1, Qt::AlignCenter);
    grid->setColumnStretch(3, 1);
    outer->addWidget(notes);

    // Each call appends its box to the outer layout at once, so the order of the calls is the
    // order on the screen.
    const auto tick = [this, outer](const char* name, const char* caption) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
        outer->addWidget(box);
        return box;
    };
    m_whiteKeysCheck = tick("whiteKeysCheck", "Use white keys only from C");
    m_baseNoteOnlyCheck = tick("baseNoteOnlyCheck", "Use base note only");
    m_reverseNotesCheck = tick("reverseNotesCheck", "Reverse notes in midi file");
    m_smoothEndsCheck = tick("smoothEndsCheck", "Smooth sample end points");
    m_smoothingSlider = new QSlider(Qt::Horizontal, this);
    m_smoothingSlider->setObjectName("smoothingSlider");
    // QSlider clamps to this range. A stored level above 60 would be shown as 60 and, through
    // valueChanged, written back to the mapping as 60.
    m_smoothingSlider->setRange(0, 60);
    m_smoothingSlider->setTickPosition(QSlider::TicksBelow);
    m_smoothingSlider->setTickInterval(10);
    m_smoothLevel = new QLabel(this);
    m_smoothLevel->setObjectName("smoothingLevelLabel");
    m_smoothLevel->setMinimumWidth(40);
    m_smoothLevel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(m_smoothingSlider, 1);
    barRow->addWidget(m_smoothLevel);
    outer->addLayout(barRow);
    // Below the smoothing that belongs to its tick: what the files carry beside the sound.
    m_segmentKeysCheck = tick("segmentKeysCheck", "Write each segment's key into its file");
    m_chokeSlicesCheck
        = tick("chokeSlicesCheck", "Hydrogen kits: a slice played again cuts itself off");

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("Bank / track name:", this));
    m_bankNameEdit = new QLineEdit(this);
    m_bankNameEdit->setObjectName("bankNameEdit");
    m_bankNameEdit->setMaxLength(int(KeyMapping::kMaxNameLength));
    // Sends the field's events through eventFilter first, which changes what a double-click
    // selects.
    m_bankNameEdit->installEventFilter(this);
    nameRow->addWidget(m_bankNameEdit, 1);
    outer->addLayout(nameRow);

    m_noteWarning = new QLabel(KeyMapping::kWarning, this);
    m_noteWarning->setObjectName("noteWarningLabel");
    m_noteWarning->setStyleSheet("QLabel { color: #c00000; font-weight: bold; }");
    m_noteWarning->setAlignment(Qt::AlignCenter);
    // The warning keeps its room while hidden, so the buttons stay put.
    QSizePolicy keep = m_noteWarning->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_noteWarning->setSizePolicy(keep);
    outer->addWidget(m_noteWarning);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_okButton = new QPushButton("OK", this);
    m_okButton->setObjectName("okButton");
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton("Cancel", this);
    m_cancelButton->setObjectName("cancelButton");
    auto* help = new QPushButton("Help", this);
    help->setObjectName("helpButton");
    // Push buttons in a dialog are auto-default, so without this Enter would open the help
    // whenever this button has the focus. Now Enter goes on to OK.
    help->setAutoDefault(false);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(help);
    // The topic is read at the click, not here, so a later setHelpTopic takes effect without a new
    // connection.
    connect(help, &QPushButton::clicked, this, [this] { requestHelp(m_helpTopic); });
    outer->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_resetButton, &QPushButton::clicked, this, [this] { onResetNotes(); });
    // clicked reports only the user's action and stays silent on setChecked, so these three
    // handlers do not run when code fills the boxes. The boxes connected through toggled do react
    // to setChecked, and then merely write the same value back into the mapping.
    connect(m_whiteKeysCheck, &QCheckBox::clicked, this, [this] { onWhiteKeysToggled(); });
    connect(m_baseNoteOnlyCheck, &QCheckBox::clicked, this, [this] { onBaseNoteOnlyToggled(); });
    connect(m_smoothEndsCheck, &QCheckBox::clicked, this, [this] { onSmoothEndsToggled(); });
    connect(m_reverseNotesCheck, &QCheckBox::toggled, this,
        [this](bool on) { m_mapping.setReverseNotes(on); });
    connect(m_segmentKeysCheck, &QCheckBox::toggled, this,
        [this](bool on) { m_mapping.setWriteSegmentKeys(on); });
    connect(m_chokeSlicesCheck, &QCheckBox::toggled, this,
        [this](bool on) { m_mapping.setChokeSlices(on); });
    connect(m_smoothingSlider, &QSlider::valueChanged, this, [this] { onSmoothingChanged(); });
    connect(m_bankNameEdit, &QLineEdit::textChanged, this,
        [this](const QString& text) { m_mapping.setBankName(text.toStdString()); });

    // The connections already exist, so filling the name and the slider runs their handlers. A
    // level of 0 equals the slider's initial value and emits nothing; updateBoxes still fills the
    // percentage label in that case.
    m_bankNameEdit->setText(QString::fromStdString(m_mapping.bankName()));
    m_smoothEndsCheck->setChecked(m_mapping.smoothEndPoints());
    m_smoothingSlider->setValue(m_mapping.smoothingLevel());
    updateBoxes();
}

// The arguments are kept in members because the mapping is prepared in showEvent, which has no
// parameters of its own. The help topic is applied at each run, so a caller's setHelpTopic must
// come before this call.
bool KeymapSettingsDialog::run(std::uint32_t sampleCount, bool forTemplate, bool needsNotes)
{
    m_needsNotes = needsNotes;
    sw::setHelpTopic(this, m_helpTopic); // F1 opens the same page as the button
    m_pendingCount = sampleCount;
    m_pendingForTemplate = forTemplate;
    // Blocks until done() lets the dialog close. A refused OK keeps it waiting here; Cancel,
    // Escape and closing the window give false.
    return exec() == QDialog::Accepted;
}

// Prepares before the base class handles the event, so that the first picture already shows the
// current mapping and limit check.
void KeymapSettingsDialog::showEvent(QShowEvent* event)
{
    prepareForShow();
    QDialog::showEvent(event);
}

void KeymapSettingsDialog::prepareForShow()
{
    // Comes first: everything below reads state that the mapping may settle from the point count.
    m_mapping.show(m_pendingCount, m_pendingForTemplate);
    {
        // Keeps the box from emitting signals while the stored value is put into it; the block
        // ends with this scope.
        const QSignalBlocker block(m_smoothEndsCheck);
        m_smoothEndsCheck->setChecked(m_mapping.smoothEndPoints());
    }
    // Set from the configuration after the dialog was made.
    m_segmentKeysCheck->setChecked(m_mapping.writeSegmentKeys());
    m_chokeSlicesCheck->setChecked(m_mapping.chokeSlices());
    updateBoxes();
}

// accept() and reject() both lead here. With needsNotes true and okEnabled() false, an accept
// returns before anything is remembered and the dialog stays open. The same accept passes when
// needsNotes is false, and a reject always passes.
void KeymapSettingsDialog::done(int result)
{
    // The warning refuses OK whichever way it is asked for.
    if (result == QDialog::Accepted && m_needsNotes && !m_mapping.okEnabled())
        return;
    rememberOnClose();
    QDialog::done(result);
}

void KeymapSettingsDialog::rememberOnClose()
{
    // The dialog is reused, so the focus is moved to OK for the next opening instead of staying in
    // the last field. A disabled button takes no focus, and then it stays where it was.
    m_okButton->setFocus();
    m_mapping.close();
}

// Whatever is neither the note nor the octave control counts as the interval, so a fourth UpDown
// needs a branch of its own before the last one.
void KeymapSettingsDialog::onUpDownClicked(UpDown* control, int position)
{
    if (control == m_noteUpDown)
        m_mapping.setNoteIndex(position);
    else if (control == m_octaveUpDown)
        m_mapping.setOctavePosition(position);
    else
        m_mapping.setInterval(position);
    updateBoxes();
}

void KeymapSettingsDialog::onResetNotes()
{
    m_mapping.reset();
    updateBoxes();
}

// Besides storing the choice, this greys or frees the note and interval rows through updateBoxes;
// the octave row stays usable either way.
void KeymapSettingsDialog::onWhiteKeysToggled()
{
    m_mapping.setWhiteKeysOnly(m_whiteKeysCheck->isChecked());
    updateBoxes();
}

void KeymapSettingsDialog::onBaseNoteOnlyToggled()
{
    m_mapping.setBaseNoteOnly(m_baseNoteOnlyCheck->isChecked());
    updateBoxes();
}

void KeymapSettingsDialog::onSmoothEndsToggled()
{
    m_mapping.setSmoothEndPoints(m_smoothEndsCheck->isChecked());
    updateBoxes();
}

// Runs for slider moves and at the end of each updateBoxes. It copies the slider into the mapping,
// never the other way, so after construction the slider holds the level: code that sets another
// level directly in the mapping loses it at the next refresh unless it moves the slider too.
void KeymapSettingsDialog::onSmoothingChanged()
{
    m_mapping.setSmoothingLevel(m_smoothingSlider->value());
    // Fetched after the level is set, so that it describes the new one. The label takes what
    // follows the first "(" and drops the last character: "Level (25%)" gives "25%)" and then
    // "25%". The hint must therefore contain a "(" with text after it and end with the closing
    // bracket.
    const QString hint = QString::fromStdString(m_mapping.smoothingHint());
    m_smoothingSlider->setToolTip(hint);
    m_smoothingSlider->setStatusTip(hint);
    // the hint's percentage, for a reader who does not hover
    m_smoothLevel->setText(hint.section('(', 1).chopped(1));
    m_smoothLevel->setEnabled(m_mapping.smoothEndPoints());
}

void KeymapSettingsDialog::onBankNameDoubleClicked()
{
    m_bankNameEdit->selectAll();
}

// A double-click would normally select one word; here it selects the whole name. Returning true
// keeps the event from the field, whose own handling would replace that selection. All other
// events pass through.
bool KeymapSettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bankNameEdit && event->type() == QEvent::MouseButtonDblClick) {
        onBankNameDoubleClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void KeymapSettingsDialog::updateBoxes()
{
    const bool white = m_mapping.whiteKeysOnly();
    m_noteUpDown->setPosition(m_mapping.noteIndex());
    m_octaveUpDown->setPosition(m_mapping.octavePosition());
    m_intervalUpDown->setPosition(m_mapping.interval());
    m_noteLabel->setText(QString::fromStdString(m_mapping.noteLabel()));
    // The arrows hold the octave position, while the label shows the mapping's own octave number,
    // so the two need not be equal.
    m_octaveLabel->setText(QString::number(m_mapping.octaveLabel()));
    m_intervalLabel->setText(QString::number(m_mapping.interval()));
    // The casts give the list a single element type, which the loop needs because UpDown and
    // QLabel pointers differ.
    for (QWidget* w : { static_cast<QWidget*>(m_noteUpDown), static_cast<QWidget*>(m_noteLabel),
             static_cast<QWidget*>(m_intervalUpDown), static_cast<QWidget*>(m_intervalLabel) })
        w->setEnabled(!white);
    m_smoothingSlider->setEnabled(m_mapping.smoothEndPoints());
    onSmoothingChanged();
    // OK is disabled only when the limit check fails and notes are needed. done() tests the same
    // condition, so change both together.
    m_okButton->setEnabled(m_mapping.okEnabled() || !m_needsNotes);
    // Depends on the mapping alone: for wave files the warning can be visible while OK stays
    // enabled.
    m_noteWarning->setVisible(m_mapping.warningVisible());
}

} // namespace sw

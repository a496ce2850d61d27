/*
 * Shows the document's bars, beats and tempo in three panels and turns arrow steps and dialog
 * input into a new tempo. An arrow writes its number into the label first, and updateTempo then
 * works from the texts of both labels, so the labels are the input of that path. The dialog path
 * hands the typed texts to the document and reads the accepted numbers back. Listeners to
 * tempoShown read the tempo from the document, so the signal goes out after the tempo is in place.
 */
#include "app/TempoControls.h"

#include "app/UpDown.h"
#include "app/WindowToolbars.h"
#include "document/BarsBeatsInput.h"
#include "document/Tempo.h"
#include "editor/ActionTable.h"
#include "editor/TimeDisplay.h"
#include "editor/WaveArea.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>

namespace sw {

TempoControls::TempoControls(
    const WindowServices& services, WindowToolbars& toolbars, WaveArea& area)
    : QObject(&services.window())
    , m_services(services)
    , m_area(area)
{
    // numberPanel fills the label and arrow pointers through its reference parameters, so both
    // calls must come before the connects below, which use those pointers.
    m_barsPanel = numberPanel("bars", "Bars", m_barsLabel, m_barsUpDown);
    m_beatsPanel = numberPanel("beats", "Beats", m_beatsLabel, m_beatsUpDown);
    toolbars.addTempoBarWidget(m_barsPanel);
    toolbars.addTempoBarWidget(m_beatsPanel);
    connect(m_barsUpDown, &UpDown::clicked, this, &TempoControls::onBarsStepped);
    connect(m_beatsUpDown, &UpDown::clicked, this, &TempoControls::onBeatsStepped);

    auto* tempoPanel = m_tempoPanel = new QFrame(toolbars.tempoBar());
    tempoPanel->setObjectName("tempoPanel");
    tempoPanel->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(tempoPanel);
    row->setContentsMargins(8, 1, 8, 1);
    m_tempoLabel = new QLabel("0.00 BPM", tempoPanel);
    m_tempoLabel->setObjectName("tempoLabel");
    m_tempoLabel->setMinimumWidth(84);
    m_tempoLabel->setAlignment(Qt::AlignCenter);
    QFont bold = m_tempoLabel->font();
    bold.setBold(true);
    m_tempoLabel->setFont(bold);
    // Only the label is watched here, not the panel around it, and eventFilter compares against
    // the label accordingly.
    m_tempoLabel->installEventFilter(this);
    row->addWidget(m_tempoLabel);
    toolbars.addTempoBarWidget(tempoPanel);
    toolbars.addTempoBarSeparator();

    // The command calls showDialog directly and so passes none of the checks in eventFilter;
    // showDialog has to make its own.
    services.actions().registerCommand(
        "tempo-bars-beats", [this] { showDialog(BarsBeatsDialog::Field::Bars); });
}

// Builds one caption, number and arrows group. The label and arrows are handed back through the
// reference parameters, while Qt's parent chain owns them. The id prefixes the object names:
// "bars" gives "barsPanel", "barsLabel" and so on.
QFrame* TempoControls::numberPanel(
    const char* id, const QString& caption, QLabel*& label, UpDown*& upDown)
{
    auto* panel = new QFrame(&m_services.window());
    panel->setObjectName(QString(id) + "Panel");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 1, 2, 1);
    row->setSpacing(4);
    auto* title = new QLabel(caption, panel);
    title->setObjectName(QString(id) + "Caption");
    label = new QLabel("0", panel);
    label->setObjectName(QString(id) + "Label");
    label->setMinimumWidth(38);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    upDown = new UpDown(panel);
    upDown->setObjectName(QString(id) + "UpDown");
    // The limits must be widened before a position is set, since setPosition clamps: with the
    // default maximum of 100, a document with 150 bars would leave the arrows at 100.
    upDown->setRange(0, 32767);
    row->addWidget(title);
    row->addWidget(label);
    row->addWidget(upDown);
    // Both are watched because a double click goes to the innermost widget first. The caption has
    // no filter of its own; a plain label ignores mouse events, so its double clicks travel on to
    // the panel.
    panel->installEventFilter(this);
    label->installEventFilter(this);
    return panel;
}

bool TempoControls::eventFilter(QObject* watched, QEvent* event)
{
    // Events also come while the window is being destroyed: it is asked nothing before the
    // event is one of ours.
    if (event->type() != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    const SampleDocument& doc = m_services.document();
    // Without a document, or while it is busy, the double click gets the default handling and no
    // dialog opens.
    if (doc.documentPresent && !doc.busy) {
        if (watched == m_barsPanel || watched == m_barsLabel || watched == m_tempoLabel) {
            showDialog(BarsBeatsDialog::Field::Bars);
            // Returning true ends the event here, so it is not passed on to the label or its
            // parents after the dialog has closed.
            return true;
        }
        if (watched == m_beatsPanel || watched == m_beatsLabel) {
            showDialog(BarsBeatsDialog::Field::Beats);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TempoControls::showBarsAndBeats()
{
    const SampleDocument& doc = m_services.document();
    m_barsLabel->setText(QString::number(doc.bars));
    m_beatsLabel->setText(QString::number(doc.beats));
    // The arrows must follow the labels, or the next click would step from an old number.
    // setPosition sends no signal, so this does not come back through onBarsStepped and work out a
    // tempo.
    m_barsUpDown->setPosition(doc.bars);
    m_beatsUpDown->setPosition(doc.beats);
}

void TempoControls::refresh()
{
    showBarsAndBeats();
    showTempo();
}

// Takes the tempo the document already holds, whereas updateTempo has it worked out from the
// numbers in the labels.
void TempoControls::showTempo()
{
    m_tempoLabel->setText(QString::fromStdString(tempoLabel(m_services.document().tempo)));
    m_area.time().refresh(); // the ruler counts bars and beats at this tempo
    emit tempoShown();
}

void TempoControls::updateTempo()
{
    // The label texts go in, not doc.bars and doc.beats, so a caller must set the labels first.
    // When no label comes back, the old tempo text stays and tempoShown is not sent.
    if (auto label = UpdateTempo(m_services.document(), m_barsLabel->text().toStdString(),
            m_beatsLabel->text().toStdString())) {
        m_tempoLabel->setText(QString::fromStdString(*label));
        m_area.time().refresh();
        emit tempoShown();
    }
}

// Covers the arrows only. The dialog is held back separately, by the document and busy checks in
// eventFilter and showDialog.
void TempoControls::setEnabled(bool enabled)
{
    m_barsUpDown->setEnabled(enabled);
    m_beatsUpDown->setEnabled(enabled);
}

void TempoControls::clear()
{
    SampleDocument& doc = m_services.document();
    // The document's numbers are zeroed first because showBarsAndBeats copies them to the labels
    // and the arrows.
    doc.bars = doc.beats = 0;
    showBarsAndBeats();
    m_tempoLabel->setText("0.0 BPM");
}

void TempoControls::onBarsStepped(int position)
{
    if (!m_services.document().documentPresent)
        return;
    // The label has to change before updateTempo, which reads the new bars from it and the beats
    // from the other label.
    m_barsLabel->setText(QString::number(position));
    updateTempo();
}

void TempoControls::onBeatsStepped(int position)
{
    if (!m_services.document().documentPresent)
        return;
    m_beatsLabel->setText(QString::number(position));
    updateTempo();
}

void TempoControls::showDialog(BarsBeatsDialog::Field focus)
{
    SampleDocument& doc = m_services.document();
    // Repeated from eventFilter because the command gets here without passing through it.
    if (!doc.documentPresent || doc.busy)
        return;
    BarsBeatsDialog dialog(m_barsLabel->text(), m_beatsLabel->text(), focus, &m_services.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An empty result leaves both numbers and the tempo text as they were shown.
    if (auto label = BarsBeatsInput::accept(
            doc, dialog.barsText().toStdString(), dialog.beatsText().toStdString())) {
        // Reads the numbers back from the document instead of copying the typed text, which also
        // brings the arrows to the same positions.
        showBarsAndBeats();
        m_tempoLabel->setText(QString::fromStdString(*label));
    }
}

} // namespace sw

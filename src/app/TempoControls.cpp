#include "app/TempoControls.h"

#include "app/UpDown.h"
#include "app/WindowToolbars.h"
#include "document/BarsBeatsInput.h"
#include "document/Tempo.h"
#include "document/TempoDetector.h"
#include "editor/ActionTable.h"
#include "editor/DocumentModel.h"
#include "editor/TimeDisplay.h"
#include "editor/WaveArea.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolBar>

#include <utility>

namespace sw {

namespace {
    constexpr const char* kNoClearTempoMessage = "No clear tempo in the loop region";

    // The offer's words with the invitation on a line of its own.
    QString offerLines(const std::string& text)
    {
        return QString::fromStdString(text).replace(QString(" \u2014 "), QString("\n\u2014 "));
    }
} // namespace

TempoControls::TempoControls(
    const WindowServices& services, WindowToolbars& toolbars, WaveArea& area)
    : QObject(&services.window())
    , m_services(services)
    , m_area(area)
{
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
    // The figure and the offer share one place, as large as the larger of them, so that the
    // panel keeps its size (and its place in the toolbar) whichever is shown.
    m_readout = new QStackedWidget(tempoPanel);
    m_tempoLabel = new QLabel("0.00 BPM", m_readout);
    m_tempoLabel->setObjectName("tempoLabel");
    m_tempoLabel->setMinimumWidth(84);
    m_tempoLabel->setAlignment(Qt::AlignCenter);
    QFont bold = m_tempoLabel->font();
    bold.setBold(true);
    m_tempoLabel->setFont(bold);
    m_tempoLabel->installEventFilter(this);
    // Not the label's bold figure but a value not yet taken, in the colour of a link, on two
    // lines so that it takes little more room than the figure.
    m_offerLabel = new QLabel(m_readout);
    m_offerLabel->setObjectName("tempoOffer");
    QFont italic = m_offerLabel->font();
    italic.setItalic(true);
    m_offerLabel->setFont(italic);
    m_offerLabel->setForegroundRole(QPalette::Link);
    m_offerLabel->setCursor(Qt::PointingHandCursor);
    m_offerLabel->setToolTip("Set bars and beats from the detected tempo");
    m_offerLabel->setAlignment(Qt::AlignCenter);
    m_offerLabel->setMinimumSize(
        QFontMetrics(italic).size(0, offerLines("\u2248 200.0 BPM, 32 bars \u2014 click to use")));
    m_offerLabel->installEventFilter(this);
    m_readout->addWidget(m_tempoLabel);
    m_readout->addWidget(m_offerLabel);
    row->addWidget(m_readout);
    toolbars.addTempoBarWidget(tempoPanel);
    toolbars.addTempoBarSeparator();

    services.actions().registerCommand(
        "tempo-bars-beats", [this] { showDialog(BarsBeatsDialog::Field::Bars); });
    services.actions().registerCommand("process-detect-tempo", [this] { onDetectTempo(); });
    // Points found in another sample say nothing of this one. A load tells the document, not
    // the window, of its new sample, so the document's own notice is the one heard.
    connect(&services.editor().model, &DocumentModel::stateChanged, this,
        [this](DocumentChange changes) {
            if (touches(changes, DocumentChange::Sample))
                m_searchedPoints.reset();
        });
}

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
    upDown->setRange(0, 32767);
    row->addWidget(title);
    row->addWidget(label);
    row->addWidget(upDown);
    panel->installEventFilter(this);
    label->installEventFilter(this);
    return panel;
}

bool TempoControls::eventFilter(QObject* watched, QEvent* event)
{
    // Events also come while the window is being destroyed: it is asked nothing before the
    // event is one of ours.
    if (watched == m_offerLabel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (!m_services.document().busy)
            takeOffer();
        return true;
    }
    if (event->type() != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    const SampleDocument& doc = m_services.document();
    if (doc.documentPresent && !doc.busy) {
        if (watched == m_barsPanel || watched == m_barsLabel || watched == m_tempoLabel) {
            showDialog(BarsBeatsDialog::Field::Bars);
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
    m_barsUpDown->setPosition(doc.bars);
    m_beatsUpDown->setPosition(doc.beats);
}

void TempoControls::refresh()
{
    showBarsAndBeats();
    showTempo();
}

void TempoControls::showTempo()
{
    m_tempoLabel->setText(QString::fromStdString(tempoLabel(m_services.document().tempo)));
    showOffer();
    m_area.time().refresh(); // the ruler counts bars and beats at this tempo
    emit tempoShown();
}

void TempoControls::updateTempo()
{
    if (auto label = UpdateTempo(m_services.document(), m_barsLabel->text().toStdString(),
            m_beatsLabel->text().toStdString())) {
        m_tempoLabel->setText(QString::fromStdString(*label));
        m_area.time().refresh();
        emit tempoShown();
    }
    showOffer(); // the loop region may have moved
}

void TempoControls::showOffer()
{
    const SampleDocument& doc = m_services.document();
    bool offering = false;
    // A busy document is being changed: neither its points nor its samples can be read; with
    // a search pending, its points are about to be replaced.
    if (doc.documentPresent && !doc.busy && !doc.findPending && doc.bars == 0 && doc.beats == 0) {
        const TempoEstimate offer = estimate();
        offering = offersTempo(doc, offer);
        if (offering)
            m_offerLabel->setText(offerLines(tempoOfferText(offer)));
    }
    m_readout->setCurrentWidget(offering ? m_offerLabel : m_tempoLabel);
}

TempoEstimate TempoControls::estimate() const
{
    const SampleDocument& doc = m_services.document();
    return detectTempo(doc, m_searchedPoints ? *m_searchedPoints : doc.points);
}

void TempoControls::useEstimate(const TempoEstimate& estimate)
{
    useTempoEstimate(m_services.document(), estimate);
    refresh();
}

bool TempoControls::takeOffer()
{
    const TempoEstimate offer = estimate();
    if (!offersTempo(m_services.document(), offer))
        return false;
    useEstimate(offer);
    return true;
}

void TempoControls::onDetectTempo()
{
    const TempoEstimate found = estimate();
    if (!found.clear()) {
        m_services.setStatus(0, kNoClearTempoMessage);
        return;
    }
    useEstimate(found);
}

void TempoControls::documentLoaded()
{
    m_loadPending = true;
}

void TempoControls::keepSearchedPoints(const PointTable& points)
{
    // A keep-points search only refines points already placed (a grid's, say): the onsets
    // the detection hears are those of the last search that found them.
    if (!m_services.document().keepPoints)
        m_searchedPoints = points;
}

void TempoControls::pointsFound()
{
    if (std::exchange(m_loadPending, false) && m_services.configuration().tempoFromDetection
        && takeOffer())
        return;
    showOffer();
}

void TempoControls::setEnabled(bool enabled)
{
    m_barsUpDown->setEnabled(enabled);
    m_beatsUpDown->setEnabled(enabled);
}

void TempoControls::clear()
{
    SampleDocument& doc = m_services.document();
    doc.bars = doc.beats = 0;
    m_searchedPoints.reset();
    showBarsAndBeats();
    m_tempoLabel->setText("0.0 BPM");
    showOffer();
}

void TempoControls::onBarsStepped(int position)
{
    if (!m_services.document().documentPresent)
        return;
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
    if (!doc.documentPresent || doc.busy)
        return;
    BarsBeatsDialog dialog(m_barsLabel->text(), m_beatsLabel->text(), focus, &m_services.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (auto label = BarsBeatsInput::accept(
            doc, dialog.barsText().toStdString(), dialog.beatsText().toStdString())) {
        showBarsAndBeats();
        m_tempoLabel->setText(QString::fromStdString(*label));
        showOffer();
    }
}

} // namespace sw

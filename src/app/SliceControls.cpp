/*
 * Keeps the sensitivity slider, its percentage label and the document's slider position in step,
 * and runs the cuts and the point search. User moves go through onSensitivityChanged, which stores
 * the value and announces new points; code that moves the slider itself blocks its signal and
 * updates the rest by hand. The cuts reach undo, the locators and the search through the callbacks
 * of pointChangeHooks. A search spans startPointSearch to searchEnded, and the busy gate and
 * m_searchRunning are held between the two.
 */
#include "app/SliceControls.h"

#include "app/GridCutItems.h"
#include "app/SensitivityDialog.h"
#include "app/TempoControls.h"
#include "app/WindowToolbars.h"
#include "document/PointSearch.h"
#include "document/Recut.h"
#include "document/SensitivityInput.h"
#include "editor/ActionTable.h"
#include "editor/BusyGate.h"
#include "editor/WaveArea.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolBar>

namespace sw {

SliceControls::SliceControls(
    const WindowServices& services, WindowToolbars& toolbars, WaveArea& area, TempoControls& tempo)
    : QObject(&services.window())
    , m_services(services)
    , m_area(area)
    , m_tempo(tempo)
{
    auto* panel = new QWidget(toolbars.sliceBar());
    panel->setObjectName("sensitivityPanel");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 0, 6, 0);
    auto* caption = new QLabel("Sensitivity", panel);
    m_slider = new QSlider(Qt::Horizontal, panel);
    m_slider->setObjectName("sensitivitySlider");
    m_slider->setRange(0, SampleDocument::kSliderMax);
    m_slider->setPageStep(SampleDocument::kSliderPage);
    // Five arrow-key steps make one page step.
    m_slider->setSingleStep(SampleDocument::kSliderPage / 5);
    m_slider->setMinimumWidth(220);
    m_slider->setToolTip("Sensitivity");
    m_slider->setStatusTip("Move right to reveal more slice points");
    connect(m_slider, &QSlider::valueChanged, this, [this] { onSensitivityChanged(); });
    m_percentLabel = new QLabel("0%", panel);
    m_percentLabel->setObjectName("sensitivityLabel");
    m_percentLabel->setMinimumWidth(40);
    // A QLabel has no double-click signal, so eventFilter watches for the event and opens the
    // dialog.
    m_percentLabel->installEventFilter(this);
    row->addWidget(caption);
    row->addWidget(m_slider, 1);
    row->addWidget(m_percentLabel);
    toolbars.addSliceBarWidget(panel);

    services.actions().registerCommand("slice-sensitivity", [this] { showSensitivityDialog(); });
    services.actions().registerCommand("process-recut", [this] { onRecut(); });
    // Each command keeps its own copy of the division, since the loop's item is gone when the
    // command runs.
    for (const GridCutItem& item : kGridCutItems)
        services.actions().registerCommand(item.id, [this, d = item.division] { onCutToGrid(d); });
}

bool SliceControls::eventFilter(QObject* watched, QEvent* event)
{
    // Events also come while the window is being destroyed: it is asked nothing before the
    // event is one of ours.
    if (watched != m_percentLabel || event->type() != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    const SampleDocument& doc = m_services.document();
    if (doc.documentPresent && !doc.busy) {
        showSensitivityDialog();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// The document must have its new slider position before the notice goes out, because listeners
// redraw from it.
void SliceControls::onSensitivityChanged()
{
    m_services.configuration().lastSensitivity = m_slider->value();
    m_services.document().setSliderPosition(m_slider->value());
    m_percentLabel->setText(
        QString::fromStdString(SampleDocument::sensitivityLabel(m_slider->value())));
    m_services.notify(DocumentChange::Points);
}

// Moves the slider and its label and nothing else: with the signal blocked, neither the document's
// slider position nor the last used value changes.
void SliceControls::resetSlider()
{
    {
        const QSignalBlocker block(m_slider);
        m_slider->setValue(0);
    }
    m_percentLabel->setText("0%");
}

void SliceControls::showSliderAt(int position)
{
    {
        const QSignalBlocker block(m_slider);
        m_slider->setValue(position);
    }
    // Read back from the slider, which limits a position outside its range: one above kSliderMax
    // arrives here as kSliderMax.
    m_services.document().setSliderPosition(m_slider->value());
    m_percentLabel->setText(
        QString::fromStdString(SampleDocument::sensitivityLabel(m_slider->value())));
}

void SliceControls::showNewSampleSensitivity()
{
    const Configuration& c = m_services.configuration();
    int position = 0;
    switch (c.newSensitivity) {
    case Configuration::NewSensitivity::Zero:
        break;
    case Configuration::NewSensitivity::LastUsed:
        position = c.lastSensitivity;
        break;
    case Configuration::NewSensitivity::Value:
        position = SensitivityInput::sliderPosition(c.newSensitivityPercent);
        break;
    }
    // At 0 nothing is touched here, neither slider nor document, so a caller that needs the slider
    // back at 0 calls resetSlider itself.
    if (position > 0)
        showSliderAt(position);
}

void SliceControls::setEnabled(bool enabled)
{
    m_slider->setEnabled(enabled);
}

void SliceControls::showSensitivityDialog()
{
    const SampleDocument& doc = m_services.document();
    if (!doc.documentPresent || doc.busy)
        return;
    SensitivityDialog dialog(
        QString::fromStdString(SensitivityInput::initialText(doc.threshold)), &m_services.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Parsed again because the dialog returns plain text; no number means no change.
    const auto percent = SensitivityInput::parse(dialog.text().toStdString());
    if (!percent)
        return;
    {
        // The signal is blocked and the handler called directly, so the update runs exactly once.
        // Left to the signal, it would not run when the entered percentage falls on the position
        // the slider already has.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(SensitivityInput::sliderPosition(*percent));
    }
    onSensitivityChanged();
}

void SliceControls::onRecut()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    recut(m_services.document(), pointChangeHooks());
    QApplication::restoreOverrideCursor();
}

void SliceControls::onCutToGrid(GridDivision division)
{
    // Both toggles are read at the moment of the cut, so a change to them affects the next cut and
    // not earlier ones.
    const ActionTable& actions = m_services.actions();
    const GridCutOptions options { actions.get("process-cut-smooth")->isChecked(),
        actions.get("edit-add-at-current-length")->isChecked() };
    // A cut that reports false leaves the tempo display alone and sends no notice.
    if (!cutToGrid(
            m_services.document(), division, options, m_services.prompt(), pointChangeHooks()))
        return;
    m_tempo.showBarsAndBeats();
    // If the cut started a search through its hooks, searchEnded sends a notice when the points
    // are ready, so none goes out here.
    if (!m_searchRunning)
        m_services.notify(DocumentChange::Points);
}

// The callbacks hold this object's address, so they must not outlive it. Whether undo is enabled
// is asked when the callback runs, not when the hooks are made.
PointChangeHooks SliceControls::pointChangeHooks()
{
    PointChangeHooks hooks;
    hooks.recordPointUndo = [this](SampleDocument& doc) {
        if (m_services.configuration().enableUndo) {
            m_services.undoRecord().recordPoints(doc);
            m_services.actions().update();
        }
    };
    hooks.snapLocators = [this](SampleDocument&) { m_area.snapLocators(); };
    hooks.startFinder = [this](SampleDocument&) { startPointSearch(); };
    return hooks;
}

void SliceControls::startPointSearch()
{
    // Checks both the own flag and PointSearch::running, which also covers a search not started
    // from here. A request during a search is dropped, not queued.
    if (m_searchRunning || PointSearch::running())
        return;
    // Paired with the leave in searchEnded; a path that skipped either would leave the gate out of
    // balance.
    m_services.busy().enter();
    m_searchRunning = true;
    FinderHooks hooks;
    hooks.statusText = [this] { return m_services.statusText(1).toStdString(); };
    hooks.setStatusText = [this](const std::string& text) {
        m_services.setStatus(1, QString::fromStdString(text));
    };
    hooks.finished = [this] { searchEnded(); };
    // The width is taken once, at the start; resizing the window during the search doesn't alter
    // it.
    hooks.waveformWidth = m_area.waveBox()->width();
    PointSearch::start(m_services.mainThread(), m_services.document(), std::move(hooks));
}

// The flag and the busy gate are cleared before the notice, so listeners already find the window
// idle. searchFinished comes last, after the layout, and its receivers may replace the points
// again.
void SliceControls::searchEnded()
{
    m_searchRunning = false;
    m_services.busy().leave();
    m_services.document().findPending = false;
    m_services.notify(DocumentChange::View);
    m_area.layout();
    emit searchFinished();
}

} // namespace sw

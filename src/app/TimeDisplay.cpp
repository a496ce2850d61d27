/*
 * Turns byte positions in the document into times, for the ruler's marks and two status bar
 * panels. Mouse events reach it through a filter on the wave box, cursor moves through the
 * transport's signal. Switching the ruler changes the height it takes, so the wave area is laid
 * out again.
 */
#include "app/TimeDisplay.h"

#include "app/Configuration.h"
#include "app/MainWindow.h"
#include "app/WaveArea.h"
#include "app/WindowActions.h"
#include "app/WindowTransport.h"
#include "view/widgets/TimeRuler.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QMouseEvent>

namespace sw {

namespace {
    constexpr int kRulerHeight = 14;
    constexpr int kReadoutDecimals = 3;

    QString secondsAt(const SampleDocument& doc, double position)
    {
        // Positions count bytes of 16-bit samples, so a stereo frame takes 4 and a mono one 2. At
        // 44100 Hz in stereo a second is 176400 bytes, and position 88200 reads as half a second.
        const double bytesPerSecond = double(doc.format.sampleRate) * (doc.stereo() ? 4 : 2);
        return QString::fromStdString(
                   RulerTicks::secondsText(position / bytesPerSecond, kReadoutDecimals))
            + " s";
    }
} // namespace

TimeDisplay::TimeDisplay(MainWindow& window, WaveArea& area, QWidget* frame)
    : QObject(&window)
    , m_window(window)
    , m_area(area)
{
    m_ruler = new TimeRuler(frame);
    m_ruler->setObjectName("timeRuler");
    m_ruler->setStatusTip("Time from the start, or bars and beats from the left locator");
    QAction* toggle = window.actions().get("view-time-ruler");
    window.onCommand("view-time-ruler", [this, toggle] {
        m_window.configuration().showTimeRuler = toggle->isChecked();
        setShown(toggle->isChecked());
    });
    // Without tracking, move events would come only while a button is held.
    area.waveBox()->setMouseTracking(true);
    area.waveBox()->installEventFilter(this);
}

void TimeDisplay::applyConfiguration(const Configuration& config)
{
    m_window.actions().get("view-time-ruler")->setChecked(config.showTimeRuler);
    m_ruler->setVisible(config.showTimeRuler);
}

void TimeDisplay::followTransport(WindowTransport& transport)
{
    connect(&transport, &WindowTransport::cursorMoved, this, &TimeDisplay::showCursorPosition);
}

int TimeDisplay::rulerHeight() const
{
    // isVisibleTo asks for the ruler's own switch, so the height is right even before the window
    // is on screen.
    return m_ruler->isVisibleTo(m_ruler->parentWidget()) ? kRulerHeight : 0;
}

void TimeDisplay::setShown(bool shown)
{
    m_ruler->setVisible(shown);
    // The layout ends in a redraw, which also refreshes the ruler's marks unless drawing is held.
    m_area.layout();
}

void TimeDisplay::refresh()
{
    const SampleDocument& doc = m_window.document();
    const WaveRenderer::Options& options = m_area.options();
    // Stays empty without a document, which clears the old marks.
    std::vector<RulerTick> ticks;
    if (doc.documentPresent) {
        const RulerTicks::Timing timing { doc.format.sampleRate, doc.tempo, doc.leftLocator };
        ticks = RulerTicks::compute(ViewGeometry::of(doc, m_area.waveBox()->width()), timing);
    }
    m_ruler->setTicks(std::move(ticks), toQColor(options.colours.bar), Qt::white);
}

bool TimeDisplay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area.waveBox() && event->type() == QEvent::MouseMove)
        showMousePosition(int(static_cast<QMouseEvent*>(event)->position().x()));
    if (watched == m_area.waveBox() && event->type() == QEvent::Leave)
        m_window.setStatus(kMousePanel, "");
    // The events are only observed; the wave box still gets them.
    return QObject::eventFilter(watched, event);
}

void TimeDisplay::showMousePosition(int x)
{
    const SampleDocument& doc = m_window.document();
    // A zero sample rate would make secondsAt divide by zero.
    if (!doc.documentPresent || doc.format.sampleRate == 0) {
        m_window.setStatus(kMousePanel, "");
        return;
    }
    const ViewGeometry view = ViewGeometry::of(doc, m_area.waveBox()->width());
    m_window.setStatus(kMousePanel, secondsAt(doc, view.exactPositionAt(x)));
}

void TimeDisplay::showCursorPosition()
{
    const Transport& transport = m_window.transport().transport();
    const SampleDocument& doc = m_window.document();
    // Once the transport's timer has stopped, the next call empties the panel instead of leaving
    // an old position.
    if (!transport.timerRunning() || !doc.documentPresent || doc.format.sampleRate == 0) {
        m_window.setStatus(kCursorPanel, "");
        return;
    }
    m_window.setStatus(kCursorPanel, "Cursor " + secondsAt(doc, transport.cursorPosition()));
}

} // namespace sw

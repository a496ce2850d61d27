/*
 * Turns byte positions of the document into seconds for the status bar and computes the marks of
 * the ruler above the waveform. Mouse moves arrive through an event filter on the waveform box,
 * cursor moves through the signal that followTransport connects. The ruler's menu action holds the
 * switch; the widget's visibility follows it and decides how much height WaveArea::layout
 * reserves. WaveArea::drawBars calls refresh, so the marks follow its redraws.
 */
#include "editor/TimeDisplay.h"

#include "editor/ActionTable.h"
#include "editor/DocumentModel.h"
#include "editor/StatusPanels.h"
#include "editor/WaveArea.h"
#include "editor/WindowTransport.h"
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
        // A sample frame takes 4 bytes in stereo and 2 in mono: at 44100 Hz stereo, position 88200
        // is 88200 / 176400 = 0.5 s. Both callers rule out a sample rate of 0 first.
        const double bytesPerSecond = double(doc.format.sampleRate) * (doc.stereo() ? 4 : 2);
        return QString::fromStdString(
                   RulerTicks::secondsText(position / bytesPerSecond, kReadoutDecimals))
            + " s";
    }
} // namespace

TimeDisplay::TimeDisplay(const EditorServices& services, WaveArea& area, QWidget* frame)
    : QObject(&area)
    , m_services(services)
    , m_area(area)
{
    m_ruler = new TimeRuler(frame);
    m_ruler->setObjectName("timeRuler");
    m_ruler->setStatusTip("Time from the start, or bars and beats from the left locator");
    QAction* toggle = services.actions.get("view-time-ruler");
    services.actions.registerCommands({ { "view-time-ruler", [this, toggle] {
                                             // Listeners that ask shown() already get the new
                                             // value here, because it reads the action and not the
                                             // widget.
                                             emit shownChanged(toggle->isChecked());
                                             setShown(toggle->isChecked());
                                         } } });
    // Without tracking, Qt reports moves only while a button is held.
    area.waveBox()->setMouseTracking(true);
    area.waveBox()->installEventFilter(this);
}

void TimeDisplay::followTransport(WindowTransport& transport)
{
    m_transport = &transport;
    connect(&transport, &WindowTransport::cursorMoved, this, &TimeDisplay::showCursorPosition);
}

void TimeDisplay::applySwitch(bool shown)
{
    // Runs no layout, unlike setShown: the ruler's height counts from the next WaveArea::layout.
    m_services.actions.get("view-time-ruler")->setChecked(shown);
    m_ruler->setVisible(shown);
}

bool TimeDisplay::shown() const
{
    return m_services.actions.get("view-time-ruler")->isChecked();
}

int TimeDisplay::rulerHeight() const
{
    // isVisibleTo also holds before the window itself is on screen, so an early layout reserves
    // the right height.
    return m_ruler->isVisibleTo(m_ruler->parentWidget()) ? kRulerHeight : 0;
}

void TimeDisplay::setShown(bool shown)
{
    m_ruler->setVisible(shown);
    m_area.layout();
}

void TimeDisplay::refresh()
{
    const SampleDocument& doc = m_services.model.document();
    const WaveRenderer::Options& options = m_area.options();
    std::vector<RulerTick> ticks;
    // Without a document the empty list clears the old marks.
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
        m_services.status.set(kMousePanel, "");
    return QObject::eventFilter(watched, event);
}

void TimeDisplay::showMousePosition(int x)
{
    const SampleDocument& doc = m_services.model.document();
    if (!doc.documentPresent || doc.format.sampleRate == 0) {
        m_services.status.set(kMousePanel, "");
        return;
    }
    const ViewGeometry view = ViewGeometry::of(doc, m_area.waveBox()->width());
    m_services.status.set(kMousePanel, secondsAt(doc, view.exactPositionAt(x)));
}

void TimeDisplay::showCursorPosition()
{
    const Transport& transport = m_transport->transport();
    const SampleDocument& doc = m_services.model.document();
    // m_transport is set by then, as only followTransport makes the connection that leads here.
    if (!transport.timerRunning() || !doc.documentPresent || doc.format.sampleRate == 0) {
        m_services.status.set(kCursorPanel, "");
        return;
    }
    m_services.status.set(kCursorPanel, "Cursor " + secondsAt(doc, transport.cursorPosition()));
}

} // namespace sw

/*
 * Decides which part of the sample is visible, from the zoom commands and from the mouse wheel.
 * m_zoom computes a step from the current geometry and showView puts it into effect: it stores the
 * region in the document, tells the transport and announces the change. A region changed elsewhere
 * arrives through syncWithDocument, which compares it with m_shown to pass over what showView has
 * already handled. The wheel is caught by a filter on the whole application.
 */
#include "editor/ZoomCommands.h"

#include "edit/Segment.h"
#include "editor/ActionTable.h"
#include "editor/BusyGate.h"
#include "editor/DocumentModel.h"
#include "editor/StatusPanels.h"
#include "editor/WaveArea.h"
#include "editor/WindowTransport.h"
#include "view/widgets/WaveBox.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

#include <algorithm>

namespace sw {

namespace {
    // Qt counts wheel angles in eighths of a degree, and a usual notch is 15 degrees.
    constexpr int kWheelNotch = 120;

    // Widgets whose own wheel means something: over them the wheel stays theirs.
    bool wheelIsTheirs(QWidget* widget)
    {
        // The parents are climbed because the wheel event goes to the innermost widget, such as
        // the viewport inside a scroll area. The window itself is not tested.
        for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
            if (qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractSpinBox*>(w)
                || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractScrollArea*>(w))
                return true;
        }
        return false;
    }
} // namespace

ZoomCommands::ZoomCommands(
    const EditorServices& services, QWidget& window, WaveArea& area, WindowTransport& transport)
    : QObject(&area)
    , m_services(services)
    , m_window(window)
    , m_area(area)
    , m_transport(transport)
{
    const auto present = [this] { return m_services.model.document().documentPresent; };
    services.actions.registerCommands({
        { "view-zoom-in", [this] { zoomIn(); },
            [this, present] { return present() && m_zoom.zoomInEnabled(); } },
        { "view-zoom-out", [this] { zoomOut(); },
            [this, present] { return present() && m_zoom.zoomOutEnabled(); } },
        { "view-zoom-1-1", [this] { zoomOneToOne(); }, present },
        // with no point the one segment is the whole sample, which 1:1 shows
        { "view-zoom-to-segment", [this] { zoomToSegment(); },
            [this, present] {
                return present() && m_services.model.document().points.count() > 0;
            } },
    });
    connect(&area, &WaveArea::laidOut, this, &ZoomCommands::syncWithDocument);
    // The wheel scrolls the view whichever widget of the window it turns over.
    qApp->installEventFilter(this);
    services.actions.update();
}

// A snapshot of the region and the box width; take a new one after each change of the view.
ViewGeometry ZoomCommands::geometry() const
{
    return ViewGeometry::of(m_services.model.document(), m_area.waveBox()->width());
}

void ZoomCommands::zoomIn()
{
    if (m_services.model.document().documentPresent)
        apply(m_zoom.zoomIn(geometry(), m_area.zoomCentre()));
}

void ZoomCommands::zoomOut()
{
    if (m_services.model.document().documentPresent)
        apply(m_zoom.zoomOut(geometry(), m_area.zoomCentre()));
}

void ZoomCommands::zoomOneToOne()
{
    if (m_services.model.document().documentPresent)
        apply(m_zoom.oneToOne(geometry()));
}

void ZoomCommands::zoomToSegment()
{
    const SampleDocument& doc = m_services.model.document();
    // The menu and the keys bring no position of their own, so the last press stands in. Its half
    // of the box picks the channel: in a box 200 high, y = 60 is the upper half and y = 100 the
    // lower.
    const QPoint at = m_area.lastPress();
    zoomToSegmentAt(at.x(), clickChannelFor(doc, at.y() < m_area.waveBox()->height() / 2));
}

void ZoomCommands::zoomToSegmentAt(int x, int clickChannel)
{
    SampleDocument& doc = m_services.model.document();
    if (!doc.documentPresent)
        return;
    const ViewGeometry view = geometry();
    // A box 800 wide allows 1 to 799. The inner max keeps the upper bound from falling below 1 in
    // a very narrow box, where std::clamp would be undefined.
    const int mouseX = std::clamp(x, 1, std::max(1, view.width() - 1));
    const Segment segment = segmentAt(doc, view.exactPositionAt(mouseX), clickChannel);
    // the save items follow with the view's notice
    if (doc.selection.selected())
        m_transport.segmentSelected();
    apply(m_zoom.toSegment(view, segment.start, segment.end));
}

void ZoomCommands::scroll(int delta)
{
    if (m_services.model.document().documentPresent && delta != 0)
        showView(ViewZoom::scrolled(geometry(), delta));
}

void ZoomCommands::apply(const ViewZoom::Step& step)
{
    showView(step.view, step.readout);
}

void ZoomCommands::showView(const ViewGeometry& view, const std::string& readout)
{
    SampleDocument& doc = m_services.model.document();
    // The old region is kept for the transport, which needs it to move the cursor from the old
    // scale to the new one.
    const VisibleRegion before = doc.view;
    doc.view = view.region();
    // Noted before the announcement, so that a layout it causes finds nothing new in
    // syncWithDocument.
    m_shown = doc.view;
    m_shownLength = doc.dataLength();
    m_transport.viewChanged(before.start, before.length);
    // Scrolling passes no text, as it leaves the zoom factor alone.
    if (!readout.empty())
        m_services.status.set(3, QString::fromStdString(readout));
    m_services.model.announce(DocumentChange::View);
}

void ZoomCommands::syncWithDocument()
{
    const SampleDocument& doc = m_services.model.document();
    // The length is compared too, because an edit can change the zoom factor while the region
    // keeps its bounds.
    const bool same = doc.view.start == m_shown.start && doc.view.end == m_shown.end
        && doc.dataLength() == m_shownLength;
    if (same)
        return;
    m_shown = doc.view;
    m_shownLength = doc.dataLength();
    const ViewGeometry view = geometry();
    // The zoom steps start afresh when the whole sample is shown or there is none.
    if (!doc.documentPresent || view.zoomFactor() == 1.0)
        m_zoom.reset();
    m_services.status.set(3, QString::fromStdString(ViewZoom::factorText(view.zoomFactor())));
    m_services.actions.update();
}

bool ZoomCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel)
        return wheel(watched, static_cast<QWheelEvent*>(event));
    return QObject::eventFilter(watched, event);
}

// Returning true keeps the event from the widget. Other windows, and widgets that use the wheel
// themselves, get theirs untouched.
bool ZoomCommands::wheel(QObject* watched, QWheelEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &m_window || wheelIsTheirs(widget))
        return false;
    event->accept();
    // Without a document or during other work the wheel is swallowed but does nothing.
    if (!m_services.model.document().documentPresent || !m_services.busy.idle())
        return true;
    // Wheel forward moves on through the sample; a sideways wheel or swipe to the left
    // (a positive x) goes back, as it does in a scrolled view.
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::AltModifier) {
        // Qt may turn an Alt+wheel sideways: forward is forward either way
        m_area.verticalWheel(angle.y() != 0 ? angle.y() : angle.x());
        return true;
    }
    const int delta = angle.y() != 0 ? angle.y() : -angle.x();
    if (!(event->modifiers() & Qt::ControlModifier)) {
        scroll(delta);
        return true;
    }
    // Ctrl+wheel zooms around the pointer, one step a notch however finely the wheel
    // reports: the frame under a still pointer stays under it, step after step (the first
    // position is kept, so that whole-frame views do not walk away from it).
    WaveBox* box = m_area.waveBox();
    // The event may belong to any widget of the window, so the pointer is mapped from the screen
    // to the box and held within its width.
    const int x = std::clamp(int(box->mapFromGlobal(event->globalPosition()).x()), 0, box->width());
    // A reference and not a copy: after the loop below it shows the region the last step has set.
    const VisibleRegion& shown = m_services.model.document().view;
    // The anchor is renewed only if the pointer or the region differs from what the last
    // Ctrl+wheel left, for instance after a scroll in between.
    if (x != m_wheelAnchor.x || shown.start != m_wheelAnchor.start
        || shown.end != m_wheelAnchor.end)
        m_wheelAnchor = { x, geometry().exactPositionAt(x), 0, 0 };
    m_area.setZoomCentre(geometry().zoomCentre(x));
    // Small deltas add up: three of 50 reach 150, which makes one step and leaves 30. A single
    // delta of -240 makes two steps out.
    m_zoomWheel += delta;
    while (std::abs(m_zoomWheel) >= kWheelNotch) {
        const bool in = m_zoomWheel > 0;
        m_zoomWheel -= in ? kWheelNotch : -kWheelNotch;
        // At the closest zoom the notch is still used up. Otherwise the surplus would pile up and
        // delay the next zoom out.
        if (in && !m_zoom.zoomInEnabled())
            continue;
        const ViewZoom::Step step = in ? m_zoom.zoomIn(geometry(), m_area.zoomCentre())
                                       : m_zoom.zoomOut(geometry(), m_area.zoomCentre());
        // The step is shifted so that the anchored position lies under x again before it is shown.
        apply({ ViewZoom::anchored(step.view, m_wheelAnchor.position, x), step.readout });
    }
    // Remembers the view this turn produced, so that the next one at the same x keeps the same
    // anchor.
    m_wheelAnchor.start = shown.start;
    m_wheelAnchor.end = shown.end;
    return true;
}

} // namespace sw

/*
 * Filters mouse events on the bars box and the strip and turns them into view changes through
 * ZoomCommands. A press on the region bar starts m_drag; moves and the release feed it and show
 * the view it answers with. A press on the segment bar or the strip starts no drag, so the release
 * finds m_drag inactive and is treated as a click. Presses, moves and releases have no effect
 * while ready() is false.
 */
#include "editor/RegionBarControl.h"

#include "editor/BusyGate.h"
#include "editor/DocumentModel.h"
#include "editor/WaveArea.h"
#include "editor/ZoomCommands.h"
#include "view/widgets/WaveBox.h"

#include <QMouseEvent>

namespace sw {

namespace {
    constexpr const char* kBarsHint = "Segment bar (LMB to zoom to segment, RMB 1:1) and region "
                                      "bar (LMB move region, RMB Zoom)";
    constexpr const char* kStripHint
        = "Shows selected segment - left mouse to zoom to segment, right mouse to zoom 1:1";
} // namespace

RegionBarControl::RegionBarControl(
    const EditorServices& services, WaveArea& area, ZoomCommands& zoom)
    : QObject(&area)
    , m_services(services)
    , m_area(area)
    , m_zoom(zoom)
{
    const std::pair<WaveBox*, const char*> boxes[] = {
        { area.barsBox(), kBarsHint },
        { area.strip(), kStripHint },
    };
    for (const auto& [box, hint] : boxes) {
        box->setToolTip(hint);
        box->setStatusTip(hint);
        box->installEventFilter(this);
    }
}

bool RegionBarControl::ready() const
{
    return m_services.model.document().documentPresent && m_services.busy.idle();
}

bool RegionBarControl::eventFilter(QObject* watched, QEvent* event)
{
    const bool strip = watched == m_area.strip();
    if (watched != m_area.barsBox() && !strip)
        return QObject::eventFilter(watched, event);
    // cast only once the type is known: other events pass here too
    const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!strip)
            press(mouse());
        return true;
    case QEvent::MouseMove:
        move(mouse());
        return false; // the tools erase their hover line on it
    case QEvent::MouseButtonRelease:
        release(mouse(), strip);
        return true;
    // Qt sends this in place of the second press, so a quick second click starts no drag; its
    // release still comes through.
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool RegionBarControl::onSegmentBar(int y) const
{
    // In a box 30 high, rows 0 to 14 are the segment bar and 15 to 29 the region bar. With the
    // option off, the whole box is the region bar.
    return m_area.options().selectionBar && y < m_area.barsBox()->height() / 2;
}

void RegionBarControl::press(QMouseEvent* event)
{
    // Exactly one of the two buttons must be down; left and right held together match neither
    // test.
    const Qt::MouseButtons buttons = event->buttons() & (Qt::LeftButton | Qt::RightButton);
    if (!ready() || (buttons != Qt::LeftButton && buttons != Qt::RightButton)
        || onSegmentBar(int(event->position().y())))
        return;
    const bool right = buttons == Qt::RightButton;
    m_drag.press(m_zoom.geometry(), int(event->position().x()), right);
    if (right)
        m_cursors.show(m_area.barsBox(), Artwork::Icon::ZoomTool); // stretching zooms
}

void RegionBarControl::move(QMouseEvent* event)
{
    if (!ready())
        return;
    if (const auto change = m_drag.move(m_zoom.geometry(), int(event->position().x())))
        m_zoom.showView(change->view, change->readout);
}

void RegionBarControl::release(QMouseEvent* event, bool onStrip)
{
    if (!ready())
        return;
    const int x = int(event->position().x());
    if (!m_drag.active()) {
        // A click on the segment bar or the strip; the strip is the upper channel's.
        if (!onStrip && !onSegmentBar(int(event->position().y())))
            return;
        // x is a column of the view now shown, so the centre is worked out before a zoom changes
        // that view.
        m_area.setZoomCentre(m_zoom.geometry().zoomCentre(x));
        if (event->button() == Qt::LeftButton)
            m_zoom.zoomToSegmentAt(x, onStrip ? 2 : 1);
        else if (event->button() == Qt::RightButton)
            m_zoom.zoomOneToOne();
        return;
    }
    if (const auto change = m_drag.release(m_zoom.geometry()))
        m_zoom.showView(change->view, change->readout);
    // Ends the zoom cursor that a right press put up.
    m_cursors.show(m_area.barsBox(), Artwork::Icon::SelectTool);
    m_area.drawBars();
}

} // namespace sw

/*
 * Keeps two buttons and the document's two locators in step, in both directions. place() moves the
 * buttons to the locators; a drag or a Ctrl click moves a button first, and snap() then reads the
 * locator back from the button's edge. The mouse arrives through event filters on the buttons and
 * on their frame. The outer edges count: the left edge of "L" and the right edge of "R". m_dragged
 * marks the button that place() must not move while the mouse holds it.
 */
#include "editor/LocatorControls.h"

#include "document/ViewGeometry.h"
#include "editor/BusyGate.h"
#include "editor/DocumentModel.h"
#include "editor/WaveArea.h"
#include "view/widgets/WaveBox.h"

#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace sw {

namespace {
    constexpr int kButtonWidth = 18;
    constexpr int kButtonHeight = 16;
} // namespace

LocatorControls::LocatorControls(const EditorServices& services, WaveArea& area, QWidget* frame)
    : QObject(&area)
    , m_services(services)
    , m_area(area)
    , m_frame(frame)
{
    m_left = new QPushButton("L", frame);
    m_left->setObjectName("leftLocatorButton");
    m_right = new QPushButton("R", frame);
    m_right->setObjectName("rightLocatorButton");
    const std::pair<QPushButton*, const char*> hints[] = {
        { m_left, "Click and drag to set left locator position" },
        { m_right, "Click and drag to set right locator position" },
    };
    for (const auto& [button, hint] : hints) {
        button->setFixedSize(kButtonWidth, kButtonHeight);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet("QPushButton { font-weight: bold; font-size: 10px; padding: 0; }");
        button->setToolTip(hint);
        button->setStatusTip(hint);
        button->installEventFilter(this);
    }
    frame->installEventFilter(this);
}

LocatorSnap::Geometry LocatorControls::geometry() const
{
    const WaveBox* box = m_area.waveBox();
    const SampleDocument& doc = m_services.model.document();
    // The width is kept at 1 or more, so a box without a size yet gives no zero width.
    return LocatorSnap::Geometry { box->x(), std::max(1, box->width()), doc.view.start,
        doc.view.length };
}

void LocatorControls::place(int buttonTop)
{
    m_buttonTop = buttonTop;
    place();
}

void LocatorControls::place()
{
    const SampleDocument& doc = m_services.model.document();
    const LocatorSnap::Geometry g = geometry();
    // Without a document or with an empty view there is no locator column to work out, so "L" goes
    // flush left and "R" flush right: with the box at 10 and 500 wide, "R" starts at 492 and ends
    // at 510.
    if (!doc.documentPresent || doc.view.length == 0) {
        m_left->move(g.boxLeft, m_buttonTop);
        m_right->move(g.boxLeft + g.boxWidth - m_right->width(), m_buttonTop);
        m_left->show();
        m_right->show();
        return;
    }
    const VisibleRegion& view = doc.view;
    // The ends differ because the left locator is where the region starts and the right one where
    // it ends. For a view from 1000 to 2000, a left locator at 2000 is hidden and a right one at
    // 2000 is shown; at 1000 it is the other way round.
    const bool leftShown = view.start <= doc.leftLocator && doc.leftLocator < view.end;
    const bool rightShown = view.start < doc.rightLocator && doc.rightLocator <= view.end;
    if (m_dragged != m_left)
        m_left->move(LocatorSnap::edgeFor(g, doc.leftLocator), m_buttonTop);
    if (m_dragged != m_right)
        m_right->move(LocatorSnap::edgeFor(g, doc.rightLocator) - m_right->width(), m_buttonTop);
    m_left->setVisible(leftShown);
    m_right->setVisible(rightShown);
}

void LocatorControls::snapBoth()
{
    SampleDocument& doc = m_services.model.document();
    const LocatorSnap::Geometry g = geometry();
    // Both positions are read before either locator changes, since both go into one snap.
    // isVisible() is also false while a parent is hidden; the stored locator then stands in.
    const std::int64_t leftAt
        = m_left->isVisible() ? LocatorSnap::positionAt(g, m_left->x()) : doc.leftLocator;
    const std::int64_t rightAt = m_right->isVisible()
        ? LocatorSnap::positionAt(g, m_right->x() + m_right->width())
        : doc.rightLocator;
    LocatorSnap::snapBoth(doc, leftAt, rightAt);
    emit bothSnapped();
    place();
}

bool LocatorControls::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_left || watched == m_right)
        return buttonEvent(watched == m_left ? m_left : m_right, event);
    if (watched == m_frame && event->type() == QEvent::MouseButtonRelease)
        frameClick(event);
    return QObject::eventFilter(watched, event);
}

bool LocatorControls::buttonEvent(QPushButton* button, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!m_services.model.document().documentPresent || !m_services.busy.idle())
        return true;
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton) {
            m_dragged = button;
            m_grab = int(mouse->position().x());
        }
        return true;
    }
    if (m_dragged != button)
        return true;
    // Frame coordinates are used because the button itself moves during the drag. Pressed 5 pixels
    // in and with the mouse now at frame column 105, the button's left side goes to 100; for "R"
    // the edge is 18 further, at 118.
    const int x = int(m_frame->mapFromGlobal(mouse->globalPosition()).x()) - m_grab;
    moveEdge(button, button == m_left ? x : x + button->width());
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        // Cleared before the snap, because place() would otherwise leave this button at the mouse
        // instead of at the snapped locator.
        m_dragged = nullptr;
        snap(button);
    }
    return true;
}

void LocatorControls::moveEdge(QPushButton* button, int x)
{
    const LocatorSnap::Geometry g = geometry();
    if (button == m_left) {
        // With the box at 10 and 500 wide, the edge of "L" stays within 10 to 509 and that of "R"
        // within 11 to 510, so each leaves at least one column on its inner side.
        button->move(std::clamp(x, g.boxLeft, g.boxLeft + g.boxWidth - 1), m_buttonTop);
    } else {
        const int edge = std::clamp(x, g.boxLeft + 1, g.boxLeft + g.boxWidth);
        button->move(edge - button->width(), m_buttonTop);
    }
}

void LocatorControls::frameClick(QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!(mouse->modifiers() & Qt::ControlModifier) || !m_services.model.document().documentPresent
        || !m_services.busy.idle())
        return;
    const QWidget* bars = m_area.barsBox();
    if (mouse->position().y() < bars->y() + bars->height())
        return;
    // Each button's locator edge goes where the click is: the left edge of "L", the right
    // edge of "R".
    QPushButton* button = mouse->button() == Qt::LeftButton ? m_left
        : mouse->button() == Qt::RightButton                ? m_right
                                                            : nullptr;
    if (!button)
        return;
    moveEdge(button, int(mouse->position().x()));
    button->show();
    snap(button);
}

void LocatorControls::snap(QPushButton* button)
{
    SampleDocument& doc = m_services.model.document();
    const LocatorSnap::Geometry g = geometry();
    if (button == m_left) {
        doc.leftLocator = LocatorSnap::snapLeft(
            doc.boundaries, LocatorSnap::positionAt(g, m_left->x()), doc.rightLocator);
    } else {
        doc.rightLocator = LocatorSnap::snapRight(doc.boundaries,
            LocatorSnap::positionAt(g, m_right->x() + m_right->width()), doc.leftLocator,
            doc.dataLength());
    }
    snapped();
}

void LocatorControls::snapped()
{
    // Sent after the locator is stored, so receivers read the new value; place() then moves the
    // button from the mouse to the snapped column.
    emit locatorMoved();
    place();
    // the shading outside the loop region follows, and the bars
    m_area.redraw();
    m_frame->window()->activateWindow();
    m_frame->window()->setFocus();
}

} // namespace sw

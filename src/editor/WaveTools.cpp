/*
 * Turns the mouse events of the waveform box into hover feedback and into at most one running
 * gesture. The constructor installs the event filter; it feeds press, move, release and left, and
 * every step of a gesture returns an outcome that carryOut applies to the picture, the transport,
 * the actions and the model. The hover findings (m_overPoint, m_overLocked, m_overDisabled) decide
 * both the cursor and what a press starts, so press refreshes them before it chooses a gesture.
 * m_mouse outlives the event, for playback that starts from the keyboard.
 */
#include "editor/WaveTools.h"

#include "edit/PointEdits.h"
#include "editor/ActionTable.h"
#include "editor/BusyGate.h"
#include "editor/DocumentModel.h"
#include "editor/PlayFromHereGesture.h"
#include "editor/PointDragGesture.h"
#include "editor/StatusPanels.h"
#include "editor/TimeDisplay.h"
#include "editor/WaveArea.h"
#include "editor/WaveKeys.h"
#include "editor/WindowTransport.h"
#include "util/UserPrompt.h"
#include "view/widgets/TimeRuler.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace sw {

WaveTools::WaveTools(
    const EditorServices& services, QWidget& window, WaveArea& area, WindowTransport& transport)
    : QObject(&area)
    , m_services(services)
    , m_area(area)
    , m_transport(transport)
    , m_player(services, area, transport)
{
    const ActionTable& actions = services.actions;
    // Each lambda refers to an element of the table and m_tool keeps the address of one, so the
    // table must outlive this object and must not move.
    for (const MouseTool& tool : mouseTools())
        connect(
            actions.get(tool.id), &QAction::triggered, this, [this, &tool] { chooseTool(tool); });
    services.actions.registerCommands({
        { "edit-lock-all", [this] { lockAll(); } },
        { "edit-unlock-all", [this] { unlockAll(); } },
        { "segment-play-sample", [this] { m_player.selectFrom(m_mouse); } },
    });
    // The icon switches change what lies under the add tool's line.
    for (const char* id : { "view-lock-icons", "view-disabled-icons" })
        connect(actions.get(id), &QAction::triggered, this, [this] { eraseHoverLine(); });

    // While the menu is open a plain cross replaces the tool's cursor; hiding the menu brings the
    // tool's back. A window without such a menu is simply left alone.
    if (auto* menu = window.findChild<QMenu*>("waveContextMenu")) {
        connect(menu, &QMenu::aboutToShow, this, [this] {
            eraseHoverLine();
            m_area.waveBox()->setCursor(Qt::CrossCursor);
        });
        connect(menu, &QMenu::aboutToHide, this, [this] { showToolCursor(); });
    }

    WaveBox* box = m_area.waveBox();
    // The box needs the focus to get the Esc key, and losing the focus is what cancels a gesture
    // in eventFilter.
    box->setFocusPolicy(Qt::ClickFocus);
    for (QObject* watched :
        std::initializer_list<QObject*> { box, m_area.frame(), m_area.barsBox(), m_area.strip() })
        watched->installEventFilter(this);
    connect(m_area.time().ruler(), &TimeRuler::pressedAt, this, [this](int x) {
        if (!ready())
            return;
        const PointHits::Box box = m_area.hitBox();
        m_transport.playFrom(
            static_cast<std::uint32_t>(PointHits::positionAt(box, PointHits::clampX(box, x))));
    });
    m_keys = std::make_unique<WaveKeys>(services, window, *this);
    showToolCursor();
}

// Defined here because the header only declares WaveKeys, and the unique_ptr needs the complete
// type to delete it.
WaveTools::~WaveTools() = default;

bool WaveTools::ready() const
{
    const SampleDocument& doc = m_services.model.document();
    return doc.documentPresent && !doc.findPending && m_services.busy.idle();
}

bool WaveTools::auditionFromMouse() const
{
    return m_tool->hover == ToolHover::AddLine || (m_gesture && m_gesture->dragsPoint());
}

// True when a press on what lies under the mouse flips a point rather than drags it. The lock tool
// needs an icon there; the enable tool also takes a disabled point found by hover. press asks the
// same question, so that cursor and action agree.
bool WaveTools::pointCursor() const
{
    return (m_tool->hover == ToolHover::FlipLocked && m_overPoint)
        || (m_tool->hover == ToolHover::FlipEnabled && (m_overPoint || m_overDisabled));
}

// The badge is tested before the split cursor, since a flip tool over an icon satisfies both
// conditions and must not promise a drag.
void WaveTools::showToolCursor()
{
    WaveBox* box = m_area.waveBox();
    if (pointCursor())
        m_cursors.show(box, m_tool->pointBadge);
    else if (m_overPoint)
        box->setCursor(Qt::SplitHCursor);
    else
        m_cursors.show(box, m_tool->icon);
}

// The gesture is cancelled first, while the tool it started with is still the current one. The
// findings belong to that tool too and are dropped until the next hover.
void WaveTools::chooseTool(const MouseTool& tool)
{
    const bool wasAdd = m_tool->hover == ToolHover::AddLine;
    cancelGesture();
    m_tool = &tool;
    m_overPoint.reset();
    m_overLocked.reset();
    m_overDisabled.reset();
    // With the mouse already resting on the box no move event would come to draw the line, so it
    // is drawn at once.
    if (tool.hover != ToolHover::AddLine)
        eraseHoverLine();
    else if (!wasAdd && m_area.waveBox()->underMouse() && ready())
        drawAddLine(m_mouse);
    showToolCursor();
}

void WaveTools::cancelGesture()
{
    // The gesture leaves m_gesture before its outcome is carried out: that can trigger actions or
    // announce a change, and a nested cancelGesture then finds nothing left to cancel.
    if (auto gesture = std::move(m_gesture))
        carryOut(gesture->cancel(m_area.hitBox()));
    m_shiftZoom = false;
}

// Only x of the first point is clamped to the box. The raw point goes along, so that a gesture can
// still tell when the mouse has left it sideways.
ToolPointer WaveTools::pointer(
    QPoint raw, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) const
{
    const PointHits::Box box = m_area.hitBox();
    return ToolPointer { QPoint(PointHits::clampX(box, raw.x()), raw.y()), raw, button, modifiers,
        box, m_overPoint, m_overLocked, m_overDisabled };
}

void WaveTools::carryOut(const GestureOutcome& outcome)
{
    // A first column greater than the last stands for nothing to redraw.
    if (outcome.firstColumn <= outcome.lastColumn)
        m_area.redrawColumns(outcome.firstColumn, outcome.lastColumn);
    if (outcome.warning)
        m_services.prompt.warning(outcome.warning);
    if (outcome.chosenSegment && m_transport.outputOpen())
        m_player.selectAndPlay(*outcome.chosenSegment, outcome.chosenInUpperHalf);
    if (outcome.playFrom)
        m_transport.playFrom(*outcome.playFrom);
    if (outcome.command)
        m_services.actions.get(outcome.command)->trigger();
    if (outcome.saveColumn)
        emit saveSegmentAt(*outcome.saveColumn);
    if (outcome.dragOut) {
        // the drag takes the mouse from here on, its release included
        m_gesture.reset();
        emit segmentDraggedOut(*outcome.dragOut, outcome.dragOutRegion);
    }
    // The announcement comes last, after the steps above have acted on the transport and the
    // actions.
    if (outcome.refresh != DocumentChange::None)
        m_services.model.announce(outcome.refresh);
}

void WaveTools::eraseHoverLine()
{
    WaveBox* box = m_area.waveBox();
    box->setHoverLine(-1, box->hoverColour());
}

void WaveTools::drawAddLine(QPoint at)
{
    // The texts are compared exactly, so whoever changes the wording of these two messages must
    // change it here as well.
    const QString status = m_services.status.text(1);
    if (status == "Cutting..." || status == "Loading...")
        return;
    WaveBox* box = m_area.waveBox();
    const int h = box->height();
    // In split mode the line covers only the half under the mouse. With h = 200, y = 150 passes
    // the rows 101 and 201, while y = 100 still counts as the upper half and passes 0 and 101.
    if (!m_services.model.document().splitMode())
        box->setHoverLine(at.x(), m_area.dividerColour());
    else if (at.y() > h / 2)
        box->setHoverLine(at.x(), m_area.dividerColour(), h / 2 + 1, h + 1);
    else
        box->setHoverLine(at.x(), m_area.dividerColour(), 0, h / 2 + 1);
}

// Box events are handled here and then still passed on to the box; only Esc during a gesture is
// swallowed.
bool WaveTools::eventFilter(QObject* watched, QEvent* event)
{
    WaveBox* box = m_area.waveBox();
    if (watched != box) {
        // Over the bars the line goes; over the panel around the boxes the readout too.
        if (event->type() == QEvent::MouseMove) {
            // the boxes pass the moves they leave alone on to the panel
            const QWidget* under
                = m_area.frame()->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // A move over the box reaches the frame as well, and going on would erase the line
            // that move has just drawn. The child is looked up in the frame's coordinates, so it
            // has a meaning only together with the test that the frame is the watched widget.
            if (watched == m_area.frame() && under == box)
                return false;
            eraseHoverLine();
            // the bars have the waveform's width: Space works at the column they are at
            if (watched == m_area.barsBox() || watched == m_area.strip())
                m_mouse.setX(PointHits::clampX(
                    m_area.hitBox(), static_cast<QMouseEvent*>(event)->position().toPoint().x()));
            if (watched == m_area.frame() && under != m_area.barsBox() && under != m_area.strip())
                m_services.status.set(2, "");
        }
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    // Qt sends a double click in place of the second press, so without this case the second of two
    // quick clicks would start no gesture.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        press(static_cast<QMouseEvent&>(*event));
        break;
    case QEvent::MouseMove:
        move(static_cast<QMouseEvent*>(event)->position().toPoint(),
            static_cast<QMouseEvent*>(event)->modifiers());
        break;
    case QEvent::MouseButtonRelease:
        release(static_cast<QMouseEvent&>(*event));
        break;
    case QEvent::Leave:
        left();
        break;
    case QEvent::FocusOut:
        cancelGesture();
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // Esc ends a gesture without a trace.
        if (m_gesture && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Accepting the ShortcutOverride makes Qt deliver Esc as an ordinary key press instead
            // of a shortcut. The gesture ends only on that key press; ending it earlier would
            // leave the press with no gesture to match.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                cancelGesture();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WaveTools::left()
{
    // During a gesture the box keeps getting moves from outside its edges, so the findings and the
    // readout stay.
    if (m_gesture)
        return;
    eraseHoverLine();
    m_services.status.set(2, "");
    m_overPoint.reset();
    m_overLocked.reset();
    m_overDisabled.reset();
}

void WaveTools::hover(QPoint at)
{
    SampleDocument& doc = m_services.model.document();
    const PointHits::Box box = m_area.hitBox();
    const bool fromTop = m_services.actions.get("view-work-from-top")->isChecked();
    // The add tool never records an icon, so its press goes to the tool's own gesture even on top
    // of a point.
    if (m_tool->hover == ToolHover::AddLine) {
        m_overPoint.reset();
        drawAddLine(at);
    } else {
        m_overPoint = PointHits::iconUnder(doc, box, at.x(), at.y());
    }
    m_overLocked = m_tool->hover == ToolHover::FlipLocked
        ? PointHits::flaggedUnder(doc, box, at.x(), at.y(), PointHits::Flag::Locked, fromTop)
        : std::nullopt;
    m_overDisabled = m_tool->hover == ToolHover::FlipEnabled
        ? PointHits::flaggedUnder(doc, box, at.x(), at.y(), PointHits::Flag::Disabled, fromTop)
        : std::nullopt;
    // The cursor depends on the three findings and has to follow them.
    showToolCursor();
    m_services.status.set(
        2, QString::fromStdString(PointHits::readout(doc, box, at.x(), m_overPoint)));
}

void WaveTools::move(QPoint raw, Qt::KeyboardModifiers modifiers)
{
    if (!ready())
        return;
    const ToolPointer now = pointer(raw, Qt::NoButton, modifiers);
    m_mouse = now.at;
    if (auto* drag = dynamic_cast<PointDragGesture*>(m_gesture.get())) {
        carryOut(drag->move(now));
        // The position is read after the step, so the readout shows where the point now is and not
        // where the mouse is.
        const SampleDocument& doc = m_services.model.document();
        const PointHits::Hit dragged { drag->slot(), doc.points[drag->slot()].position };
        m_services.status.set(
            2, QString::fromStdString(PointHits::readout(doc, now.box, m_mouse.x(), dragged)));
        return;
    }
    if (m_gesture)
        carryOut(m_gesture->move(now));
    hover(m_mouse);
}

void WaveTools::press(const QMouseEvent& event)
{
    // A second button pressed during a gesture is ignored.
    if (!ready() || m_gesture)
        return;
    const Qt::MouseButton button = event.button();
    ToolPointer pressed = pointer(event.position().toPoint(), button, event.modifiers());
    m_mouse = pressed.at;
    // Recorded for any button, even those that start nothing; zooming to a segment later starts
    // from this place.
    m_area.setLastPress(pressed.at);
    m_shiftZoom = false;
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    hover(pressed.at);
    // The first pointer carries the findings from before hover, so it is built again.
    pressed = pointer(pressed.raw, button, event.modifiers());

    SampleDocument& doc = m_services.model.document();
    // The first match wins: Alt with the left button, then Shift if the tool zooms with it, then
    // an icon to drag, and last the tool's own gesture.
    if ((event.modifiers() & Qt::AltModifier) && button == Qt::LeftButton) {
        m_gesture = std::make_unique<PlayFromHereGesture>();
    } else if ((event.modifiers() & Qt::ShiftModifier) && m_tool->shiftZooms) {
        m_shiftZoom = true;
        m_services.actions.get(button == Qt::LeftButton ? "view-zoom-in" : "view-zoom-out")
            ->trigger();
        return;
    } else if (m_overPoint && !pointCursor()) {
        m_gesture
            = std::make_unique<PointDragGesture>(doc, m_services.undo, *m_overPoint, pressed.at);
    } else {
        const bool atCurrentLength
            = m_services.actions.get("edit-add-at-current-length")->isChecked();
        m_gesture = m_tool->gesture(
            GestureStart { doc, m_services.undo, *m_tool, pressed, atCurrentLength });
    }
    // The tool has to supply a gesture, as it is used at once.
    carryOut(m_gesture->pressed(pressed));
}

void WaveTools::release(const QMouseEvent& event)
{
    // A Shift zoom was finished at the press and has no gesture, so its release only clears the
    // flag.
    if (m_shiftZoom) {
        m_shiftZoom = false;
        return;
    }
    std::unique_ptr<ToolGesture> gesture = std::move(m_gesture);
    if (!gesture)
        return;
    // The document can become unavailable while the button is down. The gesture is then undone and
    // its outcome is not carried out.
    if (!ready()) {
        gesture->cancel(m_area.hitBox());
        return;
    }
    const ToolPointer released
        = pointer(event.position().toPoint(), event.button(), event.modifiers());
    m_mouse = released.at;
    carryOut(gesture->release(released));
    // Asked again, because carrying out the outcome may have started work or changed the document.
    if (ready())
        hover(m_mouse);
}

void WaveTools::pointsChanged()
{
    m_services.model.announce(DocumentChange::Points);
}

// One announcement follows after all points are changed; without a document there is none.
void WaveTools::lockAll()
{
    SampleDocument& doc = m_services.model.document();
    if (!doc.documentPresent)
        return;
    PointEdits::lockAll(doc);
    pointsChanged();
}

void WaveTools::unlockAll()
{
    SampleDocument& doc = m_services.model.document();
    if (!doc.documentPresent)
        return;
    PointEdits::unlockAll(doc);
    pointsChanged();
}

} // namespace sw

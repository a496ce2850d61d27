/*
 * Turns mouse and key events on the wave box into tool actions on points and segments. A press
 * first refreshes what lies under the mouse, then zooms, starts a point drag or starts a click
 * gesture; the release finishes that gesture, and a click gesture ends in clicked, which acts by
 * the current tool. The hits in m_overPoint, m_overLocked and m_overDisabled are shared by the
 * cursor, the press and the click, so they must be renewed before use. Presses, moves and releases
 * take effect only while ready() holds, and m_mouse keeps the last clamped position for the
 * commands and the add line.
 */
#include "app/WaveTools.h"

#include "app/EditCommands.h"
#include "app/MainWindow.h"
#include "app/PointDragGesture.h"
#include "app/SaveCommands.h"
#include "app/ToolClickGesture.h"
#include "app/WaveArea.h"
#include "app/WaveKeys.h"
#include "app/WindowActions.h"
#include "app/WindowTransport.h"
#include "edit/PointEdits.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace sw {

namespace {
    // The index is cast to Tool, so the order must match that enum. It also serves as the tool's
    // cursor number, 0 to 7, which is why the cursors over a point are numbered from 8.
    constexpr const char* kToolIds[] = { "tool-select", "tool-add", "tool-enable", "tool-lock",
        "tool-zoom", "tool-silence-reverse", "tool-copy-paste", "tool-save-segment" };
    // The custom cursors of the tools over a point: enable/disable, lock/unlock.
    constexpr int kEnableCursor = 9;
    constexpr int kLockCursor = 8;
} // namespace

WaveTools::WaveTools(MainWindow& window, WaveArea& area)
    : QObject(&window)
    , m_window(window)
    , m_area(area)
    , m_player(window)
{
    const WindowActions& actions = window.actions();
    for (int i = 0; i < int(std::size(kToolIds)); ++i)
        connect(actions.get(kToolIds[i]), &QAction::triggered, this,
            [this, i] { chooseTool(static_cast<Tool>(i)); });
    window.onCommand("edit-lock-all", [this] { lockAll(); });
    window.onCommand("edit-unlock-all", [this] { unlockAll(); });
    window.onCommand("segment-play-sample", [this] { m_player.selectFrom(m_mouse); });
    connect(actions.get("view-work-from-top"), &QAction::toggled, this,
        [this](bool on) { m_window.configuration().panelAtTop = on; });
    // The icon switches change what lies under the add tool's line.
    for (const char* id : { "view-lock-icons", "view-disabled-icons" })
        connect(actions.get(id), &QAction::triggered, this, [this] { eraseHoverLine(); });

    // The menu is looked up by object name; without one, the cursor handling around it is left
    // out.
    if (auto* menu = window.findChild<QMenu*>("waveContextMenu")) {
        connect(menu, &QMenu::aboutToShow, this, [this] {
            eraseHoverLine();
            m_area.waveBox()->setCursor(Qt::CrossCursor);
        });
        connect(menu, &QMenu::aboutToHide, this, [this] { showToolCursor(); });
    }

    WaveBox* box = m_area.waveBox();
    box->setFocusPolicy(Qt::ClickFocus);
    // The surrounding widgets are watched too, so that a move over them can clear the line and the
    // readout left by the box.
    for (QObject* watched :
        std::initializer_list<QObject*> { box, m_area.frame(), m_area.barsBox(), m_area.strip() })
        watched->installEventFilter(this);
    m_keys = std::make_unique<WaveKeys>(window, *this);
    // Needs the box and the starting tool, and gives the cursor a defined state before the first
    // mouse move.
    showToolCursor();
}

WaveTools::~WaveTools() = default;

// The common gate for mouse work: a document is there, no search for points is pending and the
// window is idle. It is asked again at each stage, since the answer can change between press and
// release.
bool WaveTools::ready() const
{
    const SampleDocument& doc = m_window.document();
    return doc.documentPresent && !doc.findPending && m_window.idle();
}

bool WaveTools::auditionFromMouse() const
{
    return m_tool == Tool::Add || (m_gesture && m_gesture->dragsPoint());
}

// True when a click would flip a point's flag. press relies on it as well: in that case neither a
// drag nor playback starts, and the release does the flip.
bool WaveTools::pointCursor() const
{
    return (m_tool == Tool::Lock && m_overPoint)
        || (m_tool == Tool::Enable && (m_overPoint || m_overDisabled));
}

void WaveTools::showToolCursor()
{
    WaveBox* box = m_area.waveBox();
    // pointCursor is true only for Lock and Enable, so testing for Lock is enough to choose
    // between the two.
    if (pointCursor())
        m_cursors.start(box, m_tool == Tool::Lock ? kLockCursor : kEnableCursor);
    else if (m_overPoint)
        box->setCursor(Qt::SplitHCursor);
    else
        m_cursors.start(box, static_cast<int>(m_tool));
}

void WaveTools::chooseTool(Tool tool)
{
    // Must be read before m_tool is overwritten; it keeps a repeated choice of the add tool from
    // drawing the line again.
    const bool wasAdd = m_tool == Tool::Add;
    // Cancelled while the old tool is still set. A click gesture looks up m_tool only on release,
    // so one left running would act with the new tool.
    cancelGesture();
    m_tool = tool;
    // These hits were found for the old tool. Kept, they could show the wrong cursor until the
    // next move.
    m_overPoint.reset();
    m_overLocked.reset();
    m_overDisabled.reset();
    if (tool != Tool::Add)
        eraseHoverLine();
    else if (!wasAdd && m_area.waveBox()->underMouse() && ready())
        drawAddLine(m_mouse);
    showToolCursor();
}

void WaveTools::cancelGesture()
{
    // Moved out first, so m_gesture is already null while cancel runs and a nested call finds
    // nothing to cancel.
    if (auto gesture = std::move(m_gesture))
        gesture->cancel();
    m_shiftZoom = false;
}

void WaveTools::eraseHoverLine()
{
    WaveBox* box = m_area.waveBox();
    box->setHoverLine(-1, box->hoverColour());
}

void WaveTools::drawAddLine(QPoint at)
{
    const QString status = m_window.statusText(1);
    // The status text serves as the busy sign here, so these words must stay equal to the ones set
    // elsewhere.
    if (status == "Cutting..." || status == "Loading...")
        return;
    WaveBox* box = m_area.waveBox();
    const int h = box->height();
    // In split mode the line covers only the half the mouse is in. With a height of 200, y = 100
    // gives 0 to 101 and y = 101 gives 101 to 201.
    if (!m_window.document().splitMode())
        box->setHoverLine(at.x(), m_area.dividerColour());
    else if (at.y() > h / 2)
        box->setHoverLine(at.x(), m_area.dividerColour(), h / 2 + 1, h + 1);
    else
        box->setHoverLine(at.x(), m_area.dividerColour(), 0, h / 2 + 1);
}

bool WaveTools::eventFilter(QObject* watched, QEvent* event)
{
    WaveBox* box = m_area.waveBox();
    if (watched != box) {
        // Over the bars the line goes; over the panel around the boxes the readout too.
        if (event->type() == QEvent::MouseMove) {
            // the boxes pass the moves they leave alone on to the panel
            const QWidget* under
                = m_area.frame()->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // This move was already handled when the box got it. Going on would erase the add line
            // that hover has just drawn.
            if (watched == m_area.frame() && under == box)
                return false;
            eraseHoverLine();
            if (watched == m_area.frame() && under != m_area.barsBox() && under != m_area.strip())
                m_window.setStatus(2, "");
        }
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a quick pair as a double click. Treating it as a press gives
    // the second release a gesture to finish.
    case QEvent::MouseButtonDblClick:
        press(static_cast<QMouseEvent&>(*event));
        break;
    case QEvent::MouseMove:
        move(static_cast<QMouseEvent*>(event)->position().toPoint());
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
            // Accepting the ShortcutOverride makes Qt deliver Esc as a key press instead of firing
            // a shortcut. The gesture is cancelled only at that key press, so it happens once.
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                cancelGesture();
                m_window.redrawWaveform();
            }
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
    // A drag may run outside the box, and its hits and readout must survive that.
    if (m_gesture)
        return;
    eraseHoverLine();
    m_window.setStatus(2, "");
    m_overPoint.reset();
    m_overLocked.reset();
    m_overDisabled.reset();
}

// Renews the three hits, the cursor and the readout for one position. It expects an x already
// clamped to the box, as move, press and release supply it.
void WaveTools::hover(QPoint at)
{
    SampleDocument& doc = m_window.document();
    const PointHitTest::Box box = m_area.hitBox();
    const bool fromTop = m_window.configuration().panelAtTop;
    if (m_tool == Tool::Add) {
        // With the add tool no point counts as hit, so a press close to an existing point adds
        // another instead of dragging that one.
        m_overPoint.reset();
        drawAddLine(at);
    } else {
        m_overPoint = PointHitTest::iconUnder(doc, box, at.x(), at.y());
    }
    m_overLocked = m_tool == Tool::Lock
        ? PointHitTest::flaggedUnder(doc, box, at.x(), at.y(), PointHitTest::Flag::Locked, fromTop)
        : std::nullopt;
    m_overDisabled = m_tool == Tool::Enable ? PointHitTest::flaggedUnder(
                         doc, box, at.x(), at.y(), PointHitTest::Flag::Disabled, fromTop)
                                            : std::nullopt;
    // The cursor is chosen from the three hits, so it comes after all of them are set.
    showToolCursor();
    m_window.setStatus(
        2, QString::fromStdString(PointHitTest::readout(doc, box, at.x(), m_overPoint)));
}

void WaveTools::move(QPoint raw)
{
    if (!ready())
        return;
    const PointHitTest::Box box = m_area.hitBox();
    // Only x is clamped. y stays raw, so a drag can be above or below the box.
    m_mouse = QPoint(PointHitTest::clampX(box, raw.x()), raw.y());
    // A drag reports the dragged point itself and returns before hover, which would replace the
    // readout and hits with whatever lies under the mouse.
    if (auto* drag = dynamic_cast<PointDragGesture*>(m_gesture.get())) {
        drag->move(m_mouse);
        const SampleDocument& doc = m_window.document();
        // The position is read after the move, so the readout shows where the point now is.
        const PointHitTest::Hit dragged { drag->slot(), doc.points[drag->slot()].position };
        m_window.setStatus(
            2, QString::fromStdString(PointHitTest::readout(doc, box, m_mouse.x(), dragged)));
        return;
    }
    if (m_gesture)
        m_gesture->move(m_mouse);
    hover(m_mouse);
}

void WaveTools::press(const QMouseEvent& event)
{
    // A second button pressed during a gesture is ignored, so one gesture runs at a time.
    if (!ready() || m_gesture)
        return;
    const PointHitTest::Box box = m_area.hitBox();
    const QPoint raw = event.position().toPoint();
    const QPoint at(PointHitTest::clampX(box, raw.x()), raw.y());
    m_mouse = at;
    m_area.setLastPress(at);
    m_shiftZoom = false;
    const Qt::MouseButton button = event.button();
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    // Renews the hits for this exact spot, since the decisions below depend on them and a press
    // need not follow a move.
    hover(at);

    if ((event.modifiers() & Qt::ShiftModifier) && m_tool != Tool::Zoom) {
        // Marks the coming release as used up, so it does not also act as a click. The zoom tool
        // is left out because its own click zooms already.
        m_shiftZoom = true;
        m_window.actions()
            .get(button == Qt::LeftButton ? "view-zoom-in" : "view-zoom-out")
            ->trigger();
        return;
    }
    // Either button starts the drag. Over a point, Lock and Enable are excluded by pointCursor,
    // because their click flips a flag.
    if (m_overPoint && !pointCursor()) {
        m_gesture = std::make_unique<PointDragGesture>(m_window, *m_overPoint, at);
        return;
    }
    const bool selects = m_tool == Tool::Select || m_tool == Tool::SaveSegment
        || m_tool == Tool::Enable || m_tool == Tool::Lock;
    const SampleDocument& doc = m_window.document();
    const bool upper = at.y() < box.height / 2;
    // Playback starts on the press, not the release, and only for tools whose left click leaves
    // the segment unaltered. The click gesture below is still created, so the release reaches
    // clicked.
    if (button == Qt::LeftButton && selects && !doc.fileName.empty() && !pointCursor()
        && m_window.transport().outputOpen()) {
        m_player.selectAndPlay(
            segmentAt(doc, PointHitTest::positionAt(box, at.x()), clickChannelFor(doc, upper)),
            upper);
    }
    m_gesture = std::make_unique<ToolClickGesture>(
        [this](QPoint where, Qt::MouseButton b) { clicked(where, b); });
}

void WaveTools::release(const QMouseEvent& event)
{
    if (m_shiftZoom) {
        m_shiftZoom = false;
        return;
    }
    // Taken out of the member first, so commands run by the release find no gesture in progress
    // and cannot cancel this one.
    std::unique_ptr<ToolGesture> gesture = std::move(m_gesture);
    if (!gesture)
        return;
    // If the window became busy since the press, the gesture is undone instead of being carried
    // out.
    if (!ready()) {
        gesture->cancel();
        return;
    }
    const PointHitTest::Box box = m_area.hitBox();
    const QPoint raw = event.position().toPoint();
    m_mouse = QPoint(PointHitTest::clampX(box, raw.x()), raw.y());
    gesture->release(m_mouse, event.button());
    // Asked again because the release may have run a command that changed the state; the hits are
    // looked up only if the document can still be used.
    if (ready()) {
        m_window.redrawWaveform();
        hover(m_mouse);
    }
}

// Acts with the tool set at release time and with the hits left by the last hover. Select does
// nothing here, as its work was done on the press.
void WaveTools::clicked(QPoint at, Qt::MouseButton button)
{
    const bool leftButton = button == Qt::LeftButton;
    const auto run = [this](const char* id) { m_window.actions().get(id)->trigger(); };
    switch (m_tool) {
    case Tool::CopyPaste:
        run(leftButton ? "segment-copy" : "segment-paste");
        break;
    case Tool::SilenceReverse:
        run(leftButton ? "segment-silence" : "segment-reverse");
        break;
    case Tool::SaveSegment:
        // Only the right button saves; the left one has already played the segment on the press.
        if (!leftButton)
            m_window.saveCommands().onSaveSegmentAt(at.x());
        break;
    case Tool::Zoom:
        run(leftButton ? "view-zoom-in" : "view-zoom-out");
        break;
    case Tool::Add:
        if (leftButton)
            addPoint(at);
        break;
    case Tool::Enable:
        // A hit on a disabled point goes before one on an icon, so if both were found, the
        // disabled point is the one flipped.
        if (leftButton && (m_overDisabled || m_overPoint))
            flipPoint((m_overDisabled ? m_overDisabled : m_overPoint)->index, false);
        break;
    case Tool::Lock:
        // A locked hit is unlocked first. Otherwise a point under the mouse is locked, but only if
        // it is not locked yet, so this branch never unlocks.
        if (leftButton && m_overLocked)
            flipPoint(m_overLocked->index, true);
        else if (leftButton && m_overPoint
            && !m_window.document().points[m_overPoint->index].locked)
            flipPoint(m_overPoint->index, true);
        break;
    case Tool::Select:
        break;
    }
}

void WaveTools::addPoint(QPoint at)
{
    SampleDocument& doc = m_window.document();
    if (doc.points.full()) {
        m_window.prompt().warning(kPointLimitMessage);
        return;
    }
    const PointHitTest::Box box = m_area.hitBox();
    // Mark 2 belongs to the upper half in split mode, 1 to everything else. With a height of 200
    // in split mode, y = 100 gives 2 and y = 101 gives 1.
    const std::uint8_t mark = doc.splitMode() && at.y() <= box.height / 2 ? 2 : 1;
    const std::uint32_t position
        = PointEdits::placeFor(doc, PointHitTest::positionAt(box, at.x()), mark);
    const bool atCurrentLength = m_window.actions().get("edit-add-at-current-length")->isChecked();
    // With "add at current length" on, the level lies 10 above the threshold: a threshold of 40
    // gives 50. Otherwise the fixed level for added points is used.
    const SlicePoint point { position,
        atCurrentLength ? doc.threshold + 10 : PointEdits::kAddedLevel, 1, 1, mark, 0 };
    // If no slot comes back, the method ends before beginEdit, so a rejected point leaves no undo
    // entry.
    const auto slot = PointEdits::add(doc, point);
    if (!slot)
        return;
    doc.beginEdit();
    m_window.undoRecord().recordPointAdded(*slot, position);
    pointsChanged();
}

void WaveTools::flipPoint(std::uint32_t slot, bool lockTool)
{
    SampleDocument& doc = m_window.document();
    // The toggle reports which change it made, and that kind is what the undo record needs along
    // with the slot.
    const UndoKind kind
        = lockTool ? PointEdits::toggleLocked(doc, slot) : PointEdits::toggleEnabled(doc, slot);
    doc.beginEdit();
    m_window.undoRecord().recordPointFlag(kind, slot);
    pointsChanged();
}

// The actions are updated after the undo record has been written, so both callers must record
// first.
void WaveTools::pointsChanged()
{
    m_window.editCommands().updateActions();
    m_window.redrawWaveform();
}

void WaveTools::lockAll()
{
    // Asks only for a document, not for ready() as the mouse handling does.
    if (!m_window.document().documentPresent)
        return;
    PointEdits::lockAll(m_window.document());
    m_window.redrawWaveform();
}

void WaveTools::unlockAll()
{
    if (!m_window.document().documentPresent)
        return;
    PointEdits::unlockAll(m_window.document());
    m_window.redrawWaveform();
}

} // namespace sw

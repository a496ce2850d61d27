#include "editor/WaveTools.h"

#include "document/UndoRecord.h"
#include "edit/PointEdits.h"
#include "editor/ActionTable.h"
#include "editor/BusyGate.h"
#include "editor/DocumentModel.h"
#include "editor/PointDragGesture.h"
#include "editor/StatusPanels.h"
#include "editor/ToolClickGesture.h"
#include "editor/WaveArea.h"
#include "editor/WaveKeys.h"
#include "editor/WindowTransport.h"
#include "util/UserPrompt.h"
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

    if (auto* menu = window.findChild<QMenu*>("waveContextMenu")) {
        connect(menu, &QMenu::aboutToShow, this, [this] {
            eraseHoverLine();
            m_area.waveBox()->setCursor(Qt::CrossCursor);
        });
        connect(menu, &QMenu::aboutToHide, this, [this] { showToolCursor(); });
    }

    WaveBox* box = m_area.waveBox();
    box->setFocusPolicy(Qt::ClickFocus);
    for (QObject* watched :
        std::initializer_list<QObject*> { box, m_area.frame(), m_area.barsBox(), m_area.strip() })
        watched->installEventFilter(this);
    m_keys = std::make_unique<WaveKeys>(services, window, *this);
    showToolCursor();
}

WaveTools::~WaveTools() = default;

bool WaveTools::ready() const
{
    const SampleDocument& doc = m_services.model.document();
    return doc.documentPresent && !doc.findPending && m_services.busy.idle();
}

bool WaveTools::auditionFromMouse() const
{
    return m_tool->action == ToolAction::AddPoint || (m_gesture && m_gesture->dragsPoint());
}

bool WaveTools::pointCursor() const
{
    return (m_tool->action == ToolAction::FlipLocked && m_overPoint)
        || (m_tool->action == ToolAction::FlipEnabled && (m_overPoint || m_overDisabled));
}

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

void WaveTools::chooseTool(const MouseTool& tool)
{
    const bool wasAdd = m_tool->action == ToolAction::AddPoint;
    cancelGesture();
    m_tool = &tool;
    m_overPoint.reset();
    m_overLocked.reset();
    m_overDisabled.reset();
    if (tool.action != ToolAction::AddPoint)
        eraseHoverLine();
    else if (!wasAdd && m_area.waveBox()->underMouse() && ready())
        drawAddLine(m_mouse);
    showToolCursor();
}

void WaveTools::cancelGesture()
{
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
    const QString status = m_services.status.text(1);
    if (status == "Cutting..." || status == "Loading...")
        return;
    WaveBox* box = m_area.waveBox();
    const int h = box->height();
    if (!m_services.model.document().splitMode())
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
    case QEvent::MouseButtonPress:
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
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                cancelGesture();
                m_services.model.announce(DocumentChange::Points);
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
    if (m_tool->action == ToolAction::AddPoint) {
        m_overPoint.reset();
        drawAddLine(at);
    } else {
        m_overPoint = PointHits::iconUnder(doc, box, at.x(), at.y());
    }
    m_overLocked = m_tool->action == ToolAction::FlipLocked
        ? PointHits::flaggedUnder(doc, box, at.x(), at.y(), PointHits::Flag::Locked, fromTop)
        : std::nullopt;
    m_overDisabled = m_tool->action == ToolAction::FlipEnabled
        ? PointHits::flaggedUnder(doc, box, at.x(), at.y(), PointHits::Flag::Disabled, fromTop)
        : std::nullopt;
    showToolCursor();
    m_services.status.set(
        2, QString::fromStdString(PointHits::readout(doc, box, at.x(), m_overPoint)));
}

void WaveTools::move(QPoint raw)
{
    if (!ready())
        return;
    const PointHits::Box box = m_area.hitBox();
    m_mouse = QPoint(PointHits::clampX(box, raw.x()), raw.y());
    if (auto* drag = dynamic_cast<PointDragGesture*>(m_gesture.get())) {
        drag->move(m_mouse);
        const SampleDocument& doc = m_services.model.document();
        const PointHits::Hit dragged { drag->slot(), doc.points[drag->slot()].position };
        m_services.status.set(
            2, QString::fromStdString(PointHits::readout(doc, box, m_mouse.x(), dragged)));
        return;
    }
    if (m_gesture)
        m_gesture->move(m_mouse);
    hover(m_mouse);
}

void WaveTools::press(const QMouseEvent& event)
{
    if (!ready() || m_gesture)
        return;
    const PointHits::Box box = m_area.hitBox();
    const QPoint raw = event.position().toPoint();
    const QPoint at(PointHits::clampX(box, raw.x()), raw.y());
    m_mouse = at;
    m_area.setLastPress(at);
    m_shiftZoom = false;
    const Qt::MouseButton button = event.button();
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    hover(at);

    if ((event.modifiers() & Qt::ShiftModifier) && m_tool->shiftZooms) {
        m_shiftZoom = true;
        m_services.actions.get(button == Qt::LeftButton ? "view-zoom-in" : "view-zoom-out")
            ->trigger();
        return;
    }
    if (m_overPoint && !pointCursor()) {
        m_gesture = std::make_unique<PointDragGesture>(
            m_services.model.document(), m_services.undo, m_area, *m_overPoint, at);
        return;
    }
    const bool selects = m_tool->selectsSegment;
    const SampleDocument& doc = m_services.model.document();
    const bool upper = at.y() < box.height / 2;
    if (button == Qt::LeftButton && selects && !doc.fileName.empty() && !pointCursor()
        && m_transport.outputOpen()) {
        m_player.selectAndPlay(
            segmentAt(doc, PointHits::positionAt(box, at.x()), clickChannelFor(doc, upper)), upper);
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
    std::unique_ptr<ToolGesture> gesture = std::move(m_gesture);
    if (!gesture)
        return;
    if (!ready()) {
        gesture->cancel();
        return;
    }
    const PointHits::Box box = m_area.hitBox();
    const QPoint raw = event.position().toPoint();
    m_mouse = QPoint(PointHits::clampX(box, raw.x()), raw.y());
    gesture->release(m_mouse, event.button());
    // One notice for whatever the gesture changed: a click adds or flips a point, a drag ends.
    if (ready()) {
        m_services.model.announce(DocumentChange::Points);
        hover(m_mouse);
    }
}

void WaveTools::clicked(QPoint at, Qt::MouseButton button)
{
    const bool leftButton = button == Qt::LeftButton;
    switch (m_tool->action) {
    case ToolAction::Commands:
        m_services.actions.get(leftButton ? m_tool->leftCommand : m_tool->rightCommand)->trigger();
        break;
    case ToolAction::SaveSegment:
        if (!leftButton)
            emit saveSegmentAt(at.x());
        break;
    case ToolAction::AddPoint:
        if (leftButton)
            addPoint(at);
        break;
    case ToolAction::FlipEnabled:
        if (leftButton && (m_overDisabled || m_overPoint))
            flipPoint((m_overDisabled ? m_overDisabled : m_overPoint)->index, false);
        break;
    case ToolAction::FlipLocked:
        if (leftButton && m_overLocked)
            flipPoint(m_overLocked->index, true);
        else if (leftButton && m_overPoint
            && !m_services.model.document().points[m_overPoint->index].locked)
            flipPoint(m_overPoint->index, true);
        break;
    case ToolAction::None:
        break;
    }
}

void WaveTools::addPoint(QPoint at)
{
    SampleDocument& doc = m_services.model.document();
    if (doc.points.full()) {
        m_services.prompt.warning(kPointLimitMessage);
        return;
    }
    const PointHits::Box box = m_area.hitBox();
    const std::uint8_t mark = doc.splitMode() && at.y() <= box.height / 2 ? 2 : 1;
    const std::uint32_t position
        = PointEdits::placeFor(doc, PointHits::positionAt(box, at.x()), mark);
    const bool atCurrentLength = m_services.actions.get("edit-add-at-current-length")->isChecked();
    const SlicePoint point { position,
        atCurrentLength ? doc.threshold + 10 : PointEdits::kAddedLevel, 1, 1, mark, 0 };
    const auto slot = PointEdits::add(doc, point);
    if (!slot)
        return;
    doc.beginEdit();
    m_services.undo.recordPointAdded(*slot, position);
}

void WaveTools::flipPoint(std::uint32_t slot, bool lockTool)
{
    SampleDocument& doc = m_services.model.document();
    const UndoKind kind
        = lockTool ? PointEdits::toggleLocked(doc, slot) : PointEdits::toggleEnabled(doc, slot);
    doc.beginEdit();
    m_services.undo.recordPointFlag(kind, slot);
}

void WaveTools::pointsChanged()
{
    m_services.model.announce(DocumentChange::Points);
}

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

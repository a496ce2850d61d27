/*
 * Stores the selected segment and has it played. Clicks and steps go through select() and then
 * trigger the "play-selected" action. selectFrom() stops after select(), and audition() hands the
 * transport a range without touching the selection.
 */
#include "editor/SegmentPlayer.h"

#include "editor/ActionTable.h"
#include "editor/DocumentModel.h"
#include "editor/WaveArea.h"
#include "editor/WindowTransport.h"
#include "view/SegmentAudition.h"
#include "view/SegmentSteps.h"

#include <QAction>

namespace sw {

SegmentPlayer::SegmentPlayer(
    const EditorServices& services, WaveArea& area, WindowTransport& transport)
    : m_services(services)
    , m_area(area)
    , m_transport(transport)
{
}

void SegmentPlayer::select(const SelectedSegment& selection)
{
    SampleDocument& doc = m_services.model.document();
    // Stored first, so that the transport and the listeners find the new selection in the
    // document.
    doc.selection = selection;
    m_transport.segmentSelected();
    m_services.model.announce(DocumentChange::Selection);
}

void SegmentPlayer::selectAndPlay(const Segment& segment, bool upperHalf)
{
    const SampleDocument& doc = m_services.model.document();
    select(SelectedSegment {
        segment.start, segment.end, std::int32_t(segment.index), doc.splitMode() && upperHalf });
    m_services.actions.get("play-selected")->trigger();
}

void SegmentPlayer::selectFrom(QPoint mouse)
{
    const SampleDocument& doc = m_services.model.document();
    const PointHitTest::Box box = m_area.hitBox();
    const double p = PointHitTest::positionAt(box, PointHitTest::clampX(box, mouse.x()));
    const BoundaryList& list = doc.boundaries;
    std::uint32_t k = 0;
    // Finds the first boundary at or after the mouse: with boundaries at 0, 100 and 250 and the
    // mouse at 120, k ends at 2 and segment 3, from 250 on, is chosen. list[k + 1] is its end, so
    // the list must be readable up to count() + 1.
    while (k <= list.count() && list[k].position < p)
        ++k;
    if (k > list.count())
        return; // no segment starts there
    select(SelectedSegment { list[k].position, list[k + 1].position, std::int32_t(k + 1),
        doc.splitMode() && mouse.y() < box.height / 2 });
}

void SegmentPlayer::replay()
{
    QAction* selected = m_services.actions.get("play-selected");
    if (selected->isEnabled())
        selected->trigger();
}

void SegmentPlayer::step(bool forward)
{
    const SampleDocument& doc = m_services.model.document();
    const auto next = forward ? nextSegment(doc) : previousSegment(doc);
    // With no segment to step to, the selection and the sound stay as they are.
    if (!next)
        return;
    select(*next);
    m_services.actions.get("play-selected")->trigger();
}

void SegmentPlayer::audition(QPoint mouse, bool fromMouse)
{
    const AuditionRange range = auditionRange(
        m_services.model.document(), m_area.hitBox(), mouse.x(), mouse.y(), fromMouse);
    m_transport.audition(range.start, range.length, range.channelMode);
}

} // namespace sw

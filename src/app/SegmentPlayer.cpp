/*
 * Turns clicks and keys into a selected segment and, where asked for, its playback. Each new
 * selection passes through select(), which stores it in the document before the transport, the
 * save commands and the bars are updated. Playback then goes through the play-selected action,
 * while audition() leaves the selection alone and hands a range straight to the transport.
 */
#include "app/SegmentPlayer.h"

#include "app/MainWindow.h"
#include "app/SaveCommands.h"
#include "app/WaveArea.h"
#include "app/WindowActions.h"
#include "app/WindowTransport.h"
#include "view/SegmentAudition.h"
#include "view/SegmentSteps.h"

#include <QAction>

namespace sw {

SegmentPlayer::SegmentPlayer(MainWindow& window)
    : m_window(window)
{
}

void SegmentPlayer::select(const SelectedSegment& selection)
{
    m_window.document().selection = selection;
    m_window.transport().segmentSelected();
    m_window.saveCommands().updateEnabled();
    m_window.waveArea().drawBars();
}

void SegmentPlayer::selectAndPlay(const Segment& segment, bool upperHalf)
{
    const SampleDocument& doc = m_window.document();
    select(SelectedSegment {
        segment.start, segment.end, std::int32_t(segment.index), doc.splitMode() && upperHalf });
    m_window.actions().get("play-selected")->trigger();
}

void SegmentPlayer::selectFrom(QPoint mouse)
{
    const SampleDocument& doc = m_window.document();
    const PointHitTest::Box box = m_window.waveArea().hitBox();
    const double p = PointHitTest::positionAt(box, PointHitTest::clampX(box, mouse.x()));
    const BoundaryList& list = doc.boundaries;
    // Looks for the first boundary at or after the mouse. With positions 0, 1000 and 2500 and p =
    // 600, k stops at 1: the selection runs from 1000 to 2500 and gets index 2, as the stored
    // index is k + 1.
    std::uint32_t k = 0;
    while (k <= list.count() && list[k].position < p)
        ++k;
    if (k > list.count())
        return; // no segment starts there
    // k can equal count() here, so the list has to be readable one entry further, at count() + 1.
    select(SelectedSegment { list[k].position, list[k + 1].position, std::int32_t(k + 1),
        doc.splitMode() && mouse.y() < box.height / 2 });
}

void SegmentPlayer::replay()
{
    QAction* selected = m_window.actions().get("play-selected");
    if (selected->isEnabled())
        selected->trigger();
}

void SegmentPlayer::step(bool forward)
{
    const SampleDocument& doc = m_window.document();
    const auto next = forward ? nextSegment(doc) : previousSegment(doc);
    if (!next)
        return;
    select(*next);
    m_window.actions().get("play-selected")->trigger();
}

void SegmentPlayer::audition(QPoint mouse, bool fromMouse)
{
    const AuditionRange range = auditionRange(
        m_window.document(), m_window.waveArea().hitBox(), mouse.x(), mouse.y(), fromMouse);
    m_window.transport().audition(range.start, range.length, range.channelMode);
}

} // namespace sw

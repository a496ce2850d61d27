/*
 * Replaces the document's points with the markers its file carried, on command or once after a
 * load. For a load, sampleOpened must come before searchEnded: the first notes the loaded bars and
 * beats and whether markers are wanted, the second applies them when the search is done. Both ways
 * end in useMarkers, and only the command records an undo step.
 */
#include "app/SliceMarkerCommands.h"

#include "app/SliceControls.h"
#include "document/SliceMarkers.h"
#include "editor/ActionTable.h"

#include <utility>

namespace sw {

SliceMarkerCommands::SliceMarkerCommands(const WindowServices& services, SliceControls& slicing)
    : QObject(&services.window())
    , m_services(services)
    , m_slicing(slicing)
{
    const SampleDocument& doc = services.document();
    services.actions().registerCommand(
        "edit-use-slice-markers", [this] { onUseSliceMarkers(); },
        [&doc] { return doc.documentPresent && doc.metadata.hasMarkers(); });
}

void SliceMarkerCommands::onUseSliceMarkers()
{
    const SampleDocument& doc = m_services.document();
    if (doc.documentPresent && doc.metadata.hasMarkers())
        useMarkers(true);
}

void SliceMarkerCommands::sampleOpened()
{
    const SampleDocument& doc = m_services.document();
    m_loadedBars = doc.bars;
    m_loadedBeats = doc.beats;
    m_pendingAfterSearch = m_services.configuration().useSliceMarkers && doc.metadata.hasMarkers();
}

void SliceMarkerCommands::searchEnded()
{
    // The load's own search: a later Re-cut keeps the points it finds.
    if (std::exchange(m_pendingAfterSearch, false) && m_services.document().documentPresent)
        useMarkers(false);
}

void SliceMarkerCommands::useMarkers(bool recordUndo)
{
    SampleDocument& doc = m_services.document();
    const PointTable before = doc.points;
    try {
        if (!useSliceMarkers(doc))
            return;
    } catch (const MarkerLimitError& e) {
        m_services.prompt().warning(e.what());
        return;
    }
    const PointChangeHooks hooks = m_slicing.pointChangeHooks();
    // The recorder takes the points from the document, so the old ones are put back for the call
    // and the markers restored after it. Recording follows success, so a refused set of markers
    // leaves no undo step.
    if (recordUndo && hooks.recordPointUndo) {
        // The step keeps the points the markers replaced.
        PointTable markers = std::exchange(doc.points, before);
        hooks.recordPointUndo(doc);
        doc.points = std::move(markers);
    }
    // As after the other commands that replace the points, before the tempo of the region.
    if (hooks.snapLocators)
        hooks.snapLocators(doc);
    DocumentChange changes = DocumentChange::Points;
    // The comparison comes first, so useAcidBeats is not even called once the user has changed
    // bars or beats. Noting the new values keeps a second use from mistaking them for the user's.
    if (doc.bars == m_loadedBars && doc.beats == m_loadedBeats && useAcidBeats(doc)) {
        m_loadedBars = doc.bars;
        m_loadedBeats = doc.beats;
        changes |= DocumentChange::Tempo;
    }
    m_slicing.resetSlider();
    m_services.notify(changes);
}

} // namespace sw

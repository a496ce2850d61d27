/*
 * Runs the point search on a worker thread and brackets it with main-thread steps. start() raises
 * the busy and running flags, execute() saves the status text, searches the document's table in
 * place and then post-processes the points, and onTerminate() lowers the flags and tells the
 * listeners. The table is written off the main thread, so the busy state has to cover the whole
 * span.
 */
#include "document/PointSearch.h"

#include "document/PointFinder.h"
#include "document/SampleDocument.h"
#include "document/ZeroCrossingSnap.h"
#include "util/QueuedMainThread.h"

#include <atomic>
#include <memory>

namespace sw {

namespace {
    std::atomic<bool> g_running { false };
} // namespace

PointSearch::PointSearch(MainThread& mainThread, SampleDocument& doc, FinderHooks hooks)
    : Worker(mainThread)
    , m_doc(doc)
    , m_hooks(std::move(hooks))
{
}

void PointSearch::start(MainThread& mainThread, SampleDocument& doc, FinderHooks hooks)
{
    doc.busy = true;
    // Set before the launch, since runPointSearch() polls it straight afterwards and would
    // otherwise stop waiting at once.
    g_running = true;
    Worker::launch(std::make_unique<PointSearch>(mainThread, doc, std::move(hooks)));
}

bool PointSearch::running()
{
    return g_running;
}

void PointSearch::execute()
{
    // Filled through a reference, so synchronize() must not return before its function has run.
    bool pending = false;
    synchronize([this, &pending] {
        if (m_hooks.statusText)
            m_savedStatus = m_hooks.statusText();
        if (m_hooks.setStatusText)
            m_hooks.setStatusText(kCuttingText);
        pending = m_doc.findPending;
    });
    const auto restoreStatus = [this] {
        if (m_hooks.setStatusText)
            m_hooks.setStatusText(m_savedStatus);
    };
    if (!pending) {
        synchronize(restoreStatus);
        return;
    }

    PointFinder(m_doc).search(m_doc.points, m_doc.keepPoints);

    synchronize([this, &restoreStatus] {
        m_doc.findPending = false;
        if (m_hooks.searched)
            m_hooks.searched(m_doc.points);
        if (m_doc.stereo() && m_doc.channelMode == ChannelMode::Linked)
            mergeToLinkedPoints(m_doc, m_hooks.waveformWidth);
        // A keep-points search moved the points it was given, locked or not.
        if (m_doc.snapToZero)
            snapPointsToZero(m_doc, m_doc.keepPoints);
        restoreStatus();
        // Cleared last, because the snapping above still reads it.
        m_doc.keepPoints = false;
    });
}

void PointSearch::onTerminate()
{
    // A search that failed half-way has not restored the status text itself.
    if (error() && m_hooks.setStatusText)
        m_hooks.setStatusText(m_savedStatus);
    m_doc.busy = false;
    g_running = false;
    // Repeated here for a search that threw before execute() could clear it; the request is
    // dropped, not retried.
    m_doc.findPending = false;
    m_doc.notify(DocumentChange::Points | DocumentChange::Busy);
    if (m_hooks.finished)
        m_hooks.finished();
}

void runPointSearch(SampleDocument& doc, QueuedMainThread& mainThread, FinderHooks hooks)
{
    PointSearch::start(mainThread, doc, std::move(hooks));
    mainThread.runUntil([] { return !PointSearch::running(); }, std::chrono::hours(24));
}

} // namespace sw

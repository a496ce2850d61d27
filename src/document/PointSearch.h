#pragma once

#include "document/LinkedModeMerge.h"
#include "util/Worker.h"

#include <functional>
#include <string>

namespace sw {

class PointTable;
class QueuedMainThread;
struct SampleDocument;

// What the window around the point finder provides. Every hook may be left empty.
struct FinderHooks {
    // Text of status panel 1, saved while "Cutting..." is shown.
    std::function<std::string()> statusText;
    std::function<void(const std::string&)> setStatusText;
    // Runs on the main thread once the finder has ended and the busy state is left: redraw
    // the waveform and lay its area out again.
    std::function<void()> finished;
    // Width of the waveform box, for the merge of a linked stereo document's points.
    int waveformWidth = kDefaultWaveformWidth;
    // Runs on the main thread with the points just found, before a linked stereo document's
    // merge leaves one a waveform column (on a long sample too few to hear a beat in): the
    // tempo detection keeps them.
    std::function<void(const PointTable&)> searched;
};

// The point finder worker. With the document's find-pending flag set it runs the search
// (PointFinder) on its own thread, keeping the points with the keep-points flag, then on
// the main thread merges a linked stereo document's points into one frame-aligned set.
class PointSearch final : public Worker {
public:
    static constexpr const char* kCuttingText = "Cutting...";

    PointSearch(MainThread& mainThread, SampleDocument& doc, FinderHooks hooks);

    // The start of a search from the paint that saw find pending, or from a command: enters
    // the busy state, marks the finder running and launches a worker that frees itself.
    static void start(MainThread& mainThread, SampleDocument& doc, FinderHooks hooks);

    // True from start() until the end on the main thread; a paint meanwhile does nothing.
    static bool running();

protected:
    void execute() override;
    void onTerminate() override;

private:
    SampleDocument& m_doc;
    FinderHooks m_hooks;
    std::string m_savedStatus;
};

// Starts the finder and runs the main thread's queue until it has ended (the command line
// and the tests).
void runPointSearch(SampleDocument& doc, QueuedMainThread& mainThread, FinderHooks hooks = {});

} // namespace sw

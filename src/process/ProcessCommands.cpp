/*
 * Starts the processing commands and hands the long work to a worker. Normalise, invert, quantise
 * and channel conversion go through startWholeSample, which stops playback first; strip silence
 * and randomise check their own conditions. All of them meet in launch, which takes the undo
 * snapshot, opens the copy, marks the document busy and starts the worker. The worker's completion
 * clears the busy flag again, so launch clears it only when the start fails. The sample rate
 * change needs no worker and is done in place.
 */
#include "process/ProcessCommands.h"

#include "document/EditHost.h"
#include "document/UndoRecord.h"
#include "process/InvertWorker.h"
#include "process/ProcessMessages.h"
#include "process/ProcessSettings.h"
#include "process/QuantiseWorker.h"
#include "util/UserPrompt.h"

#include <exception>

namespace sw {

namespace {
    void enterBusy(ProcessContext& c)
    {
        c.doc.busy = true;
        c.host.busyChanged(true);
    }

    // Takes the undo snapshot and the copy file, enters busy and launches the worker made by
    // make(copy). Any failure before the worker runs shows the message; the data is as it was.
    template <typename Snapshot, typename Make>
    bool launch(ProcessContext& c, const char* status, const char* errorMessage, Snapshot snapshot,
        Make make)
    {
        // The snapshot comes before CopyFile::open, which is given the undo record: where that
        // snapshot already holds the bytes, the worker's copyData does not store them a second
        // time. Busy is set before the launch because the worker's completion clears it.
        try {
            c.host.showStatus(status);
            c.doc.beginEdit();
            snapshot();
            auto copy = CopyFile::open(c.undo, c.undo.recording(), c.copyInMemory);
            enterBusy(c);
            Worker::launch(make(std::move(copy)));
            return true;
        } catch (const std::exception&) {
            // The exception may have come before or after enterBusy; clearing busy here covers
            // both cases.
            c.doc.busy = false;
            c.host.busyChanged(false);
            c.host.showStatus(c.doc.formatText());
            c.prompt.error(errorMessage);
            return false;
        }
    }

    // closeOutput: Invert and Convert also close the wave output.
    template <typename W, typename... Args>
    bool startWholeSample(ProcessContext& c, const char* status, bool closeOutput, Args... args)
    {
        if (!c.doc.documentPresent)
            return false;
        c.host.stopPlayback();
        if (closeOutput)
            c.host.closeOutput();
        // Both lambdas capture by reference, which holds because launch calls them before it
        // returns.
        return launch(
            c, status, kProcessingErrorMessage, [&] { c.undo.doUndo(c.doc); },
            [&](std::unique_ptr<CopyFile> copy) {
                return std::unique_ptr<Worker>(new W(c, std::move(copy), args...));
            });
    }
} // namespace

bool startNormalise(ProcessContext& context, const NormaliseOptions& options)
{
    return startWholeSample<NormaliseWorker>(context, kNormalisingStatus, false, options);
}

bool startInvert(ProcessContext& context)
{
    return startWholeSample<InvertWorker>(context, kInvertingStatus, true);
}

bool startQuantise(ProcessContext& context, int level)
{
    return startWholeSample<QuantiseWorker>(context, kQuantisingStatus, false, level);
}

bool startConvertChannels(ProcessContext& context, ChannelConversion conversion)
{
    const bool toStereo = conversion == ChannelConversion::MonoToStereo;
    // Converting to the layout the document already has is refused: MonoToStereo on a stereo
    // document compares true with true and stops here, on a mono one it goes on.
    if (toStereo == context.doc.stereo())
        return false;
    return startWholeSample<ChannelConvertWorker>(context, kConvertingStatus, true, conversion);
}

bool startStripSilence(ProcessContext& context, const StripSilenceOptions& options)
{
    SampleDocument& doc = context.doc;
    if (!ProcessSettings::stripSilenceRuns(doc))
        return false;
    return launch(
        context, kRemovingSilenceStatus, kProcessingErrorMessage,
        [&] { context.undo.recordSampleReplaced(doc, UndoKind::SampleReplacedKeep); },
        [&](std::unique_ptr<CopyFile> copy) {
            return std::unique_ptr<Worker>(new Silence(context, std::move(copy), options));
        });
}

bool startRandomise(ProcessContext& context, const RandomiseOptions& options)
{
    SampleDocument& doc = context.doc;
    const RandomiseWorker::Span region = RandomiseWorker::regionOf(doc);
    if (!doc.documentPresent || region.end <= region.start)
        return false;
    const UndoKind kind
        = options.keepPoints ? UndoKind::Randomised : UndoKind::RandomisedWithPoints;
    // The worker works out its region again with regionOf, so the recorded range matches the bytes
    // it overwrites only if the locators and the data length stay put until it is constructed.
    return launch(
        context, kRandomizingStatus, kRandomiseErrorMessage,
        [&] { context.undo.recordRange(doc, kind, region.start, region.end - region.start); },
        [&](std::unique_ptr<CopyFile> copy) {
            return std::unique_ptr<Worker>(new RandomiseWorker(context, std::move(copy), options));
        });
}

void adjustSampleRate(ProcessContext& context, std::uint32_t rate)
{
    SampleDocument& doc = context.doc;
    context.host.stopPlayback();
    doc.beginEdit();
    context.host.showStatus(kConvertingStatus);
    // The undo record has to see the old rate, so this precedes the assignments below.
    context.undo.recordSampleRate(doc);
    context.host.closeOutput();
    doc.format.sampleRate = rate;
    doc.playbackRate = rate;
    doc.markModified();
    doc.notify(DocumentChange::Format | DocumentChange::Modified);
    context.host.formatChanged();
    context.host.showStatus(doc.formatText());
}

} // namespace sw

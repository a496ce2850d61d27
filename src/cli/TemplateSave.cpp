/*
 * Checks or carries out the saving of a MIDI timing template. Both functions require a tempo,
 * confirm the keymap against the number of region points and build a TemplateSaveWorker; one has
 * it fill an output plan, the other runs it to its end.
 */
#include "cli/TemplateSave.h"

#include "cli/KeymapOptions.h"
#include "cli/WorkerRun.h"
#include "document/Tempo.h"
#include "util/TempFile.h"

namespace sw::cli {

void checkTimingTemplate(SampleDocument& doc, KeyMapping& keys, const std::string& path,
    const TemplateSaveWorker::Options& options, QueuedMainThread& main, RecordingPrompt& prompt,
    OutputPlan& plan)
{
    if (!checkTempoBeforeCut(doc, prompt))
        throw CommandError(kNoTempoMessage);
    confirmKeymap(keys, doc.countRegionPoints(), true);
    // This worker is asked for its plan and never started, so its completion callback stays empty.
    TemplateSaveWorker worker(main, doc, keys, prompt, path, options, {});
    try {
        worker.plan(plan);
    } catch (const FileError& e) {
        throw CommandError(std::string(TemplateSaveWorker::kErrorMessage) + "\r\n" + e.what());
    }
}

void saveTimingTemplate(SampleDocument& doc, KeyMapping& keys, const std::string& path,
    const TemplateSaveWorker::Options& options, QueuedMainThread& main, RecordingPrompt& prompt)
{
    if (!checkTempoBeforeCut(doc, prompt))
        throw CommandError(withoutQuestion(kNoTempoMessage, kGiveTempoHint));
    confirmKeymap(keys, doc.countRegionPoints(), true);
    // Set before the worker starts; finishWorker() clears it again once done is raised.
    doc.busy = true;
    bool done = false;
    TemplateSaveWorker worker(main, doc, keys, prompt, path, options, [&done] { done = true; });
    finishWorker(worker, main, done, doc, prompt);
}

} // namespace sw::cli

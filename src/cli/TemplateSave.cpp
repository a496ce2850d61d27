#include "cli/TemplateSave.h"

#include "cli/KeymapOptions.h"
#include "cli/WorkerRun.h"
#include "document/Tempo.h"

namespace sw::cli {

void saveTimingTemplate(SampleDocument& doc, KeyMapping& keys, const std::string& path,
    const TemplateSaveWorker::Options& options, QueuedMainThread& main, RecordingPrompt& prompt)
{
    if (!checkTempoBeforeCut(doc, prompt))
        throw CommandError(withoutQuestion(kNoTempoMessage, kGiveTempoHint));
    confirmKeymap(keys, doc.countRegionPoints(), true);
    doc.busy = true;
    bool done = false;
    TemplateSaveWorker worker(main, doc, keys, prompt, path, options, [&done] { done = true; });
    finishWorker(worker, main, done, doc, prompt);
}

} // namespace sw::cli

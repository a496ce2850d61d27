#pragma once

#include "document/KeyMapping.h"
#include "export/TemplateSaveWorker.h"
#include "util/OutputPlan.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <string>

namespace sw::cli {

// The checks of Save Midi Timing Template before anything is written: the tempo, the Keymap
// settings and the files, which go into the plan. Throws CommandError with the message that
// stops it.
void checkTimingTemplate(SampleDocument& doc, KeyMapping& keys, const std::string& path,
    const TemplateSaveWorker::Options& options, QueuedMainThread& main, RecordingPrompt& prompt,
    OutputPlan& plan);

// Save Midi Timing Template without its dialogs: the tempo check, the Keymap settings, then
// the worker. Throws CommandError with the message that stops it.
void saveTimingTemplate(SampleDocument& doc, KeyMapping& keys, const std::string& path,
    const TemplateSaveWorker::Options& options, QueuedMainThread& main, RecordingPrompt& prompt);

} // namespace sw::cli

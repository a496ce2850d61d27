#pragma once

#include "document/KeyMapping.h"
#include "export/TemplateSaveWorker.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <string>

namespace sw::cli {

// Save Midi Timing Template without its dialogs: the tempo check, the Keymap settings, then
// the worker. Throws CommandError with the message that stops it.
void saveTimingTemplate(SampleDocument& doc, KeyMapping& keys, const std::string& path,
    const TemplateSaveWorker::Options& options, QueuedMainThread& main, RecordingPrompt& prompt);

} // namespace sw::cli

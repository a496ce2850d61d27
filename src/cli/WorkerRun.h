#pragma once

#include "cli/Commands.h"
#include "document/SampleDocument.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <chrono>
#include <exception>
#include <iostream>

namespace sw::cli {

// Runs a template or bank worker to its end. Those report a failure through the error box;
// here its text, followed by the system's reason, ends the command. The files written are
// listed on standard output.
template <typename W>
void finishWorker(
    W& worker, QueuedMainThread& main, bool& done, SampleDocument& doc, RecordingPrompt& prompt)
{
    worker.start();
    main.runUntil([&] { return done; }, std::chrono::hours(24));
    doc.busy = false;
    if (worker.error())
        std::rethrow_exception(worker.error());
    if (worker.failed()) {
        // Workers whose box carries the reason already have none to add.
        if constexpr (requires { worker.failureReason(); })
            throw CommandError(prompt.last().text + "\r\n" + worker.failureReason());
        else
            throw CommandError(prompt.last().text);
    }
    for (const std::string& path : worker.writtenFiles())
        std::cout << path << "\n";
}

} // namespace sw::cli

/*
 * Gives tests a document wired to a processing context, and runs a command by pumping the queued
 * main thread until its completion callback sets done.
 */
#pragma once

#include "document/UndoRecord.h"
#include "process/ProcessContext.h"
#include "support/DocumentFixture.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <dirent.h>

namespace sw::test {

// A document with everything a processing command needs, run to its completion.
struct ProcessFixture {
    explicit ProcessFixture(bool recording = true)
        : undo(recording, UndoMode::Toggle)
    {
    }

    template <typename Start> bool run(Start start)
    {
        // Cleared before the start, so that an earlier command's completion isn't taken for this
        // one's.
        done = false;
        if (!start(context))
            return false;
        EXPECT_TRUE(main.runUntil([&] { return done; }));
        return true;
    }

    SampleDocument doc;
    UndoRecord undo;
    RecordingHost host;
    RecordingPrompt prompt;
    QueuedMainThread main;
    bool done = false;
    // Declared last because it holds on to the members above, which are constructed in order of
    // declaration.
    ProcessContext context { doc, undo, host, prompt, main, [this] { done = true; } };
};

// Names in a folder that start with the prefix.
inline int filesWithPrefix(const std::string& folder, const std::string& prefix)
{
    // A folder that can't be opened counts as 0.
    int n = 0;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            n += std::string(e->d_name).rfind(prefix, 0) == 0 ? 1 : 0;
        ::closedir(d);
    }
    return n;
}

} // namespace sw::test

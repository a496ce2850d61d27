#pragma once

#include <functional>

namespace sw {

struct SampleDocument;
class UndoRecord;
class EditHost;
class UserPrompt;
class MainThread;

// What a processing command works with; the main window owns all of it for the run.
struct ProcessContext {
    SampleDocument& doc;
    UndoRecord& undo;
    EditHost& host;
    UserPrompt& prompt;
    MainThread& mainThread;
    // Called on the main thread when a worker's completion step has run.
    std::function<void()> finished = {};
    // The run keeps its copy of the data in memory instead of a temporary file: nothing but
    // the output is written (the command line).
    bool copyInMemory = false;
};

} // namespace sw

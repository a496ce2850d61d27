#pragma once

#include "export/WaveWriter.h"
#include "util/Worker.h"

#include <functional>
#include <string>

namespace sw {

class OutputPlan;

// Base of the save workers: the writer they use, the name chosen in the save dialog, and
// the window's completion handler, called on the main thread when the worker ends.
class SaveWorker : public Worker {
public:
    using Completion = std::function<void()>;

    SaveWorker(
        MainThread& mainThread, WaveWriter& writer, std::string chosenName, Completion completion);

    // The name built from the chosen one: its base, then the chosen extension.
    std::string builtName() const;

    // Checks every file the command would write and adds it to the plan, writing none (the
    // command runs here with the writer only planning). False, with the writer's error set,
    // when one of them cannot be written.
    bool plan(OutputPlan& plan);

protected:
    void onTerminate() override;

    WaveWriter& writer() { return m_writer; }
    SampleDocument& document() { return m_writer.document(); }
    const std::string& chosenName() const { return m_chosenName; }

private:
    WaveWriter& m_writer;
    std::string m_chosenName;
    Completion m_completion;
};

} // namespace sw

#pragma once

#include "document/KeyMapping.h"
#include "document/SampleDocument.h"
#include "export/MidiTemplate.h"
#include "util/UserPrompt.h"
#include "util/Worker.h"

#include <functional>
#include <string>
#include <vector>

namespace sw {

class OutputPlan;

// The worker of Save Midi Timing Template: one template per channel pass (L.mid and R.mid
// in split mode), each assembled in memory and saved in one piece.
class TemplateSaveWorker : public Worker {
public:
    using Completion = std::function<void()>;
    static constexpr const char* kStatusText = "Saving template...";
    static constexpr const char* kErrorMessage
        = "Error saving midi file;\r\nMay be insufficent disk space\r\nor file of same name may "
          "be open";

    struct Options {
        int format = 0; // 0 or 1
        bool filterEnable = false; // the "FilterEnable" preference
    };

    TemplateSaveWorker(MainThread& mainThread, SampleDocument& doc, const KeyMapping& keys,
        UserPrompt& prompt, std::string chosenName, Options options, Completion completion);

    // The template of the document's loop region as it stands (one channel's points in a
    // split-mode pass).
    static MidiTemplate makeTemplate(
        const SampleDocument& doc, const KeyMapping& keys, const Options& options);

    // Checks every template file before anything is written and adds it to the plan; throws
    // FileError.
    void plan(OutputPlan& plan);

    const std::vector<std::string>& writtenFiles() const { return m_written; }
    bool failed() const { return m_failed; }
    // The system's reason for the failure, for the command line.
    const std::string& failureReason() const { return m_failureReason; }

protected:
    void execute() override;
    void onTerminate() override;

private:
    // Calls visit(path) for every file, while the document shows that file's pass.
    template <typename Visit> void forEachFile(Visit&& visit);
    void writeFile(const std::string& path);

    SampleDocument& m_doc;
    const KeyMapping& m_keys;
    UserPrompt& m_prompt;
    std::string m_chosenName;
    Options m_options;
    Completion m_completion;
    std::vector<std::string> m_written;
    bool m_failed = false;
    std::string m_failureReason;
};

} // namespace sw

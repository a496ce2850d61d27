#pragma once

#include "export/BankFileFormat.h"
#include "util/UserPrompt.h"
#include "util/Worker.h"

#include <functional>
#include <string>
#include <vector>

namespace sw {

// The bank worker of Save To Sound Bank File: one bank file per selected channel pass over
// the loop region, in the format it is given. The document's BoundaryList, locators and
// channel mode are as before when it ends, whatever happened.
class BankSaveWorker : public Worker {
public:
    using Completion = std::function<void()>;

    BankSaveWorker(MainThread& mainThread, WaveWriter& writer, const BankFileFormat& format,
        UserPrompt& prompt, std::string chosenName, Completion completion);

    // Checks every bank file the worker would write for the chosen name and adds them to the
    // plan, writing none; throws FileError. The document is as before.
    static void plan(OutputPlan& plan, WaveWriter& writer, const BankFileFormat& format,
        const std::string& chosenName);

    // The files written, in order.
    const std::vector<std::string>& writtenFiles() const { return m_written; }
    // Set when writing failed and the error box was shown.
    bool failed() const { return m_failed; }
    // The system's reason for the failure, for the command line.
    const std::string& failureReason() const { return m_failureReason; }

protected:
    void execute() override;
    void onTerminate() override;

private:
    // Calls visit(path, pass) for the bank of every channel pass.
    template <typename Visit>
    static void forEachPass(WaveWriter& writer, const BankFileFormat& format,
        const std::string& chosenName, Visit&& visit);
    void writePasses();

    WaveWriter& m_writer;
    const BankFileFormat& m_format;
    UserPrompt& m_prompt;
    std::string m_chosenName;
    Completion m_completion;
    std::vector<std::string> m_written;
    bool m_failed = false;
    std::string m_failureReason;
};

} // namespace sw

/*
 * Runs one bank save on the worker: each channel pass gets its path and samples, and the format
 * writes it. Planning goes through the same pass loop, so it sees the same paths and samples as
 * the save does. An exception ends the remaining passes and becomes a stored reason and an error
 * box.
 */
#include "export/BankSaveWorker.h"

#include "document/RegionPass.h"
#include "export/DocumentRestore.h"

namespace sw {

BankSaveWorker::BankSaveWorker(MainThread& mainThread, WaveWriter& writer,
    const BankFileFormat& format, UserPrompt& prompt, std::string chosenName, Completion completion)
    : Worker(mainThread)
    , m_writer(writer)
    , m_format(format)
    , m_prompt(prompt)
    , m_chosenName(std::move(chosenName))
    , m_completion(std::move(completion))
{
}

void BankSaveWorker::execute()
{
    try {
        writePasses();
    } catch (const std::exception& e) {
        m_failed = true;
        m_failureReason = e.what();
        synchronize([this] { m_prompt.error(m_format.errorMessage()); });
    }
}

template <typename Visit>
void BankSaveWorker::forEachPass(
    WaveWriter& writer, const BankFileFormat& format, const std::string& chosenName, Visit&& visit)
{
    SampleDocument& doc = writer.document();
    // Must be constructed before the channel selection is changed below, because it copies the
    // state it later puts back, also when visit throws.
    const DocumentRestore restore(doc);
    RegionPass::takeSelectedChannelAsSplit(doc);
    for (const int channel : RegionPass::channels(doc)) {
        const RegionPass pass(doc, channel);
        const std::string path
            = pass.letter() ? format.passFileName(chosenName, pass.letter()) : chosenName;
        const std::vector<BankSample> samples
            = bankSamples(pass, writer.keyMapping(), format.stereoLayout());
        // The pass refers to the local samples vector, so visit must not keep it after returning.
        visit(path, BankPass { doc, writer, writer.keyMapping(), samples, pass.letter() });
    }
}

void BankSaveWorker::plan(OutputPlan& plan, WaveWriter& writer, const BankFileFormat& format,
    const std::string& chosenName)
{
    forEachPass(writer, format, chosenName,
        [&](const std::string& path, const BankPass& pass) { format.plan(plan, path, pass); });
}

void BankSaveWorker::writePasses()
{
    forEachPass(
        m_writer, m_format, m_chosenName, [this](const std::string& path, const BankPass& pass) {
            m_format.save(path, pass);
            // Recorded only after save returns, so when a later pass throws, the list still names
            // the files completed before it.
            m_written.push_back(path);
            synchronize([this, &path] { m_format.fileWritten(path, m_prompt); });
        });
}

void BankSaveWorker::onTerminate()
{
    if (m_completion)
        m_completion();
}

} // namespace sw

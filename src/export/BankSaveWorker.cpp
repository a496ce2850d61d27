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

void BankSaveWorker::Execute()
{
    try {
        writePasses();
    } catch (const std::exception& e) {
        m_failed = true;
        m_failureReason = e.what();
        Synchronize([this] { m_prompt.error(m_format.errorMessage()); });
    }
}

void BankSaveWorker::writePasses()
{
    SampleDocument& doc = m_writer.document();
    const DocumentRestore restore(doc);
    RegionPass::takeSelectedChannelAsSplit(doc);
    for (const int channel : RegionPass::channels(doc)) {
        const RegionPass pass(doc, channel);
        const std::string path
            = pass.letter() ? m_format.passFileName(m_chosenName, pass.letter()) : m_chosenName;
        const std::vector<BankSample> samples
            = bankSamples(pass, m_writer.keyMapping(), m_format.stereoLayout());
        m_format.save(
            path, BankPass { doc, m_writer, m_writer.keyMapping(), samples, pass.letter() });
        m_written.push_back(path);
        Synchronize([this, &path] { m_format.fileWritten(path, m_prompt); });
    }
}

void BankSaveWorker::OnTerminate()
{
    if (m_completion)
        m_completion();
}

} // namespace sw

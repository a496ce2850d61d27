#include "export/SaveWorker.h"

#include "export/DocumentRestore.h"
#include "export/SaveNames.h"

namespace sw {

SaveWorker::SaveWorker(
    MainThread& mainThread, WaveWriter& writer, std::string chosenName, Completion completion)
    : Worker(mainThread)
    , m_writer(writer)
    , m_chosenName(std::move(chosenName))
    , m_completion(std::move(completion))
{
}

std::string SaveWorker::builtName() const
{
    return chosenBase(m_chosenName) + m_writer.extension();
}

bool SaveWorker::plan(OutputPlan& plan)
{
    // Save forces linked mode until the save ends; a plan leaves the document as it found it.
    const DocumentRestore restore(document());
    m_writer.setPlan(&plan);
    try {
        execute();
    } catch (...) {
        m_writer.setPlan(nullptr);
        throw;
    }
    m_writer.setPlan(nullptr);
    return !m_writer.saveError();
}

void SaveWorker::onTerminate()
{
    if (m_completion)
        m_completion();
}

} // namespace sw

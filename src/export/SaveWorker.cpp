/*
 * Keeps what the save workers share, while a derived worker supplies Execute.
 */
#include "export/SaveWorker.h"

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

void SaveWorker::OnTerminate()
{
    // An empty handler is allowed; calling an empty std::function would throw.
    if (m_completion)
        m_completion();
}

} // namespace sw

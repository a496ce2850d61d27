#include "app/LoadThread.h"

#include "app/FileCommands.h"
#include "document/ConvertedLoad.h"
#include "document/OpenDescription.h"
#include "document/SampleLoader.h"
#include "view/widgets/WaveRenderer.h"

#include <new>

namespace sw {

LoadThread::LoadThread(FileCommands& commands, const WindowServices& services,
    WaveRenderer& renderer, QString path, FileCommands::LoadKind kind)
    : Worker(services.mainThread())
    , m_commands(commands)
    , m_services(services)
    , m_renderer(renderer)
    , m_path(std::move(path))
    , m_kind(kind)
{
}

void LoadThread::Execute()
{
    Synchronize([this] { m_commands.loadPrepare(m_path); });
    FileCommands::LoadOutcome outcome { true, {}, {} };
    SampleDocument& doc = m_services.document();
    try {
        if (m_kind == FileCommands::LoadKind::ConvertedCopy)
            outcome.conversion = conversionStatus(loadConvertedDocument(
                doc, m_path.toStdString(), m_services.configuration().setOneBar));
        else
            readSampleData(doc, m_path.toStdString());
    } catch (const LoadError& e) {
        outcome.ok = false;
        outcome.error = e.what();
    }
    if (outcome.ok) {
        try {
            // the window is busy: nothing else touches the renderer meanwhile
            m_renderer.summarise(m_services.document());
        } catch (const std::bad_alloc&) {
            // the first picture makes the summary itself
        }
    }
    Synchronize([this, &outcome] { m_commands.loadFinish(outcome); });
}

void LoadThread::OnTerminate()
{
    m_commands.loadEnded();
}

} // namespace sw

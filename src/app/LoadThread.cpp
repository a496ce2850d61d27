/*
 * Carries one file load through its stages: prepare on the main thread, read or convert into
 * m_loaded, summarise for the display, then finish on the main thread. A LoadError becomes part of
 * the outcome, so loadFinish also receives failed loads.
 */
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

void LoadThread::execute()
{
    bool setOneBar = false;
    // synchronize has to return only after the lambda has run, since setOneBar is captured by
    // reference and read below.
    synchronize([this, &setOneBar] {
        m_commands.loadPrepare(m_path, m_loaded);
        setOneBar = m_services.configuration().setOneBar;
    });
    FileCommands::LoadOutcome outcome { true, {}, {} };
    try {
        if (m_kind == FileCommands::LoadKind::ConvertedCopy)
            outcome.conversion = conversionStatus(
                loadConvertedDocument(m_loaded, m_path.toStdString(), setOneBar));
        else
            readSampleData(m_loaded, m_path.toStdString());
    } catch (const LoadError& e) {
        outcome.ok = false;
        outcome.error = e.what();
    }
    if (outcome.ok) {
        // The summary is optional: running out of memory here leaves the load successful.
        try {
            // the window is busy: nothing else touches the renderer meanwhile
            m_renderer.summarise(m_loaded);
        } catch (const std::bad_alloc&) {
            // the first picture makes the summary itself
        }
    }
    synchronize([this, &outcome] { m_commands.loadFinish(outcome, m_loaded); });
}

void LoadThread::onTerminate()
{
    m_commands.loadEnded();
}

} // namespace sw

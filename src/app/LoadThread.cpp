#include "app/LoadThread.h"

#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "app/WaveArea.h"
#include "document/SampleLoader.h"

#include <new>

namespace sw {

LoadThread::LoadThread(
    FileCommands& commands, MainWindow& window, MainThread& mainThread, QString path)
    : Worker(mainThread)
    , m_commands(commands)
    , m_window(window)
    , m_path(std::move(path))
{
}

void LoadThread::Execute()
{
    Synchronize([this] { m_commands.loadPrepare(m_path); });
    std::string failure;
    try {
        readSampleData(m_window.document(), m_path.toStdString());
    } catch (const LoadError& e) {
        failure = e.what();
    }
    if (failure.empty()) {
        try {
            // the window is busy: nothing else touches the renderer meanwhile
            m_window.waveArea().renderer().summarise(m_window.document());
        } catch (const std::bad_alloc&) {
            // the first picture makes the summary itself
        }
    }
    Synchronize([this, &failure] { m_commands.loadFinish(failure); });
}

void LoadThread::OnTerminate()
{
    m_commands.loadEnded();
}

} // namespace sw

#include "app/LoadThread.h"

#include "app/MainWindow.h"
#include "document/SampleLoader.h"

#include <new>

namespace sw {

LoadThread::LoadThread(MainWindow& form, MainThread& mainThread, QString path)
    : Worker(mainThread)
    , m_form(form)
    , m_path(std::move(path))
{
}

void LoadThread::Execute()
{
    Synchronize([this] { m_form.loadPrepare(m_path); });
    bool ok = true;
    try {
        readSampleData(m_form.document(), m_path.toStdString());
    } catch (const LoadError&) {
        ok = false;
    }
    if (ok) {
        try {
            m_form.summariseForDisplay();
        } catch (const std::bad_alloc&) {
            // the first picture makes the summary itself
        }
    }
    Synchronize([this, ok] { m_form.loadFinish(ok); });
}

void LoadThread::OnTerminate()
{
    m_form.loadEnded();
}

} // namespace sw

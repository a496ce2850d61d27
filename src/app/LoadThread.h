#pragma once

#include "app/WindowServices.h"

#include "app/FileCommands.h"
#include "document/SampleDocument.h"
#include "util/Worker.h"

#include <QString>

namespace sw {

class WaveRenderer;

// Sequences the load of a file: preparing and finishing run on the main thread, the read
// (or the conversion to a 16-bit copy) runs here while the document is busy, so the window
// keeps drawing and shows "Loading...". The read fills a document of the thread's own, which
// the finish hands to the window's: the window's document is never written from here.
class LoadThread final : public Worker {
public:
    // The renderer's summary of the samples is made here too, while nothing else reads it.
    LoadThread(FileCommands& commands, const WindowServices& services, WaveRenderer& renderer,
        QString path, FileCommands::LoadKind kind);

protected:
    void execute() override;
    void onTerminate() override;

private:
    FileCommands& m_commands;
    WindowServices m_services;
    WaveRenderer& m_renderer;
    QString m_path;
    FileCommands::LoadKind m_kind;
    SampleDocument m_loaded;
};

} // namespace sw

#pragma once

#include "app/WindowServices.h"

#include "app/FileCommands.h"
#include "util/Worker.h"

#include <QString>

namespace sw {

class WaveRenderer;

// Sequences the load of a file: preparing and finishing run on the main thread, the read
// (or the conversion to a 16-bit copy) runs here while the document is busy, so the window
// keeps drawing and shows "Loading...".
class LoadThread final : public Worker {
public:
    // The renderer's summary of the samples is made here too, while nothing else reads it.
    LoadThread(FileCommands& commands, const WindowServices& services, WaveRenderer& renderer,
        QString path, FileCommands::LoadKind kind);

protected:
    void Execute() override;
    void OnTerminate() override;

private:
    FileCommands& m_commands;
    WindowServices m_services;
    WaveRenderer& m_renderer;
    QString m_path;
    FileCommands::LoadKind m_kind;
};

} // namespace sw

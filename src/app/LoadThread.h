#pragma once

#include "app/FileCommands.h"
#include "util/Worker.h"

#include <QString>

namespace sw {

class MainWindow;

// Sequences the load of a file: preparing and finishing run on the main thread, the read
// (or the conversion to a 16-bit copy) runs here while the document is busy, so the window
// keeps drawing and shows "Loading...".
class LoadThread final : public Worker {
public:
    LoadThread(FileCommands& commands, MainWindow& window, MainThread& mainThread, QString path,
        FileCommands::LoadKind kind);

protected:
    void Execute() override;
    void OnTerminate() override;

private:
    FileCommands& m_commands;
    MainWindow& m_window;
    QString m_path;
    FileCommands::LoadKind m_kind;
};

} // namespace sw

#pragma once

#include "util/Worker.h"

#include <QString>

namespace sw {

class FileCommands;
class MainWindow;

// Sequences the load of a file: preparing and finishing run on the main thread, the read
// runs here while the document is busy, so the window keeps drawing and shows "Loading...".
class LoadThread final : public Worker {
public:
    LoadThread(FileCommands& commands, MainWindow& window, MainThread& mainThread, QString path);

protected:
    void Execute() override;
    void OnTerminate() override;

private:
    FileCommands& m_commands;
    MainWindow& m_window;
    QString m_path;
};

} // namespace sw

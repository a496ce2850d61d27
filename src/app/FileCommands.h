#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace sw {

class MainWindow;

// The File menu's commands on the document as a whole: open (with the accept test and its
// messages) and the load behind it, close, revert, the point files; and the check for a
// sample changed by another program while the window was in the background.
class FileCommands final : public QObject {
    Q_OBJECT
public:
    explicit FileCommands(MainWindow& window);

    void onOpen();
    void onClose();
    void onRevert();
    void onOpenPoints();
    void onSavePoints();
    // Opens a path as File > Open does after its dialog: accept test, messages, load.
    void openPath(const QString& path);
    // The file named on the command line, once the window is on the screen.
    void openAtStart(const QString& path);
    bool loadInProgress() const { return m_loading; }

    // The load worker's steps, on the main thread.
    void loadPrepare(const QString& path);
    // failure: the message of a load that could not read the file; empty when it did.
    void loadFinish(const std::string& failure);
    void loadEnded();

    void applicationActivated();
    void applicationDeactivated();

private:
    bool probeAndReport(const QString& path);
    void loadFile(const QString& path);

    MainWindow& m_window;
    QDateTime m_fileDate;
    bool m_loading = false;
    bool m_reopenDevice = false;
};

} // namespace sw

#pragma once

#include "app/WindowServices.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <string>

namespace sw {

class ChannelControls;
class RecentFilesMenu;
class SaveCommands;
class SliceControls;
class TempoControls;
class WaveArea;
class WindowTransport;

// The File menu's commands on the document as a whole: open (with the accept test and its
// messages) and the load behind it, close, revert, the point files; and the check for a
// sample changed by another program while the window was in the background.
class FileCommands final : public QObject {
    Q_OBJECT
public:
    // The controls a load, a close or a revert sets up again.
    struct Controls {
        WaveArea& area;
        WindowTransport& transport;
        SliceControls& slicing;
        TempoControls& tempo;
        ChannelControls& channels;
        RecentFilesMenu& recentFiles;
        SaveCommands& saves;
    };

    FileCommands(const WindowServices& services, const Controls& controls);

    // How a path reached the window: the messages of a refused file differ.
    enum class Route { Open, Recent, Drop };
    // What the load worker does with the path.
    enum class LoadKind { AsItIs, ConvertedCopy };
    // What the worker reports back.
    struct LoadOutcome {
        bool ok = false;
        std::string error; // the message of a failed load
        std::string conversion; // the status line of a converted copy
    };

    void onOpen();
    void onClose();
    void onRevert();
    void onOpenPoints();
    void onSavePoints();
    // Opens a path as File > Open does after its dialog: accept test, messages, load.
    void openPath(const QString& path);
    // The file named on the command line, once the window is on the screen.
    void openAtStart(const QString& path);
    // File > Reopen > item (0 is the first).
    void openRecent(int index);
    // The first of the files dropped on the window.
    void openDropped(const QString& path);
    // The program's own demo loop with its two bars and the slider half way, so that slices
    // and a tempo show at once.
    void openDemo();
    bool loadInProgress() const { return m_loading; }

    // The load worker's steps, on the main thread. The worker reads into a document of its
    // own: the prepare lends it the document's storage, the finish takes the sample from it.
    void loadPrepare(const QString& path, SampleDocument& loaded);
    void loadFinish(const LoadOutcome& outcome, SampleDocument& loaded);
    void loadEnded();

    // A sample received from a sampler with no document present: it becomes a new unsaved
    // document under the name, set up as a load does, and its point search starts.
    void showReceivedDocument(const QString& name);
    // A received sample replaced the document's data: the whole of it is shown, the channels
    // linked, and its points are found again (Re-cut, whose own undo record would push out
    // the reception's).
    void showReplacedSample();

    void applicationActivated();
    void applicationDeactivated();

signals:
    // A new sample is the document (a file's load, a sample received with no document), set
    // up and showing its tempo.
    void sampleOpened();

private:
    // The accept test with the route's messages, and the question before a converted copy.
    // False when nothing is to be loaded.
    bool accept(const QString& path, Route route, LoadKind& kind);
    bool openRoute(const QString& path, Route route);
    void loadFile(const QString& path, LoadKind kind);
    // The file a revert or a reload reads: the document's own, or for a copy never saved the
    // original it was converted from.
    QString sourceOf(LoadKind& kind) const;
    // The controls that follow a newly opened or received document.
    void showNewDocument();
    void applyDemoStart();

    WindowServices m_services;
    Controls m_controls;
    QDateTime m_fileDate;
    QString m_sourcePath;
    LoadKind m_sourceKind = LoadKind::AsItIs;
    bool m_loading = false;
    bool m_reopenDevice = false;
    bool m_demoStart = false;
};

} // namespace sw

#include "app/FileCommands.h"

#include "app/ChannelControls.h"
#include "app/FileChooser.h"
#include "app/LoadThread.h"
#include "app/MainWindow.h"
#include "app/RecentFilesMenu.h"
#include "app/SliceControls.h"
#include "app/TempoControls.h"
#include "app/WaveArea.h"
#include "app/WindowTransport.h"
#include "document/DemoLoop.h"
#include "document/LoadMessages.h"
#include "document/OpenDescription.h"
#include "document/PointFile.h"
#include "document/Recut.h"
#include "document/SampleLoader.h"
#include "view/widgets/WaveBox.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace sw {

namespace {
    constexpr const char* kCommandLineMessage = "Error opening file - check path!";
    constexpr const char* kRevertQuestion
        = "Are you sure you wish to revert to the original sample?";
    constexpr const char* kReloadQuestion = "File has changed! Reload?";
    constexpr const char* kIncorrectFormatMessage = "File is incorrect format\r\n";
    const QString kPointFilter = "Slicewright point files (*.voz)";

    QString folderOf(const QString& path)
    {
        return QFileInfo(path).absolutePath();
    }
} // namespace

FileCommands::FileCommands(MainWindow& window)
    : QObject(&window)
    , m_window(window)
{
    window.onCommand("file-open", [this] { onOpen(); });
    window.onCommand("file-open-points", [this] { onOpenPoints(); });
    window.onCommand("file-save-points", [this] { onSavePoints(); });
    window.onCommand("file-revert", [this] { onRevert(); });
    window.onCommand("file-close", [this] { onClose(); });
}

bool FileCommands::accept(const QString& path, Route route, LoadKind& kind)
{
    const OpenDescription d = describeForOpen(path.toStdString());
    UserPrompt& prompt = m_window.prompt();
    switch (d.action) {
    case OpenDescription::Action::Load:
        kind = LoadKind::AsItIs;
        m_window.document().readOnly = d.probe.readOnly;
        return true;
    case OpenDescription::Action::LosslessCopy:
        kind = LoadKind::ConvertedCopy;
        return true;
    case OpenDescription::Action::ConvertedCopy:
        kind = LoadKind::ConvertedCopy;
        return prompt.yesNo(UserPrompt::Icon::Question, d.question());
    case OpenDescription::Action::Refuse:
        break;
    }
    if (!d.probe.exists)
        prompt.warning(kFileNotFoundMessage);
    else if (d.decoded)
        prompt.warning(d.refusal); // what the decoder found, and why it cannot be a copy
    else if (d.probe.code == ProbeResult::Unreadable)
        prompt.error(kUnableToLoadMessage);
    else
        prompt.warning(route == Route::Recent ? kIncorrectFormatMessage : kUnrecognisedTypeMessage);
    return false;
}

void FileCommands::onOpen()
{
    if (!m_window.askSaveChanges())
        return;
    Configuration& config = m_window.configuration();
    WindowTransport& transport = m_window.transport();
    const QString path = m_window.fileChooser().openWave(
        &m_window, QString::fromStdString(config.openDir), transport, config.autoPlay);
    // The audition may have left the output at the format of another file.
    transport.closeOutput();
    if (path.isEmpty()) {
        transport.reopenOutput();
        return;
    }
    openPath(path);
}

bool FileCommands::openRoute(const QString& path, Route route)
{
    LoadKind kind = LoadKind::AsItIs;
    if (!accept(path, route, kind))
        return false;
    loadFile(path, kind);
    m_window.configuration().openDir = folderOf(path).toStdString();
    return true;
}

void FileCommands::openPath(const QString& path)
{
    openRoute(path, Route::Open);
}

void FileCommands::openAtStart(const QString& path)
{
    if (QFileInfo::exists(path))
        openPath(path);
    else
        m_window.prompt().warning(kCommandLineMessage);
}

void FileCommands::openRecent(int index)
{
    const std::string path
        = m_window.configuration().recentFiles.at(static_cast<std::size_t>(index));
    if (path.empty() || !m_window.askSaveChanges())
        return;
    if (openRoute(QString::fromStdString(path), Route::Recent))
        m_window.recentFiles().exchangeWithFirst(index);
}

void FileCommands::openDropped(const QString& path)
{
    if (!m_window.askSaveChanges())
        return;
    openRoute(path, Route::Drop);
}

void FileCommands::openDemo()
{
    if (!m_window.askSaveChanges())
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString path = QDir(folder).filePath("demo-loop.wav");
    try {
        QDir().mkpath(folder);
        writeDemoLoop(path.toStdString());
    } catch (const std::exception& e) {
        m_window.prompt().error(
            "Unable to write the demo loop to " + path.toStdString() + ":\r\n" + e.what());
        return;
    }
    m_demoStart = openRoute(path, Route::Open);
}

QString FileCommands::sourceOf(LoadKind& kind) const
{
    const QString own = QString::fromStdString(m_window.document().fileName);
    if (m_sourceKind == LoadKind::ConvertedCopy && !QFileInfo::exists(own)) {
        kind = LoadKind::ConvertedCopy;
        return m_sourcePath;
    }
    kind = LoadKind::AsItIs;
    return own;
}

void FileCommands::loadFile(const QString& path, LoadKind kind)
{
    m_sourcePath = path;
    m_sourceKind = kind;
    m_fileDate = QFileInfo(path).lastModified();
    m_window.enterBusy();
    m_loading = true;
    m_window.setStatus(1, "Loading...");
    m_window.waveArea().showLoading();
    Worker::launch(
        std::make_unique<LoadThread>(*this, m_window, m_window.mainThread(), path, kind));
    m_window.recentFiles().offer(path.toStdString());
}

void FileCommands::loadPrepare(const QString& path)
{
    SampleDocument& doc = m_window.document();
    if (doc.documentPresent) {
        doc.documentPresent = false;
        doc.points.clearFlags();
        m_window.transport().documentClosed();
        m_window.setDocumentCommandsEnabled(false);
        m_window.undoRecord().reset();
        doc.undoCaption = "&Undo";
    }
    const bool readOnly = doc.readOnly;
    closeDocument(doc);
    doc.readOnly = readOnly;
    doc.busy = true;
    m_window.waveArea().renderer().dataChanged();
    m_window.waveBox()->setCursorColumn(-1);
    doc.fileName = path.toStdString();
}

void FileCommands::loadFinish(const LoadOutcome& outcome)
{
    SampleDocument& doc = m_window.document();
    if (!outcome.ok) {
        closeDocument(doc);
        m_loading = false;
        m_demoStart = false;
        m_window.leaveBusy();
        m_window.prompt().error(outcome.error);
        m_window.updateTitle();
        m_window.setStatus(1, "No File Loaded");
        m_window.setRebuild();
        m_window.redrawWaveform();
        return;
    }
    m_window.updateTitle();
    resetLoadedState(doc, m_window.configuration().setOneBar);
    doc.notify(DocumentChange::All);
    const QString format
        = QString("%1 Bit / %2 hz").arg(doc.format.bitsPerSample).arg(doc.format.sampleRate);
    // Said once: the next format shown (after a save, say) is the format alone.
    m_window.setStatus(1,
        format + (doc.stereo() ? " stereo" : " mono")
            + (doc.truncatedFile ? " - file is truncated" : ""));
    m_window.slicing().resetSlider();
    doc.setThreshold(SampleDocument::kLoadedThreshold);
    m_window.waveArea().showStrip(doc.stereo());
    m_window.channels().chooseBoth();
    m_window.setDocumentCommandsEnabled(true);
    m_window.transport().documentLoaded();
    m_window.tempo().showBarsAndBeats();
    m_window.tempo().updateTempo();
    if (!outcome.conversion.empty())
        m_window.setStatus(0, QString::fromStdString(outcome.conversion));
    if (std::exchange(m_demoStart, false))
        applyDemoStart();
    doc.busy = false; // the search takes over the locked window
    m_window.setRebuild();
    m_window.waveArea().resetPointLimitWarning();
}

void FileCommands::applyDemoStart()
{
    SampleDocument& doc = m_window.document();
    doc.bars = DemoLoop::kBars;
    m_window.slicing().showSliderAt(SampleDocument::kSliderMax / 2 + 1);
    m_window.tempo().showBarsAndBeats();
    m_window.tempo().updateTempo();
}

void FileCommands::loadEnded()
{
    m_loading = false;
    m_window.waveArea().layout(); // its redraw starts the search of a loaded document
    if (!m_window.finderRunning())
        m_window.leaveBusy();
}

void FileCommands::showReceivedDocument(const QString& name)
{
    SampleDocument& doc = m_window.document();
    doc.fileName = name.toStdString();
    doc.readOnly = false;
    resetLoadedState(doc, true);
    doc.markModified();
    doc.notify(DocumentChange::All);
    m_window.updateTitle();
    m_window.setStatus(1, QString::fromStdString(doc.formatText()));
    m_window.slicing().resetSlider();
    m_window.waveArea().showStrip(doc.stereo());
    m_window.channels().chooseBoth();
    m_window.setDocumentCommandsEnabled(true);
    m_window.transport().documentLoaded();
    m_window.tempo().showBarsAndBeats();
    m_window.tempo().updateTempo();
    m_window.setRebuild();
    m_window.waveArea().resetPointLimitWarning();
    m_window.waveArea().layout(); // its redraw starts the search
}

void FileCommands::showReplacedSample()
{
    SampleDocument& doc = m_window.document();
    const std::uint32_t length = doc.dataLength();
    doc.view = VisibleRegion { 0, length, length };
    doc.selection = SelectedSegment {};
    if (doc.stereo()) {
        doc.channelMode = ChannelMode::Linked;
        m_window.channels().chooseBoth();
    }
    m_window.formatChanged();
    m_window.documentEdited();
    PointChangeHooks hooks = m_window.slicing().pointChangeHooks();
    hooks.recordPointUndo = nullptr;
    recut(doc, hooks);
}

void FileCommands::onClose()
{
    if (!m_window.askSaveChanges())
        return;
    SampleDocument& doc = m_window.document();
    if (doc.fileName.empty())
        return;
    m_window.undoRecord().reset();
    closeDocument(doc);
    m_window.waveArea().renderer().dataChanged();
    m_window.setStatus(1, "No File Loaded");
    m_window.setDocumentCommandsEnabled(false);
    m_window.slicing().resetSlider();
    m_window.transport().documentClosed();
    m_window.waveArea().showStrip(false);
    m_window.updateTitle();
    m_window.tempo().clear();
    m_window.setRebuild();
    m_window.waveArea().layout();
    m_window.redrawWaveform();
}

void FileCommands::onRevert()
{
    if (!m_window.prompt().yesNo(UserPrompt::Icon::Warning, kRevertQuestion))
        return;
    // A copy the user agreed to once is converted again without asking.
    LoadKind kind = LoadKind::AsItIs;
    const QString path = sourceOf(kind);
    if (kind == LoadKind::ConvertedCopy)
        loadFile(path, kind);
    else
        openPath(path);
}

void FileCommands::onSavePoints()
{
    Configuration& config = m_window.configuration();
    const QString path = m_window.fileChooser().saveFile(&m_window, "Save point file",
        QString::fromStdString(config.savePoint), kPointFilter, "voz");
    if (path.isEmpty())
        return;
    try {
        savePointFile(path.toStdString(), m_window.document().points);
        config.savePoint = folderOf(path).toStdString();
    } catch (const std::exception& e) {
        m_window.prompt().error(
            "Unable to save the point file " + path.toStdString() + ":\r\n" + e.what());
    }
}

void FileCommands::onOpenPoints()
{
    Configuration& config = m_window.configuration();
    const QString path = m_window.fileChooser().openFile(&m_window, "Load point file",
        QString::fromStdString(config.openPoint), kPointFilter + ";;All files (*)");
    if (path.isEmpty())
        return;
    SampleDocument& doc = m_window.document();
    try {
        openPointFile(path.toStdString(), doc.points, doc.dataLength());
        config.openPoint = folderOf(path).toStdString();
    } catch (const std::exception& e) {
        m_window.prompt().error(
            "Unable to load the point file " + path.toStdString() + ":\r\n" + e.what());
        return;
    }
    m_window.slicing().onSensitivityChanged();
}

void FileCommands::applicationDeactivated()
{
    const SampleDocument& doc = m_window.document();
    if (doc.fileName.empty())
        return;
    m_fileDate = QFileInfo(QString::fromStdString(doc.fileName)).lastModified();
    WindowTransport& transport = m_window.transport();
    if (transport.outputOpen()) {
        m_reopenDevice = true;
        transport.closeOutput(); // other programs may use the device meanwhile
    }
}

void FileCommands::applicationActivated()
{
    const SampleDocument& doc = m_window.document();
    WindowTransport& transport = m_window.transport();
    if (!doc.documentPresent || transport.outputOpen() || !m_reopenDevice || doc.busy)
        return;
    m_reopenDevice = false;
    const QString path = QString::fromStdString(doc.fileName);
    const QDateTime date = QFileInfo(path).lastModified();
    if (date != m_fileDate) {
        m_fileDate = date;
        if (m_window.prompt().yesNo(UserPrompt::Icon::Warning, kReloadQuestion)) {
            openPath(path);
            return;
        }
    }
    transport.reopenOutput();
}

} // namespace sw

#include "app/FileCommands.h"

#include "app/ChannelControls.h"
#include "app/DataLocations.h"
#include "app/FileChooser.h"
#include "app/LoadThread.h"
#include "app/RecentFilesMenu.h"
#include "app/SaveCommands.h"
#include "app/SavedNote.h"
#include "app/SliceControls.h"
#include "app/TempoControls.h"
#include "document/DemoLoop.h"
#include "document/LoadMessages.h"
#include "document/OpenDescription.h"
#include "document/PointFile.h"
#include "document/Recut.h"
#include "document/SampleLoader.h"
#include "document/SliceMarkers.h"
#include "editor/ActionTable.h"
#include "editor/BusyGate.h"
#include "editor/WaveArea.h"
#include "editor/WindowTransport.h"
#include "view/widgets/WaveBox.h"

#include <QDir>
#include <QFileInfo>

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

    // The sample a load read into the worker's document; a converted copy brings its own name
    // and is new, unsaved work.
    void takeLoadedSample(SampleDocument& doc, SampleDocument& loaded, bool converted)
    {
        std::swap(doc.buffer, loaded.buffer);
        doc.format = loaded.format;
        doc.playbackRate = loaded.playbackRate;
        doc.playbackChannels = loaded.playbackChannels;
        doc.truncatedFile = loaded.truncatedFile;
        doc.metadata = std::move(loaded.metadata);
        doc.source = std::move(loaded.source);
        if (converted) {
            doc.fileName = std::move(loaded.fileName);
            doc.readOnly = false;
            doc.markModified();
        }
    }
} // namespace

FileCommands::FileCommands(const WindowServices& services, const Controls& controls)
    : QObject(&services.window())
    , m_services(services)
    , m_controls(controls)
{
    services.actions().registerCommand("file-open", [this] { onOpen(); });
    services.actions().registerCommand("file-open-points", [this] { onOpenPoints(); });
    services.actions().registerCommand("file-save-points", [this] { onSavePoints(); });
    services.actions().registerCommand("file-revert", [this] { onRevert(); });
    services.actions().registerCommand("file-close", [this] { onClose(); });
}

bool FileCommands::accept(const QString& path, Route route, LoadKind& kind)
{
    const OpenDescription d = describeForOpen(path.toStdString());
    UserPrompt& prompt = m_services.prompt();
    switch (d.action) {
    case OpenDescription::Action::Load:
        kind = LoadKind::AsItIs;
        m_services.document().readOnly = d.probe.readOnly;
        return true;
    case OpenDescription::Action::LosslessCopy:
        kind = LoadKind::ConvertedCopy;
        return true;
    case OpenDescription::Action::ConvertedCopy:
        kind = LoadKind::ConvertedCopy;
        // A copy that keeps every sample as the file has it (16-bit FLAC, 8-bit PCM) loses
        // nothing to ask about; the status bar says what was opened.
        return d.decoded->exact || prompt.yesNo(UserPrompt::Icon::Question, d.question());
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
    if (!m_controls.saves.askSaveChanges())
        return;
    Configuration& config = m_services.configuration();
    WindowTransport& transport = m_controls.transport;
    const QString path = m_services.fileChooser().openWave(
        &m_services.window(), QString::fromStdString(config.openDir), transport, config.autoPlay);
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
    if (!DataLocations::inCache(path))
        m_services.configuration().openDir = folderOf(path).toStdString();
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
        m_services.prompt().warning(kCommandLineMessage);
}

void FileCommands::openRecent(int index)
{
    const std::string path
        = m_services.configuration().recentFiles.at(static_cast<std::size_t>(index));
    if (path.empty() || !m_controls.saves.askSaveChanges())
        return;
    if (openRoute(QString::fromStdString(path), Route::Recent))
        m_controls.recentFiles.exchangeWithFirst(index);
}

void FileCommands::openDropped(const QString& path)
{
    if (!m_controls.saves.askSaveChanges())
        return;
    openRoute(path, Route::Drop);
}

void FileCommands::openDemo()
{
    if (!m_controls.saves.askSaveChanges())
        return;
    const QString folder = DataLocations::cacheDirectory();
    const QString path = QDir(folder).filePath("demo-loop.wav");
    try {
        QDir().mkpath(folder);
        writeDemoLoop(path.toStdString());
    } catch (const std::exception& e) {
        m_services.prompt().error(
            "Unable to write the demo loop to " + path.toStdString() + ":\r\n" + e.what());
        return;
    }
    m_demoStart = openRoute(path, Route::Open);
}

QString FileCommands::sourceOf(LoadKind& kind) const
{
    const QString own = QString::fromStdString(m_services.document().fileName);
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
    m_services.busy().enter();
    m_loading = true;
    m_services.setStatus(1, "Loading...");
    m_controls.area.showLoading();
    Worker::launch(
        std::make_unique<LoadThread>(*this, m_services, m_controls.area.renderer(), path, kind));
    m_controls.recentFiles.offer(path.toStdString());
}

void FileCommands::loadPrepare(const QString& path, SampleDocument& loaded)
{
    SampleDocument& doc = m_services.document();
    if (doc.documentPresent) {
        doc.documentPresent = false;
        doc.points.clearFlags();
        m_controls.transport.documentClosed();
        m_services.actions().update();
        m_services.undoRecord().reset();
        doc.undoCaption = "&Undo";
    }
    const bool readOnly = doc.readOnly;
    closeDocument(doc);
    doc.readOnly = readOnly;
    doc.busy = true;
    m_controls.area.renderer().dataChanged();
    m_controls.area.waveBox()->setCursorColumn(-1);
    doc.fileName = path.toStdString();
    std::swap(doc.buffer, loaded.buffer); // the storage is reused from file to file
}

void FileCommands::loadFinish(const LoadOutcome& outcome, SampleDocument& loaded)
{
    SampleDocument& doc = m_services.document();
    takeLoadedSample(doc, loaded, !outcome.conversion.empty());
    if (!outcome.ok) {
        closeDocument(doc);
        m_loading = false;
        m_demoStart = false;
        m_services.busy().leave();
        m_services.prompt().error(outcome.error);
        m_services.notify(DocumentChange::Modified);
        m_services.setStatus(1, "No File Loaded");
        m_controls.area.setRebuild();
        m_services.notify(DocumentChange::Points);
        return;
    }
    m_services.notify(DocumentChange::Modified);
    resetLoadedState(doc, m_services.configuration().setOneBar);
    doc.notify(DocumentChange::All);
    const QString format
        = QString("%1 Bit / %2 hz").arg(doc.format.bitsPerSample).arg(doc.format.sampleRate);
    // Said once: the next format shown (after a save, say) is the format alone.
    m_services.setStatus(1,
        format + (doc.stereo() ? " stereo" : " mono")
            + (doc.truncatedFile ? " - file is truncated" : ""));
    m_controls.slicing.resetSlider();
    doc.setThreshold(SampleDocument::kLoadedThreshold);
    showNewDocument();
    m_controls.tempo.documentLoaded();
    // The file's slice markers are offered beside the converted copy's line; neither stays
    // from the file before.
    std::string note = outcome.conversion;
    if (const std::string markers = sliceMarkerNote(doc.metadata); !markers.empty())
        note += (note.empty() ? "" : " - ") + markers;
    m_services.setStatus(0, QString::fromStdString(note));
    if (std::exchange(m_demoStart, false))
        applyDemoStart();
    doc.busy = false; // the search takes over the locked window
    m_controls.area.setRebuild();
    m_controls.area.resetPointLimitWarning();
    emit sampleOpened();
}

void FileCommands::showNewDocument()
{
    m_controls.slicing.showNewSampleSensitivity();
    m_controls.area.showStrip(m_services.document().stereo());
    m_controls.channels.chooseBoth();
    m_services.actions().update();
    m_controls.transport.documentLoaded();
    m_controls.tempo.showBarsAndBeats();
    m_controls.tempo.updateTempo();
}

void FileCommands::applyDemoStart()
{
    SampleDocument& doc = m_services.document();
    doc.bars = DemoLoop::kBars;
    m_controls.slicing.showSliderAt(SampleDocument::kSliderMax / 2 + 1);
    m_controls.tempo.showBarsAndBeats();
    m_controls.tempo.updateTempo();
}

void FileCommands::loadEnded()
{
    m_loading = false;
    m_controls.area.layout(); // its redraw starts the search of a loaded document
    if (!m_controls.slicing.searchRunning())
        m_services.busy().leave();
}

void FileCommands::showReceivedDocument(const QString& name)
{
    SampleDocument& doc = m_services.document();
    doc.fileName = name.toStdString();
    doc.readOnly = false;
    resetLoadedState(doc, true);
    doc.markModified();
    doc.notify(DocumentChange::All);
    m_services.notify(DocumentChange::Modified);
    m_services.setStatus(1, QString::fromStdString(doc.formatText()));
    m_controls.slicing.resetSlider();
    showNewDocument();
    m_controls.area.setRebuild();
    m_controls.area.resetPointLimitWarning();
    emit sampleOpened();
    m_controls.area.layout(); // its redraw starts the search
}

void FileCommands::showReplacedSample()
{
    SampleDocument& doc = m_services.document();
    const std::uint32_t length = doc.dataLength();
    doc.view = VisibleRegion { 0, length, length };
    doc.selection = SelectedSegment {};
    if (doc.stereo()) {
        doc.channelMode = ChannelMode::Linked;
        m_controls.channels.chooseBoth();
    }
    m_services.notify(DocumentChange::Format);
    m_services.notify(DocumentChange::Sample);
    PointChangeHooks hooks = m_controls.slicing.pointChangeHooks();
    hooks.recordPointUndo = nullptr;
    recut(doc, hooks);
}

void FileCommands::onClose()
{
    if (!m_controls.saves.askSaveChanges())
        return;
    SampleDocument& doc = m_services.document();
    if (doc.fileName.empty())
        return;
    m_services.undoRecord().reset();
    closeDocument(doc);
    m_controls.area.renderer().dataChanged();
    m_services.setStatus(1, "No File Loaded");
    m_services.actions().update();
    m_controls.slicing.resetSlider();
    m_controls.transport.documentClosed();
    m_controls.area.showStrip(false);
    m_services.notify(DocumentChange::Modified);
    m_controls.tempo.clear();
    m_controls.area.setRebuild();
    m_controls.area.layout();
    m_services.notify(DocumentChange::Points);
}

void FileCommands::onRevert()
{
    if (!m_services.prompt().yesNo(UserPrompt::Icon::Warning, kRevertQuestion))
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
    Configuration& config = m_services.configuration();
    const QString path = m_services.fileChooser().saveFile(&m_services.window(), "Save point file",
        QString::fromStdString(config.savePoint), kPointFilter, "voz");
    if (path.isEmpty())
        return;
    try {
        savePointFile(path.toStdString(), m_services.document().points);
        m_services.setStatus(0, savedNote({ path.toStdString() }, "files"));
        if (!DataLocations::inCache(path))
            config.savePoint = folderOf(path).toStdString();
    } catch (const std::exception& e) {
        m_services.prompt().error(
            "Unable to save the point file " + path.toStdString() + ":\r\n" + e.what());
    }
}

void FileCommands::onOpenPoints()
{
    Configuration& config = m_services.configuration();
    const QString path = m_services.fileChooser().openFile(&m_services.window(), "Load point file",
        QString::fromStdString(config.openPoint), kPointFilter + ";;All files (*)");
    if (path.isEmpty())
        return;
    SampleDocument& doc = m_services.document();
    try {
        openPointFile(path.toStdString(), doc.points, doc.dataLength());
        if (!DataLocations::inCache(path))
            config.openPoint = folderOf(path).toStdString();
    } catch (const std::exception& e) {
        m_services.prompt().error(
            "Unable to load the point file " + path.toStdString() + ":\r\n" + e.what());
        return;
    }
    m_controls.slicing.onSensitivityChanged();
}

void FileCommands::applicationDeactivated()
{
    const SampleDocument& doc = m_services.document();
    if (doc.fileName.empty())
        return;
    m_fileDate = QFileInfo(QString::fromStdString(doc.fileName)).lastModified();
    WindowTransport& transport = m_controls.transport;
    if (transport.outputOpen()) {
        m_reopenDevice = true;
        transport.closeOutput(); // other programs may use the device meanwhile
    }
}

void FileCommands::applicationActivated()
{
    const SampleDocument& doc = m_services.document();
    WindowTransport& transport = m_controls.transport;
    if (!doc.documentPresent || transport.outputOpen() || !m_reopenDevice || doc.busy)
        return;
    m_reopenDevice = false;
    const QString path = QString::fromStdString(doc.fileName);
    const QDateTime date = QFileInfo(path).lastModified();
    if (date != m_fileDate) {
        m_fileDate = date;
        // A reload that cannot start (the file was deleted, say) keeps the document, which
        // must still play.
        if (m_services.prompt().yesNo(UserPrompt::Icon::Warning, kReloadQuestion)
            && openRoute(path, Route::Open))
            return;
    }
    transport.reopenOutput();
}

} // namespace sw

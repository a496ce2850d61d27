#include "app/FileCommands.h"

#include "app/ChannelControls.h"
#include "app/FileChooser.h"
#include "app/LoadThread.h"
#include "app/MainWindow.h"
#include "app/SliceControls.h"
#include "app/TempoControls.h"
#include "app/WaveArea.h"
#include "app/WindowTransport.h"
#include "document/LoadMessages.h"
#include "document/PointFile.h"
#include "document/SampleLoader.h"
#include "document/WaveProbe.h"
#include "view/widgets/WaveBox.h"

#include <QFileInfo>

namespace sw {

namespace {
    constexpr const char* kCommandLineMessage = "Error opening file - check path!";
    constexpr const char* kRevertQuestion
        = "Are you sure you wish to revert to the original sample?";
    constexpr const char* kReloadQuestion = "File has changed! Reload?";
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

bool FileCommands::probeAndReport(const QString& path)
{
    const ProbeResult probe = probeWaveFile(path.toStdString());
    UserPrompt& prompt = m_window.prompt();
    if (!probe.exists) {
        prompt.warning(kFileNotFoundMessage);
        return false;
    }
    if (probe.code == ProbeResult::Unreadable) {
        prompt.error(kUnableToLoadMessage);
        return false;
    }
    if (probe.code == ProbeResult::NotPcm16) {
        prompt.warning(kUnrecognisedTypeMessage);
        return false;
    }
    m_window.document().readOnly = probe.readOnly;
    return true;
}

void FileCommands::onOpen()
{
    if (!m_window.askSaveChanges())
        return;
    const QString path = m_window.fileChooser().openFile(&m_window, "Open Waveform",
        QString::fromStdString(m_window.configuration().openDir),
        "Wave (Microsoft) (*.wav);;AIFF (Apple) (*.aif *.aiff);;All files (*)");
    if (path.isEmpty()) {
        m_window.transport().reopenOutput();
        return;
    }
    openPath(path);
}

void FileCommands::openPath(const QString& path)
{
    if (!probeAndReport(path))
        return;
    loadFile(path);
    m_window.configuration().openDir = folderOf(path).toStdString();
}

void FileCommands::openAtStart(const QString& path)
{
    if (QFileInfo::exists(path))
        openPath(path);
    else
        m_window.prompt().warning(kCommandLineMessage);
}

void FileCommands::loadFile(const QString& path)
{
    m_fileDate = QFileInfo(path).lastModified();
    m_window.enterBusy();
    m_loading = true;
    m_window.setStatus(1, "Loading...");
    m_window.waveArea().showLoading();
    Worker::launch(std::make_unique<LoadThread>(*this, m_window, m_window.mainThread(), path));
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

void FileCommands::loadFinish(const std::string& failure)
{
    SampleDocument& doc = m_window.document();
    if (!failure.empty()) {
        closeDocument(doc);
        m_loading = false;
        m_window.leaveBusy();
        m_window.prompt().error(failure);
        m_window.updateTitle();
        m_window.setStatus(1, "No File Loaded");
        m_window.setRebuild();
        m_window.redrawWaveform();
        return;
    }
    m_window.updateTitle();
    resetLoadedState(doc, m_window.configuration().setOneBar);
    const QString format
        = QString("%1 Bit / %2 hz").arg(doc.format.bitsPerSample).arg(doc.format.sampleRate);
    // Said once: the next format shown (after a save, say) is the format alone.
    m_window.setStatus(1,
        format + (doc.stereo() ? " stereo" : " mono")
            + (doc.truncatedFile ? " - file is truncated" : ""));
    m_window.slicing().resetSlider();
    doc.threshold = SampleDocument::kLoadedThreshold;
    m_window.waveArea().showStrip(doc.stereo());
    m_window.channels().chooseBoth();
    m_window.setDocumentCommandsEnabled(true);
    m_window.transport().documentLoaded();
    m_window.tempo().showBarsAndBeats();
    m_window.tempo().updateTempo();
    doc.busy = false; // the search takes over the locked window
    m_window.setRebuild();
    m_window.waveArea().resetPointLimitWarning();
}

void FileCommands::loadEnded()
{
    m_loading = false;
    m_window.waveArea().layout(); // its redraw starts the search of a loaded document
    if (!m_window.finderRunning())
        m_window.leaveBusy();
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
    openPath(QString::fromStdString(m_window.document().fileName));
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

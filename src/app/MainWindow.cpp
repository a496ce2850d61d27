#include "app/MainWindow.h"

#include "app/Artwork.h"
#include "app/ChannelControls.h"
#include "app/DropTarget.h"
#include "app/EditCommands.h"
#include "app/FileCommands.h"
#include "app/HelpCommands.h"
#include "app/HelpTopics.h"
#include "app/KeymapSettingsDialog.h"
#include "app/MidiKeyboardInput.h"
#include "app/PreferencesCommand.h"
#include "app/ProcessMenu.h"
#include "app/RecentFilesMenu.h"
#include "app/RegionBarControl.h"
#include "app/SamplerCommands.h"
#include "app/SaveCommands.h"
#include "app/ShellCommands.h"
#include "app/SliceControls.h"
#include "app/SplashWindow.h"
#include "app/TempoControls.h"
#include "app/TempoPreview.h"
#include "app/TimeDisplay.h"
#include "app/WaveArea.h"
#include "app/WaveTools.h"
#include "app/WindowActions.h"
#include "app/WindowEditHost.h"
#include "app/WindowMenus.h"
#include "app/WindowToolbars.h"
#include "app/WindowTransport.h"
#include "app/ZoomCommands.h"
#include "audio/NullWaveOut.h"
#include "util/InterruptCleanup.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>

#include <cstdlib>

namespace sw {

namespace {
    constexpr const char* kToolbarGroup = "Toolbars";
    constexpr const char* kToolbarState = "Layout";
    constexpr const char* kInitialisingMessage = "An error occurred when initialising Slicewright!";
    constexpr const char* kNoSoundCardMessage
        = "Error! - no soundcard found\r\nCheck that the sound server (PipeWire, PulseAudio "
          "or JACK) is running, or choose an output in Preferences.";
} // namespace

MainWindow::MainWindow(Services services, QWidget* parent)
    : QMainWindow(parent)
    , m_services(std::move(services))
    , m_config(m_services.defaults)
{
    setObjectName("mainWindow");
    createContents();
}

MainWindow::~MainWindow()
{
    // Its voices leave the sound output while the output still exists.
    delete m_midiKeyboard;
    // The controllers go next, while this is still a MainWindow: they watch widgets that the
    // base class deletes later, and no event of a dying widget may reach them then.
    std::vector<QPointer<QObject>> controllers;
    for (QObject* child : findChildren<QObject*>(Qt::FindDirectChildrenOnly)) {
        // the base class's own layout stays; so do the actions the widgets show
        if (!child->isWidgetType() && !qobject_cast<QLayout*>(child)
            && !qobject_cast<QAction*>(child) && !qobject_cast<QActionGroup*>(child))
            controllers.emplace_back(child);
    }
    for (const QPointer<QObject>& controller : controllers)
        delete controller.data(); // nothing when another one took it with it
    m_doc.buffer.clear();
}

// ---------------------------------------------------------------- creation

void MainWindow::createContents()
{
    m_doc.format.channels = 1;
    m_doc.format.bitsPerSample = 16;

    setWindowTitle("Slicewright");
    setWindowIcon(Artwork::icon(Artwork::Icon::AppIcon));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    m_actions = std::make_unique<WindowActions>(*this);
    m_menus = std::make_unique<WindowMenus>(*this, *m_actions);
    m_toolbars = std::make_unique<WindowToolbars>(*this, *m_actions);
    createStatusBar();
    m_waveArea = new WaveArea(*this);
    m_zoom = new ZoomCommands(*this, *m_waveArea);
    new RegionBarControl(*this, *m_waveArea, *m_zoom);
    m_tempo = new TempoControls(*this, *m_toolbars);
    m_slicing = new SliceControls(*this, *m_toolbars);
    m_channels = new ChannelControls(*this, *m_toolbars);
    m_fileCommands = new FileCommands(*this);
    m_recentFiles = new RecentFilesMenu(*this);
    m_preferences = new PreferencesCommand(*this);
    m_shell = new ShellCommands(*this);
    m_help = new HelpCommands(*this, m_services.manualFolder);
    setHelpTopic(this, HelpTopic::MainWindow);
    {
        WaveBox* box = waveBox();
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& at) {
            m_menus->waveContextMenu()->popup(box->mapToGlobal(at));
        });
    }
    m_toolbars->connectVisibility([this] {
        if (!m_creating)
            m_waveArea->layout();
    });
    connect(m_actions->get("file-exit"), &QAction::triggered, this, &QWidget::close);
    connect(m_actions->get("help-about"), &QAction::triggered, this, &MainWindow::onAbout);

    WaveOutDevice* output = m_services.waveOut;
    if (!output) {
        m_silentOutput = std::make_unique<NullWaveOut>(m_services.mainThread);
        output = m_silentOutput.get();
    }
    m_transport = new WindowTransport(
        m_doc, *waveBox(), *output, m_services.prompt, m_actions->playActions(), this);
    m_waveArea->time().followTransport(*m_transport);
    m_editHost = std::make_unique<WindowEditHost>(*this);
    m_editCommands = new EditCommands(*this, *m_editHost, m_services.prompt);
    m_processMenu = new ProcessMenu(
        *this, *m_editHost, *m_editCommands, m_services.prompt, m_services.mainThread);
    m_saveCommands
        = new SaveCommands(*this, m_services.prompt, m_services.mainThread, m_services.files);
    m_tools = new WaveTools(*this, *m_waveArea);
    m_tempoPreview = new TempoPreview(*this, *m_tempo, *m_transport);
    m_midiKeyboard = new MidiKeyboardInput(*this, *output, m_saveCommands->keymap().mapping());

    m_configOpened = m_config.read(m_services.config, m_undo.file() != nullptr);
    m_saveCommands->removeStaleTempFiles();
    m_undo.setRecordingEnabled(m_config.enableUndo);
    m_sampler = new SamplerCommands(*this, m_services.midi);
    if (!m_configOpened)
        m_actions->get("sampler-profiles")->setEnabled(false);
    applyConfiguration();
    m_transport->applySettings(m_config.waveId, m_config.seconds, m_config.buffers);
    m_midiKeyboard->setNoteOffStops(m_config.midiNoteOffStops);
    if (!m_config.midiKeyboardInput.empty())
        m_midiKeyboard->select(m_config.midiKeyboardInput);
    if (!m_configOpened)
        m_services.prompt.warning(kRegistryAccessMessage);

    try {
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    m_fileCommands->applicationActivated();
                else
                    m_fileCommands->applicationDeactivated();
            });
        setStatus(1, "No File Loaded");
        setStatus(0, "");
        m_doc.setThreshold(SampleDocument::kStartupThreshold);
        setDocumentCommandsEnabled(false);
        m_tempo->showBarsAndBeats();
    } catch (const std::exception&) {
        m_services.prompt.error(kInitialisingMessage);
    }
    m_creating = false;
}

void MainWindow::onCommand(const char* actionId, std::function<void()> command)
{
    connect(
        m_actions->get(actionId), &QAction::triggered, this, [this, command = std::move(command)] {
            if (idle())
                command();
        });
}

bool MainWindow::idle() const
{
    return !m_doc.busy && !loadInProgress() && !finderRunning();
}

QMenu* MainWindow::createPopupMenu()
{
    return m_toolbars->createToolbarMenu(this);
}

void MainWindow::createStatusBar()
{
    // The last two tell the time under the mouse and of the playing cursor.
    const int widths[6] = { 365, 150, 90, 56, 80, 110 };
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("statusPanel%1").arg(i));
        label->setMinimumWidth(i == 0 ? 120 : widths[i]);
        label->setContentsMargins(4, 0, 4, 0);
        if (i == 0)
            statusBar()->addWidget(label, 1);
        else
            statusBar()->addPermanentWidget(label);
        m_panels[i] = label;
    }
    statusBar()->setObjectName("statusBar");
    m_panels[3]->setText("x1.0");
}

// ---------------------------------------------------------------- configuration and life

void MainWindow::applyConfiguration()
{
    m_waveArea->applyConfiguration(m_config);
    m_actions->get("view-work-from-top")->setChecked(m_config.panelAtTop);
    m_recentFiles->refresh();
    if (m_config.max)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::onFirstShow()
{
    m_toolbars->setPlayButtonLegends(m_config.showButtonText);
    if (const QScreen* s = screen()) {
        const QRect area = s->availableVirtualGeometry();
        m_config.fitWindowInto(area.x(), area.y(), area.width(), area.height());
    }
    resize(std::max(m_config.width, Configuration::kMinWidth),
        std::max(m_config.height, Configuration::kMinHeight));
    move(m_config.left, m_config.top);
    if (m_config.max)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (m_services.soundCardMissing) // once the window is on the screen behind it
        QTimer::singleShot(0, this, [this] { m_services.prompt.error(kNoSoundCardMessage); });
    try {
        if (auto state = m_services.config.readBytes(kToolbarGroup, kToolbarState))
            restoreState(
                QByteArray(reinterpret_cast<const char*>(state->data()), qsizetype(state->size())));
    } catch (const ConfigError&) {
        // the toolbars keep their default places
    }
    applyRightButtonMode(m_config.oldRmb);
    setAcceptDrops(true);
    m_toolbars->syncViewItems();
    m_waveArea->layout();
    if (m_startWithDemo) {
        QTimer::singleShot(0, this, [this] { m_fileCommands->openDemo(); });
    } else if (!m_startupFile.isEmpty()) {
        const QString path = m_startupFile;
        QTimer::singleShot(0, this, [this, path] { m_fileCommands->openAtStart(path); });
    } else if (m_config.showOpenDialog) {
        QTimer::singleShot(0, this, [this] { m_fileCommands->onOpen(); });
    }
}

bool MainWindow::confirmClose()
{
    if (!m_terminating && (!idle() || !askSaveChanges()))
        return false;
    if (!isMaximized() && !isMinimized()) {
        m_config.width = width();
        m_config.height = height();
        m_config.top = y();
        m_config.left = x();
    }
    m_config.mws = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    m_transport->restoreVolume();
    return true;
}

void MainWindow::onClosed()
{
    m_transport->stop();
    m_config.max = isMaximized();
    const bool written = m_configOpened && m_config.write(m_services.config);
    // Nobody is there to read a box while the program is being ended.
    if (!written && !m_terminating)
        m_services.prompt.error(kRegistryUpdateMessage);
    const QByteArray state = saveState();
    try {
        m_services.config.writeBytes(
            kToolbarGroup, kToolbarState, ConfigStore::Bytes(state.begin(), state.end()));
    } catch (const ConfigError&) {
        // the toolbar layout is not worth a second message
    }
}

void MainWindow::applyRightButtonMode(bool oldRightButton)
{
    for (QAction* t : m_actions->rightButtonTools())
        t->setVisible(!oldRightButton);
    waveBox()->setContextMenuPolicy(
        oldRightButton ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFile(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString path = droppedFile(*event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop ends first: the file manager waits for it while the save prompt is up.
    QTimer::singleShot(0, this, [this, path] {
        if (idle())
            m_fileCommands->openDropped(path);
    });
}

void MainWindow::rememberGeometry()
{
    if (isMaximized() || isMinimized() || !m_shown)
        return;
    m_config.width = width();
    m_config.height = height();
    m_config.left = x();
    m_config.top = y();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        onFirstShow();
    }
}

void MainWindow::closeForTermination(int signal)
{
    m_terminating = true;
    // A save under way keeps its temporary file until it ends; nothing may outlive us. A set
    // being renamed into place is let finish, so that no half of it is left.
    InterruptCleanup::waitForHolds();
    InterruptCleanup::removeAll();
    if (idle()) {
        close();
        // Every event loop ends, a message box's included, and the run with the signal's
        // status.
        QCoreApplication::exit(128 + signal);
        return;
    }
    // A worker owns the document and cannot be stopped half-way: keep the settings and go.
    confirmClose();
    onClosed();
    std::_Exit(128 + signal);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    onClosed();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!m_creating)
        m_waveArea->setRebuild();
}

bool MainWindow::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        setStatus(0, static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    if (e->type() == QEvent::WindowActivate && m_config.mws == 2 && !isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
    if (e->type() == QEvent::WindowDeactivate && !isMinimized())
        m_config.mws = isMaximized() ? 2 : 0;
    return QMainWindow::event(e);
}

void MainWindow::onAbout()
{
    SplashWindow about(this);
    about.startFade();
    about.exec();
}

// ---------------------------------------------------------------- state shown

void MainWindow::openPath(const QString& path)
{
    m_fileCommands->openPath(path);
}

bool MainWindow::loadInProgress() const
{
    return m_fileCommands && m_fileCommands->loadInProgress();
}

bool MainWindow::finderRunning() const
{
    return m_slicing && m_slicing->searchRunning();
}

void MainWindow::setStatus(int panel, const QString& text)
{
    m_panels[panel]->setText(text);
}

QString MainWindow::statusText(int panel) const
{
    return m_panels[panel]->text();
}

void MainWindow::updateTitle()
{
    setWindowTitle(QString::fromStdString(m_doc.title()));
}

void MainWindow::refreshTempoDisplay()
{
    m_tempo->refresh();
}

void MainWindow::redrawWaveform()
{
    m_waveArea->redraw();
}

void MainWindow::setRebuild()
{
    m_waveArea->setRebuild();
}

const WaveRenderer& MainWindow::renderer() const
{
    return m_waveArea->renderer();
}

WaveBox* MainWindow::waveBox() const
{
    return m_waveArea->waveBox();
}

void MainWindow::setDocumentCommandsEnabled(bool enabled)
{
    for (QAction* a : m_actions->documentActions())
        a->setEnabled(enabled);
    m_slicing->setEnabled(enabled);
    m_tempo->setEnabled(enabled);
    m_tempoPreview->setEnabled(enabled);
    m_channels->setEnabled(enabled);
    m_zoom->updateActions();
    if (m_editCommands) {
        m_editCommands->updateActions();
        m_processMenu->updateActions();
        m_saveCommands->updateEnabled();
    }
}

void MainWindow::enterBusy()
{
    m_doc.busy = true;
    menuBar()->setEnabled(false);
    m_toolbars->setEnabled(false);
    m_waveArea->setEnabled(false);
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::BusyCursor);
}

void MainWindow::leaveBusy()
{
    m_doc.busy = false;
    menuBar()->setEnabled(true);
    m_toolbars->setEnabled(true);
    m_waveArea->setEnabled(true);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void MainWindow::formatChanged()
{
    setStatus(1, QString::fromStdString(m_doc.formatText()));
    setDocumentCommandsEnabled(m_doc.documentPresent);
    m_channels->showFormat();
    m_transport->reopenOutput();
    // The same bars last longer or shorter at another rate.
    m_tempo->updateTempo();
}

void MainWindow::documentEdited()
{
    updateTitle();
    m_waveArea->sampleDataChanged();
    m_tempo->showBarsAndBeats();
    m_tempo->updateTempo();
    m_waveArea->layout(); // places the locator buttons and redraws
    m_midiKeyboard->documentChanged();
}

bool MainWindow::askSaveChanges()
{
    if (!m_doc.documentPresent || !m_doc.modified || !m_config.prompt)
        return true;
    const auto answer
        = m_services.prompt.ask(UserPrompt::Icon::Warning, UserPrompt::Buttons::YesNoCancel,
            "Save changes to " + m_doc.fileName + "?", "Current File Not Saved");
    if (answer == UserPrompt::Answer::Cancel)
        return false;
    // going on before the save ends, or after it failed, would lose the changes
    if (answer == UserPrompt::Answer::Yes)
        return m_saveCommands->saveForPrompt();
    return true;
}

} // namespace sw

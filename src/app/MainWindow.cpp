/*
 * Assembles the main window and ties its parts together. createContents builds the model, the busy
 * gate and the action table first, then the controllers that refer to them and to one another, and
 * finally reads the configuration and pushes it into them. The first show places the window and
 * queues a start-up command if one is wanted. Changes of the document arrive as DocumentModel
 * signals and refresh the title, status panels, tempo and wave area. Closing goes through
 * confirmClose, which may refuse and records the geometry, and then onClosed, which writes the
 * settings.
 */
#include "app/MainWindow.h"

#include "app/ChannelControls.h"
#include "app/DataLocations.h"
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
#include "app/SampleTransferDialog.h"
#include "app/SamplerCommands.h"
#include "app/SaveCommands.h"
#include "app/SegmentDragOut.h"
#include "app/ShellCommands.h"
#include "app/SliceControls.h"
#include "app/SliceMarkerCommands.h"
#include "app/SplashWindow.h"
#include "app/TempoControls.h"
#include "app/TempoPreview.h"
#include "app/WindowActions.h"
#include "app/WindowEditHost.h"
#include "app/WindowMenus.h"
#include "app/WindowServices.h"
#include "app/WindowToolbars.h"
#include "audio/NullWaveOut.h"
#include "editor/ActionTable.h"
#include "editor/Artwork.h"
#include "editor/BusyGate.h"
#include "editor/DocumentModel.h"
#include "editor/EditorServices.h"
#include "editor/LocatorControls.h"
#include "editor/RegionBarControl.h"
#include "editor/StatusPanels.h"
#include "editor/TimeDisplay.h"
#include "editor/WaveArea.h"
#include "editor/WaveTools.h"
#include "editor/WindowTransport.h"
#include "editor/ZoomCommands.h"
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

// m_config is built from m_services, as the parameter has been moved from by then. m_services must
// therefore stay declared before m_config in the class.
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
    // Takes the direct children that are not widgets. They are held in QPointers, which turn null
    // when an object dies, so a controller deleted along with another one is not deleted twice.
    for (QObject* child : findChildren<QObject*>(Qt::FindDirectChildrenOnly)) {
        // the base class's own layout stays; so do the actions the widgets show
        if (!child->isWidgetType() && !qobject_cast<QLayout*>(child)
            && !qobject_cast<QAction*>(child) && !qobject_cast<QActionGroup*>(child))
            controllers.emplace_back(child);
    }
    for (const QPointer<QObject>& controller : controllers)
        delete controller.data(); // nothing when another one took it with it
    // The samples go last, after the controllers, as m_model and others were built on m_doc.
    m_doc.buffer.clear();
}

// ---------------------------------------------------------------- creation

void MainWindow::createContents()
{
    // Gives the still empty document a valid format, mono with 16 bits.
    m_doc.format.channels = 1;
    m_doc.format.bitsPerSample = 16;

    setWindowTitle("Slicewright");
    setWindowIcon(Artwork::icon(Artwork::Icon::AppIcon));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    m_model = new DocumentModel(m_doc, this);
    m_busy = new BusyGate(*m_model, this);
    m_busy->addJob([this] { return loadInProgress(); });
    m_busy->addJob([this] { return finderRunning(); });
    m_table = new ActionTable(*m_busy, this);
    connect(m_model, &DocumentModel::busyChanged, this, &MainWindow::showBusy);
    connect(m_model, &DocumentModel::stateChanged, m_table, &ActionTable::update);
    m_actions = std::make_unique<WindowActions>(*this, *m_table);
    m_menus = std::make_unique<WindowMenus>(*this, *m_actions);
    m_toolbars = std::make_unique<WindowToolbars>(*this, *m_actions);
    createStatusBar();
    // Dereferences the status panels, the gate and the table, so createStatusBar and the objects
    // above have to come first.
    m_editor = std::make_unique<EditorServices>(
        EditorServices { *m_model, m_undo, m_services.prompt, *m_status, *m_busy, *m_table });
    m_window = std::make_unique<WindowServices>(
        *m_editor, m_config, m_services.mainThread, m_services.files, *this);
    m_waveArea = new WaveArea(*m_editor, *this);
    connect(m_waveArea, &WaveArea::laidOut, this, &MainWindow::rememberGeometry);
    // Switches changed in the wave area itself are copied back to the configuration, so that the
    // write at closing includes them.
    connect(m_waveArea, &WaveArea::switchesChanged, this, [this](const WaveArea::Switches& s) {
        m_config.showIcon = s.showIcons;
        m_config.showLock = s.showLocks;
        m_config.showEnable = s.showDisabled;
        m_config.showSegmentBar = s.segmentBar;
        m_config.showRegionBar = s.regionBar;
        m_config.showTimeRuler = s.timeRuler;
    });
    connect(m_actions->get("view-work-from-top"), &QAction::toggled, this,
        [this](bool on) { m_config.panelAtTop = on; });
    WaveOutDevice* output = m_services.waveOut;
    // Without a sound output a silent one takes its place, so the transport and the MIDI keyboard
    // always get a valid device. Only this substitute is owned by the window.
    if (!output) {
        m_silentOutput = std::make_unique<NullWaveOut>(m_services.mainThread);
        output = m_silentOutput.get();
    }
    m_transport = new WindowTransport(
        m_doc, *waveBox(), *output, m_services.prompt, m_actions->playActions(), this);
    m_waveArea->time().followTransport(*m_transport);
    connect(m_transport, &WindowTransport::outputLost, this,
        [this](const QString& text) { setStatus(0, text); });
    m_zoom = new ZoomCommands(*m_editor, *this, *m_waveArea, *m_transport);
    new RegionBarControl(*m_editor, *m_waveArea, *m_zoom);
    // The order of these constructions matters, since each dereferences pointers set above it: the
    // slicing takes the tempo, the channels take the slicing, and FileCommands takes all of these
    // besides the recent files and the save commands.
    m_tempo = new TempoControls(*m_window, *m_toolbars, *m_waveArea);
    m_slicing = new SliceControls(*m_window, *m_toolbars, *m_waveArea, *m_tempo);
    m_channels = new ChannelControls(*m_window, *m_toolbars, *m_waveArea, *m_transport, *m_slicing);
    m_recentFiles = new RecentFilesMenu(*m_window);
    m_saveCommands = new SaveCommands(*m_window, *waveBox(), *m_transport, *m_recentFiles);
    m_fileCommands = new FileCommands(*m_window,
        FileCommands::Controls { *m_waveArea, *m_transport, *m_slicing, *m_tempo, *m_channels,
            *m_recentFiles, *m_saveCommands });
    connect(m_recentFiles, &RecentFilesMenu::reopenRequested, m_fileCommands,
        &FileCommands::openRecent);
    m_preferences
        = new PreferencesCommand(*m_window, *m_transport, *m_toolbars, soundCardPresent());
    // The switches are applied first, so that the rebuild asked for afterwards uses the new ones.
    connect(m_preferences, &PreferencesCommand::viewSwitchesChanged, this, [this] {
        applyViewSwitches();
        m_waveArea->setRebuild();
    });
    connect(m_preferences, &PreferencesCommand::rightButtonModeChanged, this,
        &MainWindow::applyRightButtonMode);
    m_shell = new ShellCommands(*m_window);
    m_help = new HelpCommands(*m_window, m_services.manualFolder);
    connect(m_help, &HelpCommands::demoRequested, m_fileCommands, &FileCommands::openDemo);
    setHelpTopic(this, HelpTopic::MainWindow);
    {
        WaveBox* box = waveBox();
        // This signal comes only while applyRightButtonMode has set the custom menu policy. The
        // position is relative to the wave box, hence the mapping to the screen.
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& at) {
            m_menus->waveContextMenu()->popup(box->mapToGlobal(at));
        });
    }
    // Toolbars also change visibility while the window is being built; layouts wait until
    // m_creating is cleared at the end of this method.
    m_toolbars->connectVisibility([this] {
        if (!m_creating)
            m_waveArea->layout();
    });
    // Exit uses close(), so it passes through closeEvent with the same checks as the window's
    // close button.
    connect(m_actions->get("file-exit"), &QAction::triggered, this, &QWidget::close);
    connect(m_actions->get("help-about"), &QAction::triggered, this, &MainWindow::onAbout);

    m_editHost = std::make_unique<WindowEditHost>(*m_window, *m_transport);
    m_editCommands = new EditCommands(*m_window, *m_editHost, *m_waveArea);
    m_processMenu = new ProcessMenu(*m_window, *m_editHost, *waveBox(), *m_transport);
    auto* markers = new SliceMarkerCommands(*m_window, *m_slicing);
    connect(
        m_fileCommands, &FileCommands::sampleOpened, markers, &SliceMarkerCommands::sampleOpened);
    connect(m_slicing, &SliceControls::searchFinished, markers, &SliceMarkerCommands::searchEnded);
    connect(m_model, &DocumentModel::modifiedChanged, this, &MainWindow::updateTitle);
    connect(m_model, &DocumentModel::formatChanged, this, &MainWindow::showFormat);
    connect(m_model, &DocumentModel::sampleChanged, this, &MainWindow::showEditedSample);
    connect(m_model, &DocumentModel::tempoChanged, m_tempo, &TempoControls::refresh);
    m_tools = new WaveTools(*m_editor, *this, *m_waveArea, *m_transport);
    connect(m_tools, &WaveTools::saveSegmentAt, m_saveCommands, &SaveCommands::onSaveSegmentAt);
    m_segmentDrag = new SegmentDragOut(m_doc, m_saveCommands->keymap().mapping(), *waveBox());
    connect(m_tools, &WaveTools::segmentDraggedOut, m_segmentDrag, &SegmentDragOut::drag);
    connect(
        &m_waveArea->locators(), &LocatorControls::bothSnapped, m_tempo, &TempoControls::showTempo);
    connect(&m_waveArea->locators(), &LocatorControls::locatorMoved, this, [this] {
        m_tempo->updateTempo();
        m_transport->restartLoop();
    });
    connect(m_waveArea, &WaveArea::pointSearchWanted, m_slicing, &SliceControls::startPointSearch);
    m_tempoPreview = new TempoPreview(*m_window, *m_tempo, *m_transport);
    connect(m_fileCommands, &FileCommands::sampleOpened, m_tempoPreview,
        &TempoPreview::followNewSample);
    m_midiKeyboard = new MidiKeyboardInput(*m_window, *output, m_saveCommands->keymap().mapping());

    // Read only now, because the steps below hand the values to controllers that had to exist
    // first. The result is kept: when it is false, the sampler profiles are disabled, a warning
    // follows, and onClosed does not write the configuration.
    m_configOpened = m_config.read(m_services.config, m_undo.file() != nullptr);
    m_config.replaceFolders([](const std::string& folder) {
        return DataLocations::inCache(QString::fromStdString(folder));
    });
    m_saveCommands->removeStaleTempFiles();
    m_undo.setRecordingEnabled(m_config.enableUndo);
    PreferencesCommand::applyUndoSettings(m_config, m_undo);
    m_sampler = new SamplerCommands(
        *m_window, *m_transport, m_saveCommands->keymap(), m_services.config, m_services.midi);
    SampleTransferDialog& transfer = m_sampler->transferDialog();
    connect(&transfer, &SampleTransferDialog::receivedAsNewDocument, m_fileCommands,
        &FileCommands::showReceivedDocument);
    connect(&transfer, &SampleTransferDialog::receivedIntoDocument, m_fileCommands,
        &FileCommands::showReplacedSample);
    connect(&transfer, &SampleTransferDialog::templateWanted, m_saveCommands,
        &SaveCommands::saveTemplateAfterTransfer);
    if (!m_configOpened)
        m_actions->get("sampler-profiles")->setEnabled(false);
    applyConfiguration();
    m_transport->applySettings(m_config.waveOutputDevice, m_config.seconds, m_config.buffers);
    m_midiKeyboard->setNoteOffStops(m_config.midiNoteOffStops);
    // The keymap dialog owns this mapping. The two options are copied in here, appear in its boxes
    // when it is next shown, and are copied back to the configuration in onClosed.
    KeyMapping& keys = m_saveCommands->keymap().mapping();
    keys.setWriteSegmentKeys(m_config.writeSegmentKeys);
    keys.setChokeSlices(m_config.chokeSlices);
    // An empty name means that no keyboard input was chosen, and none is selected.
    if (!m_config.midiKeyboardInput.empty())
        m_midiKeyboard->select(m_config.midiKeyboardInput);
    if (!m_configOpened)
        m_services.prompt.warning(kRegistryAccessMessage);

    // A standard exception in this last part is reported in a message box, and the window still
    // counts as created.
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
        // The condition is a function, so the presence of a document is looked up when it is
        // evaluated and not fixed here.
        for (QAction* a : m_actions->documentActions())
            m_table->enableWhen(a, [this] { return m_doc.documentPresent; });
        // Connected before the first update(), so that the controls outside the action table get
        // their initial state from it too.
        connect(m_table, &ActionTable::updating, this, &MainWindow::enableControls);
        m_table->update();
        m_tempo->showBarsAndBeats();
    } catch (const std::exception&) {
        m_services.prompt.error(kInitialisingMessage);
    }
    m_creating = false;
}

void MainWindow::onCommand(const char* actionId, std::function<void()> command)
{
    m_table->registerCommands({ { actionId, std::move(command) } });
}

bool MainWindow::idle() const
{
    return m_busy->idle();
}

// QMainWindow calls this for a right-click on its toolbars and docks; the override replaces the
// menu it would build itself.
QMenu* MainWindow::createPopupMenu()
{
    return m_toolbars->createToolbarMenu(this);
}

void MainWindow::createStatusBar()
{
    // The last two tell the time under the mouse and of the playing cursor.
    const int widths[StatusPanels::kCount] = { 365, 150, 90, 56, 80, 110 };
    StatusPanels::Labels panels {};
    for (int i = 0; i < StatusPanels::kCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("statusPanel%1").arg(i));
        // Panel 0 takes the stretch and may shrink to 120 pixels, so its 365 in the table is not
        // used. The others keep their entry as a minimum, for example 150 for panel 1, and sit at
        // the right as permanent widgets.
        label->setMinimumWidth(i == 0 ? 120 : widths[i]);
        label->setContentsMargins(4, 0, 4, 0);
        if (i == 0)
            statusBar()->addWidget(label, 1);
        else
            statusBar()->addPermanentWidget(label);
        panels[i] = label;
    }
    statusBar()->setObjectName("statusBar");
    m_status = std::make_unique<StatusPanels>(panels);
    m_status->set(3, "x1.0");
}

// ---------------------------------------------------------------- configuration and life

void MainWindow::applyConfiguration()
{
    applyViewSwitches();
    m_actions->get("view-work-from-top")->setChecked(m_config.panelAtTop);
    m_recentFiles->refresh();
    if (m_config.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::applyViewSwitches()
{
    // The values are matched to the fields of Switches by position, so a field added or moved
    // there has to be followed here.
    m_waveArea->applySwitches(WaveArea::Switches { m_config.colours, m_config.showIcon,
        m_config.showLock, m_config.showEnable, m_config.showSegmentBar, m_config.showRegionBar,
        m_config.showTimeRuler });
}

// Runs once, from the first show event, because the screen and the final layout are known only
// then. It places the window, restores the toolbars, lays out the wave area and then queues at
// most one start-up action.
void MainWindow::onFirstShow()
{
    m_toolbars->setPlayButtonLegends(m_config.showButtonText);
    if (const QScreen* s = screen()) {
        const QRect area = s->availableVirtualGeometry();
        // The stored geometry is fitted to the available desktop first, and the minimum size is
        // applied after that. A stored width below kMinWidth therefore still opens at kMinWidth.
        m_config.fitWindowInto(area.x(), area.y(), area.width(), area.height());
    }
    resize(std::max(m_config.width, Configuration::kMinWidth),
        std::max(m_config.height, Configuration::kMinHeight));
    move(m_config.left, m_config.top);
    // Set again after resize() and move(), which give the window the normal geometry it returns to
    // when it is no longer maximised.
    if (m_config.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (m_services.soundCardMissing) // once the window is on the screen behind it
        QTimer::singleShot(0, this, [this] { m_services.prompt.error(kNoSoundCardMessage); });
    try {
        // With no stored layout the toolbars stay as they were created, just as after a
        // ConfigError.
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
    // The demo comes before a start-up file, and that before the open dialog: with the demo flag
    // and a file both set, only the demo opens. The zero timers let this show event finish before
    // a load or a modal dialog begins.
    if (m_startWithDemo) {
        QTimer::singleShot(0, this, [this] { m_fileCommands->openDemo(); });
    } else if (!m_startupFile.isEmpty()) {
        const QString path = m_startupFile;
        QTimer::singleShot(0, this, [this, path] { m_fileCommands->openAtStart(path); });
    } else if (m_config.showOpenDialog) {
        QTimer::singleShot(0, this, [this] { m_fileCommands->onOpen(); });
    }
}

// Decides whether the window may close and records its geometry if so. idle() is tested before the
// save prompt, so no question appears while a job is running. During termination both are skipped
// and the result is true.
bool MainWindow::confirmClose()
{
    if (!m_terminating && (!idle() || !m_saveCommands->askSaveChanges()))
        return false;
    // Only a normal window's geometry is stored; a maximised or minimised one leaves the last
    // normal size and position in place.
    if (!isMaximized() && !isMinimized()) {
        m_config.width = width();
        m_config.height = height();
        m_config.top = y();
        m_config.left = x();
    }
    // 2 stands for maximised, 1 for minimised and 0 for normal, with maximised winning if both are
    // reported. event() relies on the 2.
    m_config.windowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    m_transport->restoreVolume();
    return true;
}

// Expects confirmClose to have filled in the geometry. Playing stops first, then the settings and
// the toolbar layout are written.
void MainWindow::onClosed()
{
    m_transport->stop();
    m_config.maximised = isMaximized();
    const KeyMapping& keys = m_saveCommands->keymap().mapping();
    m_config.writeSegmentKeys = keys.writeSegmentKeys();
    m_config.chokeSlices = keys.chokeSlices();
    // False both when the configuration could not be opened at the start and when writing it
    // fails, so one message covers the two cases.
    const bool written = m_configOpened && m_config.write(m_services.config);
    // Nobody is there to read a box while the program is being ended.
    if (!written && !m_terminating)
        m_services.prompt.error(kRegistryUpdateMessage);
    // Stored separately from the configuration, and attempted even if writing that has failed.
    const QByteArray state = saveState();
    try {
        m_services.config.writeBytes(
            kToolbarGroup, kToolbarState, ConfigStore::Bytes(state.begin(), state.end()));
    } catch (const ConfigError&) {
        // the toolbar layout is not worth a second message
    }
}

// In the old mode the tool actions are hidden and a right-click makes the wave box emit
// customContextMenuRequested, which opens the menu connected in createContents. Otherwise the
// click reaches the wave box's own context menu handling.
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
        // Checked when the timer fires rather than at the drop, since a job may have started in
        // between. A file dropped while one is running is not opened.
        if (idle())
            m_fileCommands->openDropped(path);
    });
}

// Follows each layout of the wave area. Before the first show the window does not have its stored
// geometry yet, and recording its size then would overwrite the values onFirstShow is about to
// use.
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
        // Set before the call, so that a show event caused by onFirstShow itself cannot start it a
        // second time.
        m_shown = true;
        onFirstShow();
    }
}

// Ends the program on a signal without asking anything. When idle, the window closes normally and
// the event loops end; otherwise the settings are saved and the process leaves at once. Both ways
// exit with 128 plus the signal number, so signal 15 gives 143.
void MainWindow::closeForTermination(int signal)
{
    m_terminating = true;
    // A save under way keeps its temporary file until it ends; nothing may outlive us. A set
    // being renamed into place is let finish, so that no half of it is left.
    InterruptCleanup::waitForHolds();
    // Must follow the wait above, or a file still held by a save could be removed under it.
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
    // confirmClose cannot refuse here, as m_terminating is set; it is called for the geometry it
    // records, which onClosed then writes.
    onClosed();
    // Leaves without running destructors, which would otherwise take apart objects the worker is
    // still using.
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
    // Resize events can arrive while createContents is still running and the wave area may not
    // exist yet.
    if (!m_creating)
        m_waveArea->setRebuild();
}

bool MainWindow::event(QEvent* e)
{
    // Tips from menus and buttons go to panel 0 instead of the status bar's temporary message,
    // which the base class would show. The empty tip that Qt sends on leaving an item clears the
    // panel.
    if (e->type() == QEvent::StatusTip) {
        setStatus(0, static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    // Brings back a maximised window that lost this state while inactive. Deactivation records 2
    // or 0 but skips a minimised window, so a 2 recorded earlier survives minimising and is acted
    // on at the next activation.
    if (e->type() == QEvent::WindowActivate && m_config.windowState == 2 && !isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
    if (e->type() == QEvent::WindowDeactivate && !isMinimized())
        m_config.windowState = isMaximized() ? 2 : 0;
    return QMainWindow::event(e);
}

void MainWindow::onAbout()
{
    SplashWindow about(this);
    // Started beforehand, because exec() returns only when the window is closed.
    about.startFade();
    about.exec();
}

// ---------------------------------------------------------------- state shown

void MainWindow::openPath(const QString& path)
{
    m_fileCommands->openPath(path);
}

// The busy gate is given this test before FileCommands exists, so a null pointer counts as no load
// in progress. finderRunning treats the slicing controls the same way.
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
    m_status->set(panel, text);
}

QString MainWindow::statusText(int panel) const
{
    return m_status->text(panel);
}

void MainWindow::updateTitle()
{
    setWindowTitle(QString::fromStdString(m_doc.title()));
}

const WaveRenderer& MainWindow::renderer() const
{
    return m_waveArea->renderer();
}

WaveBox* MainWindow::waveBox() const
{
    return m_waveArea->waveBox();
}

// Runs with each update of the action table and covers the controllers whose controls depend on a
// document being present.
void MainWindow::enableControls()
{
    const bool present = m_doc.documentPresent;
    m_slicing->setEnabled(present);
    m_tempo->setEnabled(present);
    m_tempoPreview->setEnabled(present);
    m_channels->setEnabled(present);
}

void MainWindow::enterBusy()
{
    m_busy->enter();
}

void MainWindow::leaveBusy()
{
    m_busy->leave();
}

// Follows the document's busy flag. Disabling the menu bar, the toolbars and the wave area keeps
// the user from starting another command on a document in use.
void MainWindow::showBusy()
{
    const bool busy = m_doc.busy;
    menuBar()->setEnabled(!busy);
    m_toolbars->setEnabled(!busy);
    m_waveArea->setEnabled(!busy);
    // Qt keeps override cursors on a stack. One is pushed only if there is none yet, and the loop
    // below pops them all, so if two had been pushed it runs twice and the normal cursor returns.
    if (busy && !QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::BusyCursor);
    while (!busy && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// A new sample rate alters playing time and tempo without touching the samples: 88200 samples per
// channel last 2 seconds at 44100 Hz but 4 seconds at 22050 Hz. That is why the output and the
// tempo are refreshed along with the format text.
void MainWindow::showFormat()
{
    setStatus(1, QString::fromStdString(m_doc.formatText()));
    m_channels->showFormat();
    m_transport->reopenOutput();
    // The same bars last longer or shorter at another rate.
    m_tempo->updateTempo();
}

// Refreshes what depends on the samples after they change: title, bars and beats, tempo, wave area
// and the MIDI keyboard. A new part that keeps values derived from the samples needs its update
// here as well.
void MainWindow::showEditedSample()
{
    updateTitle();
    m_tempo->showBarsAndBeats();
    m_tempo->updateTempo();
    m_waveArea->layout(); // places the locator buttons and redraws
    m_midiKeyboard->documentChanged();
}

} // namespace sw

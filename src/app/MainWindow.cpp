#include "app/MainWindow.h"

#include "app/Artwork.h"
#include "app/BarsBeatsDialog.h"
#include "app/EditCommands.h"
#include "app/FileChooser.h"
#include "app/LoadThread.h"
#include "app/ProcessMenu.h"
#include "app/SaveCommands.h"
#include "app/SensitivityDialog.h"
#include "app/SplashWindow.h"
#include "app/UpDown.h"
#include "app/WindowEditHost.h"
#include "app/WindowTransport.h"
#include "audio/NullWaveOut.h"
#include "document/BarsBeatsInput.h"
#include "document/GridCut.h"
#include "document/LoadMessages.h"
#include "document/PointFile.h"
#include "document/PointSearch.h"
#include "document/Recut.h"
#include "document/SampleLoader.h"
#include "document/SensitivityInput.h"
#include "document/Tempo.h"
#include "document/WaveProbe.h"
#include "view/LocatorSnap.h"
#include "view/widgets/WaveBox.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace sw {

namespace {
    constexpr const char* kToolbarGroup = "Toolbars";
    constexpr const char* kToolbarState = "Layout";
    constexpr int kLocatorButtonHeight = 16;
    constexpr const char* kInitialisingMessage = "An error occurred when initialising Slicewright!";
    constexpr const char* kCommandLineMessage = "Error opening file - check path!";
    constexpr const char* kRevertQuestion
        = "Are you sure you wish to revert to the original sample?";
    constexpr const char* kReloadQuestion = "File has changed! Reload?";
    constexpr const char* kNoSoundCardMessage
        = "Error! - no soundcard found - check system control panel";
    constexpr const char* kPointLimitMessage
        = "Found points may exceed 8192;\r\nTry cutting the file into smaller pieces!";
    const QString kPointFilter = "Slicewright point files (*.voz)";

    QString folderOf(const QString& path)
    {
        return QFileInfo(path).absolutePath();
    }
} // namespace

MainWindow::MainWindow(Services services, QWidget* parent)
    : QMainWindow(parent)
    , m_services(std::move(services))
    , m_config(m_services.defaults)
{
    setObjectName("MainWindow");
    createContents();
}

MainWindow::~MainWindow()
{
    releaseDocument();
}

// ---------------------------------------------------------------- creation

void MainWindow::createContents()
{
    m_doc.format.channels = 1;
    m_doc.format.bitsPerSample = 16;

    setWindowTitle("Slicewright");
    setWindowIcon(Artwork::icon(Artwork::Icon::AppIcon));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    createActions();
    createMenus();
    createToolbars();
    createStatusBar();
    createWaveArea();
    WaveOutDevice* output = m_services.waveOut;
    if (!output) {
        m_silentOutput = std::make_unique<NullWaveOut>(m_services.mainThread);
        output = m_silentOutput.get();
    }
    m_transport = std::make_unique<WindowTransport>(
        m_doc, *m_paintbox1, *output, m_services.prompt, m_playActions, this);
    m_editHost = std::make_unique<WindowEditHost>(*this);
    m_editCommands = std::make_unique<EditCommands>(*this, *m_editHost, m_services.prompt);
    m_processMenu = std::make_unique<ProcessMenu>(
        *this, *m_editHost, *m_editCommands, m_services.prompt, m_services.mainThread);
    m_saveCommands = std::make_unique<SaveCommands>(
        *this, m_services.prompt, m_services.mainThread, m_services.files);

    m_configOpened = m_config.read(m_services.config, m_undo.file() != nullptr);
    m_undo.setRecordingEnabled(m_config.enableUndo);
    if (!m_configOpened)
        findChild<QAction*>("Transmit1")->setEnabled(false);
    applyConfiguration();
    m_transport->applySettings(m_config.waveId, m_config.seconds, m_config.buffers);
    if (!m_configOpened)
        m_services.prompt.warning(kRegistryAccessMessage);

    try {
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    applicationActivated();
                else
                    applicationDeactivated();
            });
        setStatus(1, "No File Loaded");
        setStatus(0, "");
        m_doc.threshold = SampleDocument::kStartupThreshold;
        setDocumentCommandsEnabled(false);
        updateTempoLabels();
    } catch (const std::exception&) {
        m_services.prompt.error(kInitialisingMessage);
    }
    m_creating = false;
}

QAction* MainWindow::action(
    const char* name, const QString& caption, const QString& hint, const QKeySequence& shortcut)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    if (!hint.isEmpty()) {
        const int bar = hint.indexOf('|');
        a->setToolTip(bar < 0 ? hint : hint.left(bar));
        a->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    }
    return a;
}

QAction* MainWindow::pending(
    const char* name, const QString& caption, const QString& hint, const QKeySequence& shortcut)
{
    QAction* a = action(name, caption, hint, shortcut);
    a->setEnabled(false);
    m_pendingActions.push_back(a);
    return a;
}

void MainWindow::command(QAction* a, void (MainWindow::*handler)())
{
    connect(a, &QAction::triggered, this, [this, handler] {
        if (!m_doc.busy && !m_loading && !m_finderRunning)
            (this->*handler)();
    });
}

void MainWindow::createActions()
{
    using I = Artwork::Icon;
    // File
    QAction* open
        = action("FileOpenItem", "&Open...", "Open|Open a wave file", QKeySequence("Ctrl+O"));
    open->setIcon(Artwork::icon(I::Open));
    command(open, &MainWindow::onOpen);
    for (int i = 1; i <= 4; ++i)
        pending(QString("SubOpenItem%1").arg(i).toLatin1().constData(), "")->setVisible(false);
    action("Saveitem", "&Save", "Save|Save the sample", QKeySequence("Ctrl+S"))
        ->setIcon(Artwork::icon(I::Save));
    action("SaveAsitem", "Save &As...", "Save As|Save the sample under a new name");
    action("SaveSelectItem", "Save Selected Se&gment", "Save the selected segment");
    action("SaveRegionItem", "Save Region Defined In Loop", "Save the region between the locators");
    action("SplitMenuItem", "Save Segments In Loop",
        "Save segments|Save every segment of the loop region", QKeySequence("Ctrl+W"))
        ->setIcon(Artwork::icon(I::SaveSegments));
    action("SaveMidMenuItem", "Save &Midi Timing Template",
        "Midi template|Save a MIDI timing template", QKeySequence("Ctrl+M"))
        ->setIcon(Artwork::icon(I::SaveMidi));
    action("SaveSFItem", "Save To Sound Bank &File", "Sound bank|Save the segments as a sound bank",
        QKeySequence("Ctrl+F"))
        ->setIcon(Artwork::icon(I::SaveBank));
    action("SaveSFM", "Save Midi Template &And Sound Bank ...",
        "Template and bank|Save a MIDI template and a sound bank", QKeySequence("Ctrl+B"))
        ->setIcon(Artwork::icon(I::SaveMidiAndBank));
    QAction* openPoint
        = action("OpenPoint", "Open Point File", "Load the slice points of a point file");
    command(openPoint, &MainWindow::onOpenPoints);
    QAction* savePoint
        = action("SavePoint", "Save &Point File", "Save the slice points to a point file");
    command(savePoint, &MainWindow::onSavePoints);
    QAction* revert = action("RevertItem", "&Revert", "Revert to the sample on disk");
    command(revert, &MainWindow::onRevert);
    QAction* close = action("FileCloseItem", "C&lose", "Close the sample");
    command(close, &MainWindow::onClose);
    pending("Options1", "Opt&ions", "Preferences");
    QAction* exit = action("FileExitItem", "E&xit", "Quit Slicewright", QKeySequence("Alt+F4"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    m_documentActions.insert(m_documentActions.end(), { openPoint, savePoint, revert, close });

    // Edit
    action("mnuUndo", "&Undo", "Undo|Undo the last operation", QKeySequence("Ctrl+Z"))
        ->setIcon(Artwork::icon(I::Undo));
    action("mnuCopyAll", "&Copy All", "Copy the whole sample", QKeySequence("Ctrl+C"));
    action("mnuPasteAllKeep", "Paste All And &Keep", "Paste and keep the points",
        QKeySequence("Ctrl+K"));
    action("mnuPasteNew", "Paste All And Find &New", "Paste and find new points",
        QKeySequence("Ctrl+V"));
    action("CropRegion1", "C&rop / Trim Region", "Crop|Crop region defined by locators",
        QKeySequence("Ctrl+E"))
        ->setIcon(Artwork::icon(I::Crop));
    action(
        "StripSilence1", "Strip Silence...", "Strip silence|Remove digital silence between samples")
        ->setIcon(Artwork::icon(I::StripSilence));
    pending("mnuLockAll", "&Lock All", "Lock all|Lock all points", QKeySequence("Ctrl+L"))
        ->setIcon(Artwork::icon(I::LockAll));
    pending("mnuUnlockAll", "&Unlock All", "Unlock all|Unlock all points", QKeySequence("Ctrl+U"))
        ->setIcon(Artwork::icon(I::UnlockAll));
    QAction* addCur = action("popupaddcur", "Add At Current Length",
        "Grid points and added points take the current sensitivity");
    addCur->setCheckable(true);
    pending("Editexternally1", "Edit externally...", "Open the sample in the external editor");

    // View
    for (const auto& [name, caption] : { std::pair { "ViewFTItem", "&File Toolbar" },
             std::pair { "ViewETItem", "&Edit Toolbar" } }) {
        QAction* a = action(name, caption);
        a->setCheckable(true);
    }
    QAction* selectionBar
        = action("SelectionBar1", "Selection Bar", "Show or hide the segment bar");
    selectionBar->setCheckable(true);
    command(selectionBar, &MainWindow::onSegmentBarToggled);
    QAction* regionBar = action("Regionbar1", "Region bar", "Show or hide the region bar");
    regionBar->setCheckable(true);
    command(regionBar, &MainWindow::onRegionBarToggled);
    QAction* left = action(
        "LeftChannel", "&Left Channel", "Work on the left channel", QKeySequence("Ctrl+1"));
    QAction* right = action(
        "RightChannel", "&Right Channel", "Work on the right channel", QKeySequence("Ctrl+2"));
    for (QAction* a : { left, right }) {
        a->setCheckable(true);
        a->setChecked(true);
        a->setEnabled(false);
    }
    command(left, &MainWindow::onLeftChannel);
    command(right, &MainWindow::onRightChannel);
    pending("ControlPanel1", "Soun&dcard Control Panel...", "Mixer|Open the sound control panel",
        QKeySequence("Ctrl+P"));
    QAction* fromTop = action("mnuPpanel", "Work from top");
    fromTop->setCheckable(true);
    fromTop->setVisible(false);

    // Process
    action("Normalise1", "&Normalise", "Normalise the sample");
    action("Invert1", "&Invert", "Invert the sample");
    action("Bitreduction1", "&Quantise", "Reduce the bit depth");
    action("Convert1", "&Convert channels", "Convert between mono and stereo");
    action("Adjustsamplerate1", "A&djust sample rate", "Change the playback rate");
    action("Randomise1", "R&andomise", "Randomise the segments between the locators",
        QKeySequence("Ctrl+A"));
    action("Randomise2", "Ra&ndomise and keep points",
        "Randomise and keep the current point settings", QKeySequence("Ctrl+N"));
    QAction* recut
        = action("Recut1", "&Re-cut", "Find the slice points again", QKeySequence("Ctrl+R"));
    command(recut, &MainWindow::recut);
    m_documentActions.push_back(recut);
    const std::tuple<const char*, const char*, GridDivision> grids[] = {
        { "N8ths1", "8ths", GridDivision::Eighths },
        { "N16ths1", "16ths", GridDivision::Sixteenths },
        { "N32nds1", "32nds", GridDivision::ThirtySeconds },
    };
    for (const auto& [name, caption, division] : grids) {
        QAction* cut = action(name, caption, "Cut the loop region to an even grid");
        connect(cut, &QAction::triggered, this, [this, d = division] {
            if (!m_doc.busy && !m_loading && !m_finderRunning)
                cutToGrid(d);
        });
        m_documentActions.push_back(cut);
    }
    QAction* smooth = action("Smooth1", "Smooth", "Move grid points to quiet spots");
    smooth->setCheckable(true);
    smooth->setChecked(true);

    // Sampler
    pending("SMIDITransfer1", "Sample &Transfer", "Sample Transfer|Show the sample transfer dialog",
        QKeySequence("Ctrl+I"))
        ->setIcon(Artwork::icon(I::Transfer));
    pending("Transmit1", "&Profile Manager", "View profile manager", QKeySequence("Ctrl+D"));

    // Help
    pending("HelpFileItem", "&Help (F1)", "View help file", QKeySequence("F1"));
    pending("TipItem", "&Tips", "Tips");
    pending("h1", "&Slicewright Home Page", "Visit the home page");
    QAction* about = action("HelpAboutItem", "&About Slicewright...", "About Slicewright");
    connect(about, &QAction::triggered, this, &MainWindow::onAbout);

    // Hidden shortcuts
    action("Silence1", "Silence", {}, QKeySequence(Qt::Key_Delete));
    action("Reverse1", "Reverse", {}, QKeySequence(Qt::Key_Insert));
    QAction* showSensitivity
        = action("ShowSensitivity1", "Show Sensitivity", {}, QKeySequence("Ctrl+Y"));
    command(showSensitivity, &MainWindow::onSensitivityDialog);
    QAction* showTempo = action("ShowTempo1", "ShowTempo", {}, QKeySequence("Ctrl+T"));
    command(showTempo, &MainWindow::onBarsBeatsDialog);
    m_documentActions.insert(m_documentActions.end(), { showSensitivity, showTempo });

    // Context menu of the waveform
    pending("PopupZin", "Zoom In");
    pending("PopUpZout", "Zoom Out");
    pending("PopUp11", "Zoom (1:1)");
    pending("PopUpZts", "Zoom To Segment");
    action("popupSilence", "Silence");
    action("PopupRev", "Reverse");
    action("PopUpSave", "Save Segment");
    action("CopySegment1", "Copy Segment");
    action("PasteIntoSegment2", "Paste Into Segment");
}

void MainWindow::createMenus()
{
    const auto a = [this](const char* name) { return findChild<QAction*>(name); };
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("File1");
    file->addAction(a("FileOpenItem"));
    QMenu* reopen = file->addMenu("Reopen");
    reopen->setObjectName("Reopen1");
    for (int i = 1; i <= 4; ++i)
        reopen->addAction(a(QString("SubOpenItem%1").arg(i).toLatin1().constData()));
    file->addSeparator();
    for (const char* n :
        { "Saveitem", "SaveAsitem", "SaveSelectItem", "SaveRegionItem", "SplitMenuItem" })
        file->addAction(a(n));
    file->addSeparator();
    for (const char* n : { "SaveMidMenuItem", "SaveSFItem", "SaveSFM" })
        file->addAction(a(n));
    file->addSeparator();
    file->addAction(a("OpenPoint"));
    file->addAction(a("SavePoint"));
    file->addSeparator();
    file->addAction(a("RevertItem"));
    file->addAction(a("FileCloseItem"));
    file->addSeparator();
    file->addAction(a("Options1"));
    file->addSeparator();
    file->addAction(a("FileExitItem"));

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("Edit1");
    edit->addAction(a("mnuUndo"));
    edit->addSeparator();
    for (const char* n : { "mnuCopyAll", "mnuPasteAllKeep", "mnuPasteNew" })
        edit->addAction(a(n));
    edit->addSeparator();
    edit->addAction(a("CropRegion1"));
    edit->addAction(a("StripSilence1"));
    edit->addSeparator();
    for (const char* n : { "mnuLockAll", "mnuUnlockAll", "popupaddcur" })
        edit->addAction(a(n));
    edit->addSeparator();
    edit->addAction(a("Editexternally1"));

    QMenu* view = menuBar()->addMenu("&View");
    view->setObjectName("View1");
    view->addAction(a("ViewFTItem"));
    view->addAction(a("ViewETItem"));
    view->addSeparator();
    view->addAction(a("SelectionBar1"));
    view->addAction(a("Regionbar1"));
    view->addSeparator();
    view->addAction(a("LeftChannel"));
    view->addAction(a("RightChannel"));
    view->addSeparator();
    view->addAction(a("ControlPanel1"));
    view->addAction(a("mnuPpanel"));

    QMenu* process = menuBar()->addMenu("&Process");
    process->setObjectName("Process1");
    for (const char* n : { "Normalise1", "Invert1", "Bitreduction1" })
        process->addAction(a(n));
    process->addSeparator();
    process->addAction(a("Convert1"));
    process->addAction(a("Adjustsamplerate1"));
    process->addSeparator();
    for (const char* n : { "Randomise1", "Randomise2", "Recut1" })
        process->addAction(a(n));
    process->addSeparator();
    QMenu* cutTo = process->addMenu("Cut to");
    cutTo->setObjectName("Cutto1");
    for (const char* n : { "N8ths1", "N16ths1", "N32nds1" })
        cutTo->addAction(a(n));
    process->addAction(a("Smooth1"));

    QMenu* sampler = menuBar()->addMenu("&Sampler");
    sampler->setObjectName("Sampler1");
    sampler->addAction(a("SMIDITransfer1"));
    sampler->addAction(a("Transmit1"));

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("Help1");
    for (const char* n : { "HelpFileItem", "TipItem", "h1" })
        help->addAction(a(n));
    help->addSeparator();
    help->addAction(a("HelpAboutItem"));

    // Hidden menu of shortcuts: the actions live on the window so their keys work.
    for (const char* n : { "Silence1", "Reverse1", "ShowSensitivity1", "ShowTempo1" })
        addAction(a(n));

    m_popupMenu1 = new QMenu(this);
    m_popupMenu1->setObjectName("PopupMenu1");
    for (const char* n : { "PopupZin", "PopUpZout", "PopUp11", "PopUpZts" })
        m_popupMenu1->addAction(a(n));
    m_popupMenu1->addSeparator();
    QMenu* tools = m_popupMenu1->addMenu("Tools");
    tools->addAction(a("popupSilence"));
    tools->addAction(a("PopupRev"));
    QMenu* editSub = tools->addMenu("Edit");
    editSub->addAction(a("CopySegment1"));
    editSub->addAction(a("PasteIntoSegment2"));
    m_popupMenu1->addAction(a("PopUpSave"));
    m_popupMenu1->addAction(a("popupaddcur"));
}

void MainWindow::createToolbars()
{
    using I = Artwork::Icon;
    const auto a = [this](const char* name) { return findChild<QAction*>(name); };
    const auto named = [](QToolBar* bar, QAction* action, const char* buttonName) {
        bar->addAction(action);
        if (QWidget* w = bar->widgetForAction(action))
            w->setObjectName(buttonName);
    };

    m_fileBar = addToolBar("File");
    m_fileBar->setObjectName("Panel3");
    named(m_fileBar, a("FileOpenItem"), "OpenB");
    named(m_fileBar, a("Saveitem"), "SaveB");
    named(m_fileBar, a("SplitMenuItem"), "SaveWaveB");
    named(m_fileBar, a("SaveMidMenuItem"), "SaveMidB");
    named(m_fileBar, a("SaveSFItem"), "SaveSFB");
    named(m_fileBar, a("SaveSFM"), "SaveSFMB");

    m_editBar = addToolBar("Edit");
    m_editBar->setObjectName("Panel2");
    m_tools = new QActionGroup(this);
    m_tools->setExclusive(true);
    const std::pair<const char*, std::pair<const char*, I>> tools[] = {
        { "SpeedButton1", { "Select|Select tool", I::SelectTool } },
        { "SpeedButton2", { "Add|Add slice point tool", I::AddTool } },
        { "SpeedButton3", { "Enable/disable|Enable/disable slice point tool", I::EnableTool } },
        { "spdis", { "Lock/unlock|Lock/unlock slice point tool", I::LockTool } },
        { "bzoom", { "Zoom|Zoom tool (LMB zoom in, RMB zoom out)", I::ZoomTool } },
        { "breverse",
            { "Silence/reverse|Silence/reverse segment tool (LMB silence segment, RMB reverse "
              "segment, Space auditions)",
                I::SilenceTool } },
        { "bcopy",
            { "Copy/paste|Copy/paste segment tool (LMB copy segment, RMB paste segment; spc "
              "auditions)",
                I::CopyTool } },
        { "bsseg",
            { "Save segment|Save segment tool (LMB audition, RMB save)", I::SaveSegmentTool } },
    };
    for (const auto& [name, spec] : tools) {
        QAction* t = std::string(name) == "SpeedButton1"
            ? action(name, QString(spec.first).section('|', 0, 0), spec.first)
            : pending(name, QString(spec.first).section('|', 0, 0), spec.first);
        t->setIcon(Artwork::icon(spec.second));
        t->setCheckable(true);
        m_tools->addAction(t);
        named(m_editBar, t, name);
        if (std::string(name) == "bzoom" || std::string(name) == "breverse"
            || std::string(name) == "bcopy" || std::string(name) == "bsseg")
            m_oldRmbTools.push_back(t);
    }
    a("SpeedButton1")->setChecked(true);
    m_editBar->addSeparator();
    named(m_editBar, a("mnuUndo"), "SpeedButton12");
    named(m_editBar, a("CropRegion1"), "SpeedButton17");
    named(m_editBar, a("mnuLockAll"), "SpeedButton18");
    named(m_editBar, a("mnuUnlockAll"), "SpeedButton19");
    named(m_editBar, a("StripSilence1"), "chopbut");
    named(m_editBar, a("SMIDITransfer1"), "ToolbarButton971");

    m_viewBar = addToolBar("View");
    m_viewBar->setObjectName("Panel1");
    QAction* zoom11
        = pending("ToolbarButton973", "Zoom 1:1", "Zoom 1:1|Zoom out to a scale of 1:1");
    zoom11->setIcon(Artwork::icon(I::ZoomOneToOne));
    named(m_viewBar, zoom11, "ToolbarButton973");
    m_viewBar->addSeparator();
    const std::tuple<const char*, const char*, I, bool WaveRenderer::Options::*> switches[] = {
        { "SpeedButton5", "Sample icons|Show/hide sample icons", I::SampleIcons,
            &WaveRenderer::Options::showIcons },
        { "SpeedButton6", "Lock icons|Show/hide lock icons", I::LockIcons,
            &WaveRenderer::Options::showLocks },
        { "SpeedButton7", "Disabled icons|Show/hide sample disabled icons", I::DisabledIcons,
            &WaveRenderer::Options::showDisabled },
    };
    for (const auto& [name, hint, icon, flag] : switches) {
        QAction* s = action(name, QString(hint).section('|', 0, 0), hint);
        s->setIcon(Artwork::icon(icon));
        s->setCheckable(true);
        connect(s, &QAction::triggered, this, [this, f = flag] { toggleIcons(f); });
        named(m_viewBar, s, name);
    }

    m_playBar = new QToolBar("Play", this);
    m_playBar->setObjectName("Panel4");
    addToolBar(Qt::BottomToolBarArea, m_playBar);
    const std::tuple<const char*, const char*, I> play[] = {
        { "Button3", "Play|Click to play entire visible region", I::PlayAll },
        { "Button20", "Loop|Click to loop region defined by locators", I::Loop },
        { "button4", "Selected|Click to play selected segment", I::PlaySelected },
        { "Button24", "Stop|Click to stop sample playback", I::Stop },
    };
    for (int i = 0; i < 4; ++i) {
        const auto& [name, hint, icon] = play[i];
        QAction* p = action(name, "", hint);
        p->setIcon(Artwork::icon(icon));
        m_playActions[i] = p;
        p->setCheckable(i != 3);
        named(m_playBar, p, name);
        m_playButtons[i] = qobject_cast<QToolButton*>(m_playBar->widgetForAction(p));
    }
    m_playBar->addSeparator();

    const auto numberPanel
        = [this](const char* panelName, const char* labelName, const char* upDownName,
              const QString& caption, QLabel*& label, UpDown*& upDown) {
              auto* panel = new QFrame(m_playBar);
              panel->setObjectName(panelName);
              panel->setFrameShape(QFrame::StyledPanel);
              auto* row = new QHBoxLayout(panel);
              row->setContentsMargins(6, 1, 2, 1);
              row->setSpacing(4);
              auto* title = new QLabel(caption, panel);
              title->setObjectName(QString(panelName) + "Caption");
              label = new QLabel("0", panel);
              label->setObjectName(labelName);
              label->setMinimumWidth(38);
              label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
              QFont f = label->font();
              f.setBold(true);
              label->setFont(f);
              upDown = new UpDown(panel);
              upDown->setObjectName(upDownName);
              upDown->setRange(0, 32767);
              row->addWidget(title);
              row->addWidget(label);
              row->addWidget(upDown);
              panel->installEventFilter(this);
              label->installEventFilter(this);
              m_playBar->addWidget(panel);
              return panel;
          };
    m_panel8 = numberPanel("Panel8", "edit1", "UpDown1", "Bars", m_edit1, m_upDown1);
    m_panel5 = numberPanel("Panel5", "edit2", "UpDown2", "Beats", m_edit2, m_upDown2);
    connect(m_upDown1, &UpDown::clicked, this, &MainWindow::onBarsStepped);
    connect(m_upDown2, &UpDown::clicked, this, &MainWindow::onBeatsStepped);
    m_panel7 = new QFrame(m_playBar);
    m_panel7->setObjectName("Panel7");
    m_panel7->setFrameShape(QFrame::StyledPanel);
    auto* tempoRow = new QHBoxLayout(m_panel7);
    tempoRow->setContentsMargins(8, 1, 8, 1);
    m_label3 = new QLabel("0.00 BPM", m_panel7);
    m_label3->setObjectName("Label3");
    m_label3->setMinimumWidth(84);
    m_label3->setAlignment(Qt::AlignCenter);
    QFont tempoFont = m_label3->font();
    tempoFont.setBold(true);
    m_label3->setFont(tempoFont);
    m_label3->installEventFilter(this);
    tempoRow->addWidget(m_label3);
    m_playBar->addWidget(m_panel7);
    m_playBar->addSeparator();

    auto* sensitivity = new QWidget(m_playBar);
    sensitivity->setObjectName("SensitivityPanel");
    auto* sensRow = new QHBoxLayout(sensitivity);
    sensRow->setContentsMargins(6, 0, 6, 0);
    auto* sensCaption = new QLabel("Sensitivity", sensitivity);
    m_trackBar1 = new QSlider(Qt::Horizontal, sensitivity);
    m_trackBar1->setObjectName("TrackBar1");
    m_trackBar1->setRange(0, SampleDocument::kSliderMax);
    m_trackBar1->setPageStep(SampleDocument::kSliderPage);
    m_trackBar1->setSingleStep(SampleDocument::kSliderPage / 5);
    m_trackBar1->setMinimumWidth(220);
    m_trackBar1->setToolTip("Sensitivity");
    m_trackBar1->setStatusTip("Move right to reveal more slice points");
    connect(m_trackBar1, &QSlider::valueChanged, this, [this] { onSensitivityChanged(); });
    m_label2 = new QLabel("0%", sensitivity);
    m_label2->setObjectName("Label2");
    m_label2->setMinimumWidth(40);
    m_label2->installEventFilter(this);
    sensRow->addWidget(sensCaption);
    sensRow->addWidget(m_trackBar1, 1);
    sensRow->addWidget(m_label2);
    m_playBar->addWidget(sensitivity);

    m_cButton = new QToolButton(m_playBar);
    m_cButton->setObjectName("CButton");
    m_cButton->setText("L + R");
    m_cButton->setToolTip("Channel mode");
    m_cButton->setStatusTip("Linked (L + R) or split (L / R) slicing of a stereo sample");
    m_cButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* modes = new QMenu(m_cButton);
    QAction* linked = action("LR1", "L + R");
    QAction* split = action("LR2", "L / R");
    modes->addAction(linked);
    modes->addAction(split);
    m_cButton->setMenu(modes);
    connect(m_cButton, &QToolButton::clicked, this, [this] {
        if (!m_doc.busy)
            onSensitivityChanged();
    });
    QAction* cAction = m_playBar->addWidget(m_cButton);
    cAction->setObjectName("CButtonAction");
    cAction->setVisible(false);

    // Toolbar visibility and the View menu.
    for (const auto& [bar, item] :
        { std::pair { m_fileBar, "ViewFTItem" }, std::pair { m_editBar, "ViewETItem" } }) {
        QAction* menuItem = a(item);
        connect(menuItem, &QAction::triggered, this, [this, bar = bar] { toggleToolbar(bar); });
        connect(bar, &QToolBar::visibilityChanged, this, [this, menuItem](bool visible) {
            menuItem->setChecked(visible);
            if (!m_creating)
                layoutWaveArea();
        });
        connect(bar, &QToolBar::topLevelChanged, this, [this] { layoutWaveArea(); });
    }
    for (QToolBar* bar : { m_fileBar, m_editBar, m_viewBar, m_playBar })
        bar->setIconSize(QSize(22, 22));
}

QMenu* MainWindow::createPopupMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName("PopupMenu2");
    for (const auto& [bar, name, caption] : { std::tuple { m_fileBar, "FilePop", "File" },
             std::tuple { m_editBar, "EditPop", "Edit" } }) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(name);
        item->setCheckable(true);
        item->setChecked(bar->isVisible());
        connect(item, &QAction::triggered, this, [this, b = bar] { toggleToolbar(b); });
    }
    return menu;
}

void MainWindow::toggleToolbar(QToolBar* bar)
{
    bar->setVisible(!bar->isVisible());
}

void MainWindow::createStatusBar()
{
    const int widths[4] = { 365, 150, 90, 56 };
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("StatusPanel%1").arg(i));
        label->setMinimumWidth(i == 0 ? 120 : widths[i]);
        label->setContentsMargins(4, 0, 4, 0);
        if (i == 0)
            statusBar()->addWidget(label, 1);
        else
            statusBar()->addPermanentWidget(label);
        m_panels[i] = label;
    }
    statusBar()->setObjectName("StatusBar");
    m_panels[3]->setText("x1.0");
}

void MainWindow::createWaveArea()
{
    m_epImagePanel1 = new QFrame(this);
    m_epImagePanel1->setObjectName("epImagePanel1");
    m_epImagePanel1->setFrameShape(QFrame::NoFrame);
    m_epImagePanel1->setAutoFillBackground(true);
    m_epImagePanel1->setMinimumSize(200, 120);
    m_epImagePanel1->setMouseTracking(true);
    setCentralWidget(m_epImagePanel1);
    m_paintbox3 = new WaveBox(m_epImagePanel1);
    m_paintbox3->setObjectName("Paintbox3");
    m_paintbox1 = new WaveBox(m_epImagePanel1);
    m_paintbox1->setObjectName("Paintbox1");
    m_paintBox2 = new WaveBox(m_epImagePanel1);
    m_paintBox2->setObjectName("PaintBox2");
    m_paintbox1->onPaint = [this](QPainter& p) { paintWaveBox(p); };
    m_paintBox2->onPaint = [this](QPainter& p) { paintBarsBox(p); };
    m_paintbox3->onPaint = [this](QPainter& p) { paintSelectedStrip(p); };
    m_paintbox1->setContextMenuPolicy(Qt::NoContextMenu);
    m_paintbox3->setGeometry(2, 2, 200, 0);
    m_paintbox3->hide();
    m_button19 = new QPushButton("L", m_epImagePanel1);
    m_button19->setObjectName("Button19");
    m_button21 = new QPushButton("R", m_epImagePanel1);
    m_button21->setObjectName("Button21");
    for (QPushButton* b : { m_button19, m_button21 }) {
        b->setFixedSize(18, kLocatorButtonHeight);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet("QPushButton { font-weight: bold; font-size: 10px; padding: 0; }");
    }
    m_button19->setToolTip("Left locator");
    m_button21->setToolTip("Right locator");
    m_epImagePanel1->installEventFilter(this);
    m_dataModule.start(m_paintbox1, 0);
}

// ---------------------------------------------------------------- configuration

void MainWindow::applyConfiguration()
{
    m_view.colours = m_config.colours;
    m_view.showIcons = m_config.showIcon;
    m_view.showLocks = m_config.showLock;
    m_view.showDisabled = m_config.showEnable;
    m_view.selectionBar = m_config.showSegmentBar;
    m_view.regionBar = m_config.showRegionBar;
    m_view.workspace = palette().color(QPalette::Dark);
    findChild<QAction*>("SpeedButton5")->setChecked(m_view.showIcons);
    findChild<QAction*>("SpeedButton6")->setChecked(m_view.showLocks);
    findChild<QAction*>("SpeedButton7")->setChecked(m_view.showDisabled);
    findChild<QAction*>("SelectionBar1")->setChecked(m_view.selectionBar);
    findChild<QAction*>("Regionbar1")->setChecked(m_view.regionBar);
    findChild<QAction*>("mnuPpanel")->setChecked(m_config.panelAtTop);
    for (int i = 0; i < 4; ++i) {
        QAction* item = findChild<QAction*>(QString("SubOpenItem%1").arg(i + 1));
        item->setText(QString::fromStdString(m_config.recentFiles[i]));
        item->setVisible(!m_config.recentFiles[i].empty());
    }
    m_barLayout = BarLayout::forSwitches(m_view.selectionBar, m_view.regionBar);
    if (m_config.max)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::onFirstShow()
{
    setPlayButtonLegends(m_config.showButtonText);
    resize(std::max(m_config.width, 320), std::max(m_config.height, 240));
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
    for (QAction* t : m_oldRmbTools)
        t->setVisible(!m_config.oldRmb);
    if (m_config.oldRmb) {
        m_paintbox1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_paintbox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popupMenu1->popup(m_paintbox1->mapToGlobal(at)); });
    }
    findChild<QAction*>("ViewFTItem")->setChecked(m_fileBar->isVisible());
    findChild<QAction*>("ViewETItem")->setChecked(m_editBar->isVisible());
    layoutWaveArea();
    if (!m_startupFile.isEmpty()) {
        const QString path = m_startupFile;
        QTimer::singleShot(0, this, [this, path] {
            if (QFileInfo::exists(path))
                openPath(path);
            else
                m_services.prompt.warning(kCommandLineMessage);
        });
    } else if (m_config.showOpenDialog) {
        QTimer::singleShot(0, this, [this] { onOpen(); });
    }
}

void MainWindow::setPlayButtonLegends(bool withText)
{
    const char* captions[4] = { "All", "Loop", "Selected", "Stop" };
    const int withWidths[4] = { 46, 70, 70, 46 };
    const int bareWidths[4] = { 28, 48, 28, 30 };
    for (int i = 0; i < 4; ++i) {
        QToolButton* b = m_playButtons[i];
        // On the action: the button takes its text again from it whenever the action changes.
        m_playActions[i]->setIconText(withText ? captions[i] : "");
        b->setToolButtonStyle(withText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        // the legends need room for the icon beside them
        b->setMinimumWidth(withText ? withWidths[i] + 24 : bareWidths[i]);
    }
}

bool MainWindow::confirmClose()
{
    if (m_doc.busy || m_loading || m_finderRunning)
        return false;
    if (!askSaveChanges())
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
    if (!m_configOpened || !m_config.write(m_services.config))
        m_services.prompt.error(kRegistryUpdateMessage);
    const QByteArray state = saveState();
    try {
        m_services.config.writeBytes(
            kToolbarGroup, kToolbarState, ConfigStore::Bytes(state.begin(), state.end()));
    } catch (const ConfigError&) {
        // the toolbar layout is not worth a second message
    }
}

void MainWindow::releaseDocument()
{
    m_doc.buffer.clear();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        onFirstShow();
    }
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
        m_renderer.setRebuild();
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

bool MainWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_epImagePanel1 && e->type() == QEvent::Resize)
        layoutWaveArea();
    if (e->type() == QEvent::MouseButtonDblClick && m_doc.documentPresent && !m_doc.busy) {
        if (watched == m_panel8 || watched == m_edit1 || watched == m_label3) {
            showTempoDialog(BarsBeatsDialog::Field::Bars);
            return true;
        }
        if (watched == m_panel5 || watched == m_edit2) {
            showTempoDialog(BarsBeatsDialog::Field::Beats);
            return true;
        }
        if (watched == m_label2) {
            showSensitivityDialog();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------- status and commands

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
    updateTempoLabels();
    m_label3->setText(QString::fromStdString(tempoLabel(m_doc.tempo)));
}

void MainWindow::updateTempoLabels()
{
    m_edit1->setText(QString::number(m_doc.bars));
    m_edit2->setText(QString::number(m_doc.beats));
    m_upDown1->setPosition(m_doc.bars);
    m_upDown2->setPosition(m_doc.beats);
}

void MainWindow::setDocumentCommandsEnabled(bool enabled)
{
    for (QAction* a : m_documentActions)
        a->setEnabled(enabled);
    m_trackBar1->setEnabled(enabled);
    m_upDown1->setEnabled(enabled);
    m_upDown2->setEnabled(enabled);
    const bool stereo = enabled && m_doc.stereo();
    for (const char* n : { "LeftChannel", "RightChannel" }) {
        QAction* a = findChild<QAction*>(n);
        a->setEnabled(stereo);
        if (!enabled)
            a->setChecked(true);
    }
    findChild<QAction*>("CButtonAction")->setVisible(stereo);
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
    for (QToolBar* bar : { m_fileBar, m_editBar, m_viewBar, m_playBar })
        bar->setEnabled(false);
    m_epImagePanel1->setEnabled(false);
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::BusyCursor);
}

void MainWindow::leaveBusy()
{
    m_doc.busy = false;
    menuBar()->setEnabled(true);
    for (QToolBar* bar : { m_fileBar, m_editBar, m_viewBar, m_playBar })
        bar->setEnabled(true);
    m_epImagePanel1->setEnabled(true);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void MainWindow::formatChanged()
{
    setStatus(1, QString::fromStdString(m_doc.formatText()));
    setDocumentCommandsEnabled(m_doc.documentPresent);
    if (m_doc.stereo()) {
        findChild<QAction*>("LeftChannel")->setChecked(m_doc.firstChannel == 1);
        findChild<QAction*>("RightChannel")->setChecked(m_doc.lastChannel == 2);
    }
    m_cButton->setText(m_doc.splitMode() ? "L / R" : "L + R");
    m_transport->reopenOutput();
}

void MainWindow::documentEdited()
{
    updateTitle();
    sampleDataChanged();
    updateTempoLabels();
    updateTempo();
    layoutWaveArea(); // places the locator buttons and redraws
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

bool MainWindow::probeAndReport(const QString& path)
{
    const ProbeResult probe = probeWaveFile(path.toStdString());
    if (!probe.exists) {
        m_services.prompt.warning(kFileNotFoundMessage);
        return false;
    }
    if (probe.code == ProbeResult::Unreadable) {
        m_services.prompt.error(kUnableToLoadMessage);
        return false;
    }
    if (probe.code == ProbeResult::NotPcm16) {
        m_services.prompt.warning(kUnrecognisedTypeMessage);
        return false;
    }
    m_doc.readOnly = probe.readOnly;
    return true;
}

void MainWindow::onOpen()
{
    if (!askSaveChanges())
        return;
    const QString path
        = m_services.files.openFile(this, "Open Waveform", QString::fromStdString(m_config.openDir),
            "Wave (Microsoft) (*.wav);;AIFF (Apple) (*.aif *.aiff);;All files (*)");
    if (path.isEmpty()) {
        m_transport->reopenOutput();
        return;
    }
    openPath(path);
}

void MainWindow::openPath(const QString& path)
{
    if (!probeAndReport(path))
        return;
    loadFile(path);
    m_config.openDir = folderOf(path).toStdString();
}

void MainWindow::loadFile(const QString& path)
{
    m_fileDate = QFileInfo(path).lastModified();
    enterBusy();
    m_loading = true;
    setStatus(1, "Loading...");
    m_renderer.showLoading(m_paintbox1->size(), m_view);
    m_paintbox1->update();
    Worker::launch(std::make_unique<LoadThread>(*this, m_services.mainThread, path));
}

void MainWindow::loadPrepare(const QString& path)
{
    if (m_doc.documentPresent) {
        m_doc.documentPresent = false;
        m_doc.points.clearFlags();
        m_transport->documentClosed();
        setDocumentCommandsEnabled(false);
        m_undo.reset();
        m_doc.undoCaption = "&Undo";
    }
    const bool readOnly = m_doc.readOnly;
    closeDocument(m_doc);
    m_doc.readOnly = readOnly;
    m_doc.busy = true;
    m_renderer.dataChanged();
    m_paintbox1->setCursorColumn(-1);
    m_doc.fileName = path.toStdString();
}

void MainWindow::loadFinish(bool ok)
{
    if (!ok) {
        closeDocument(m_doc);
        m_loading = false;
        leaveBusy();
        m_services.prompt.error(kUnableToLoadMessage);
        updateTitle();
        setStatus(1, "No File Loaded");
        m_renderer.setRebuild();
        redrawWaveform();
        return;
    }
    updateTitle();
    resetLoadedState(m_doc, m_config.setOneBar);
    QString format
        = QString("%1 Bit / %2 hz").arg(m_doc.format.bitsPerSample).arg(m_doc.format.sampleRate);
    setStatus(1, format + (m_doc.stereo() ? " stereo" : " mono"));
    {
        const QSignalBlocker block(m_trackBar1);
        m_trackBar1->setValue(0);
    }
    m_label2->setText("0%");
    m_doc.threshold = SampleDocument::kLoadedThreshold;
    m_paintbox3->setVisible(m_doc.stereo());
    m_paintbox3->resize(m_paintbox3->width(), m_doc.stereo() ? 9 : 0);
    for (const char* n : { "LeftChannel", "RightChannel" })
        findChild<QAction*>(n)->setChecked(true);
    setDocumentCommandsEnabled(true);
    m_transport->documentLoaded();
    updateTempoLabels();
    updateTempo();
    m_doc.busy = false; // the finder takes over the locked window
    m_renderer.setRebuild();
    m_pointLimitShown = false;
}

void MainWindow::loadEnded()
{
    m_loading = false;
    layoutWaveArea(); // its redraw starts the search of a loaded document
    if (!m_finderRunning)
        leaveBusy();
}

void MainWindow::startPointFinder()
{
    if (m_finderRunning || PointSearch::running())
        return; // one search at a time
    enterBusy();
    m_finderRunning = true;
    FinderHooks hooks;
    hooks.statusText = [this] { return statusText(1).toStdString(); };
    hooks.setStatusText
        = [this](const std::string& text) { setStatus(1, QString::fromStdString(text)); };
    hooks.finished = [this] { finderEnded(); };
    hooks.waveformWidth = m_paintbox1->width();
    PointSearch::start(m_services.mainThread, m_doc, std::move(hooks));
}

void MainWindow::finderEnded()
{
    m_finderRunning = false;
    leaveBusy();
    m_doc.findPending = false;
    m_renderer.setRebuild();
    redrawWaveform();
    layoutWaveArea();
}

void MainWindow::onClose()
{
    if (!askSaveChanges())
        return;
    if (m_doc.fileName.empty())
        return;
    m_undo.reset();
    closeDocument(m_doc);
    m_renderer.dataChanged();
    setStatus(1, "No File Loaded");
    setDocumentCommandsEnabled(false);
    {
        const QSignalBlocker block(m_trackBar1);
        m_trackBar1->setValue(0);
    }
    m_label2->setText("0%");
    m_transport->documentClosed();
    m_paintbox3->hide();
    m_paintbox3->resize(m_paintbox3->width(), 0);
    updateTitle();
    m_doc.bars = m_doc.beats = 0;
    updateTempoLabels();
    m_label3->setText("0.0 BPM");
    m_renderer.setRebuild();
    layoutWaveArea();
    redrawWaveform();
}

void MainWindow::onRevert()
{
    if (!m_services.prompt.yesNo(UserPrompt::Icon::Warning, kRevertQuestion))
        return;
    openPath(QString::fromStdString(m_doc.fileName));
}

void MainWindow::onSavePoints()
{
    const QString path = m_services.files.saveFile(
        this, "Save point file", QString::fromStdString(m_config.savePoint), kPointFilter, "voz");
    if (path.isEmpty())
        return;
    try {
        savePointFile(path.toStdString(), m_doc.points);
        m_config.savePoint = folderOf(path).toStdString();
    } catch (const std::exception& e) {
        m_services.prompt.error(
            "Unable to save the point file " + path.toStdString() + ":\r\n" + e.what());
    }
}

void MainWindow::onOpenPoints()
{
    const QString path = m_services.files.openFile(this, "Load point file",
        QString::fromStdString(m_config.openPoint), kPointFilter + ";;All files (*)");
    if (path.isEmpty())
        return;
    try {
        openPointFile(path.toStdString(), m_doc.points, m_doc.dataLength());
        m_config.openPoint = folderOf(path).toStdString();
    } catch (const std::exception& e) {
        m_services.prompt.error(
            "Unable to load the point file " + path.toStdString() + ":\r\n" + e.what());
        return;
    }
    onSensitivityChanged();
}

void MainWindow::recut()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sw::recut(m_doc, pointChangeHooks());
    QApplication::restoreOverrideCursor();
}

void MainWindow::cutToGrid(GridDivision division)
{
    const GridCutOptions options { findChild<QAction*>("Smooth1")->isChecked(),
        findChild<QAction*>("popupaddcur")->isChecked() };
    if (!sw::cutToGrid(m_doc, division, options, m_services.prompt, pointChangeHooks()))
        return;
    updateTempoLabels();
    if (!m_finderRunning)
        redrawWaveform();
}

PointChangeHooks MainWindow::pointChangeHooks()
{
    PointChangeHooks hooks;
    hooks.recordPointUndo = [this](SampleDocument& doc) {
        if (m_config.enableUndo) {
            m_undo.recordPoints(doc);
            m_editCommands->updateActions();
        }
    };
    hooks.snapLocators = [this](SampleDocument&) { snapLocators(); };
    hooks.startFinder = [this](SampleDocument&) { startPointFinder(); };
    return hooks;
}

void MainWindow::snapLocators()
{
    const LocatorSnap::Geometry g { m_paintbox1->x(), std::max(1, m_paintbox1->width()),
        m_doc.view.start, m_doc.view.length };
    LocatorSnap::snapBoth(m_doc, LocatorSnap::positionAt(g, m_button19->x()),
        LocatorSnap::positionAt(g, m_button21->x() + m_button21->width()));
    m_label3->setText(QString::fromStdString(tempoLabel(m_doc.tempo)));
    layoutWaveArea();
}

void MainWindow::onBarsBeatsDialog()
{
    showTempoDialog(BarsBeatsDialog::Field::Bars);
}

void MainWindow::onSensitivityDialog()
{
    showSensitivityDialog();
}

void MainWindow::showTempoDialog(BarsBeatsDialog::Field focus)
{
    if (!m_doc.documentPresent || m_doc.busy)
        return;
    BarsBeatsDialog dialog(m_edit1->text(), m_edit2->text(), focus, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (auto label = BarsBeatsInput::accept(
            m_doc, dialog.barsText().toStdString(), dialog.beatsText().toStdString())) {
        updateTempoLabels();
        m_label3->setText(QString::fromStdString(*label));
    }
}

void MainWindow::showSensitivityDialog()
{
    if (!m_doc.documentPresent || m_doc.busy)
        return;
    SensitivityDialog dialog(
        QString::fromStdString(SensitivityInput::initialText(m_doc.threshold)), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto percent = SensitivityInput::parse(dialog.text().toStdString());
    if (!percent)
        return;
    {
        const QSignalBlocker block(m_trackBar1);
        m_trackBar1->setValue(SensitivityInput::sliderPosition(*percent));
    }
    onSensitivityChanged();
}

void MainWindow::updateTempo()
{
    if (auto label
        = UpdateTempo(m_doc, m_edit1->text().toStdString(), m_edit2->text().toStdString()))
        m_label3->setText(QString::fromStdString(*label));
}

void MainWindow::onAbout()
{
    SplashWindow about(this);
    about.startFade();
    about.exec();
}

void MainWindow::onSensitivityChanged()
{
    m_doc.setSliderPosition(m_trackBar1->value());
    m_label2->setText(
        QString::fromStdString(SampleDocument::sensitivityLabel(m_trackBar1->value())));
    redrawWaveform();
}

void MainWindow::onBarsStepped(int position)
{
    if (!m_doc.documentPresent)
        return;
    m_edit1->setText(QString::number(position));
    updateTempo();
}

void MainWindow::onBeatsStepped(int position)
{
    if (!m_doc.documentPresent)
        return;
    m_edit2->setText(QString::number(position));
    updateTempo();
}

void MainWindow::toggleIcons(bool WaveRenderer::Options::*flag)
{
    m_view.*flag = !(m_view.*flag);
    m_config.showIcon = m_view.showIcons;
    m_config.showLock = m_view.showLocks;
    m_config.showEnable = m_view.showDisabled;
    redrawWaveform();
}

void MainWindow::onSegmentBarToggled()
{
    m_view.selectionBar = findChild<QAction*>("SelectionBar1")->isChecked();
    m_config.showSegmentBar = m_view.selectionBar;
    applyBarLayout();
}

void MainWindow::onRegionBarToggled()
{
    m_view.regionBar = findChild<QAction*>("Regionbar1")->isChecked();
    m_config.showRegionBar = m_view.regionBar;
    applyBarLayout();
}

void MainWindow::applyBarLayout()
{
    m_barLayout = BarLayout::forSwitches(m_view.selectionBar, m_view.regionBar);
    layoutWaveArea();
    drawBars();
}

void MainWindow::onLeftChannel()
{
    applyChannelChoice(findChild<QAction*>("LeftChannel"));
}

void MainWindow::onRightChannel()
{
    applyChannelChoice(findChild<QAction*>("RightChannel"));
}

void MainWindow::applyChannelChoice(QAction* clicked)
{
    const bool left = findChild<QAction*>("LeftChannel")->isChecked();
    const bool right = findChild<QAction*>("RightChannel")->isChecked();
    if (!left && !right) {
        clicked->setChecked(true); // one channel always stays chosen
        return;
    }
    m_doc.firstChannel = left ? 1 : 2;
    m_doc.lastChannel = right ? 2 : 1;
    if (m_doc.channelMode == ChannelMode::Linked)
        snapLocators();
    m_renderer.setRebuild();
    redrawWaveform();
}

void MainWindow::applicationDeactivated()
{
    if (m_doc.fileName.empty())
        return;
    m_fileDate = QFileInfo(QString::fromStdString(m_doc.fileName)).lastModified();
    if (m_transport->outputOpen()) {
        m_reopenDevice = true;
        m_transport->closeOutput(); // other programs may use the device meanwhile
    }
}

void MainWindow::applicationActivated()
{
    if (!m_doc.documentPresent || m_transport->outputOpen() || !m_reopenDevice || m_doc.busy)
        return;
    m_reopenDevice = false;
    const QString path = QString::fromStdString(m_doc.fileName);
    const QDateTime date = QFileInfo(path).lastModified();
    if (date != m_fileDate) {
        m_fileDate = date;
        if (m_services.prompt.yesNo(UserPrompt::Icon::Warning, kReloadQuestion)) {
            openPath(path);
            return;
        }
    }
    m_transport->reopenOutput();
}

// ---------------------------------------------------------------- drawing

WaveRenderer::Options MainWindow::renderOptions() const
{
    WaveRenderer::Options o = m_view;
    // the slider is enabled exactly while a document is ready
    o.traceEnabled = m_doc.documentPresent;
    return o;
}

void MainWindow::sampleDataChanged()
{
    m_renderer.dataChanged();
    m_renderer.setRebuild();
}

void MainWindow::redrawWaveform()
{
    if (m_doc.busy || m_loading || m_finderRunning) {
        m_paintbox1->update();
        return;
    }
    if (m_doc.findPending && m_doc.documentPresent) {
        // the search replaces the points first; its end redraws
        startPointFinder();
        return;
    }
    m_redrawInProgress = true;
    const bool full = m_renderer.redrawWaveform(m_doc, m_paintbox1->size(), renderOptions());
    m_redrawInProgress = false;
    m_paintbox1->update();
    drawBars();
    if (full && !m_pointLimitShown) {
        m_pointLimitShown = true;
        m_services.prompt.warning(kPointLimitMessage);
    }
}

void MainWindow::paintWaveBox(QPainter& painter)
{
    if (!m_finderRunning && !m_doc.busy && !m_loading) {
        if (m_doc.findPending && m_doc.documentPresent) {
            startPointFinder();
        } else if (!m_redrawInProgress) {
            m_renderer.redrawWaveform(m_doc, m_paintbox1->size(), renderOptions());
        }
    }
    const QImage& image = m_renderer.composedImage();
    if (image.size() == m_paintbox1->size())
        painter.drawImage(0, 0, image);
    else
        painter.fillRect(m_paintbox1->rect(), m_view.workspace);
}

void MainWindow::drawBars()
{
    m_renderer.drawBars(m_doc, m_barLayout.segmentBarHeight, m_paintBox2->size(),
        QSize(m_paintbox3->width(), std::max(1, m_paintbox3->height())), renderOptions());
    m_paintBox2->update();
    m_paintbox3->update();
}

void MainWindow::paintBarsBox(QPainter& painter)
{
    if (m_renderer.barsImage().size() != m_paintBox2->size())
        m_renderer.drawBars(m_doc, m_barLayout.segmentBarHeight, m_paintBox2->size(),
            QSize(m_paintbox3->width(), std::max(1, m_paintbox3->height())), renderOptions());
    painter.drawImage(0, 0, m_renderer.barsImage());
}

void MainWindow::paintSelectedStrip(QPainter& painter)
{
    painter.drawImage(0, 0, m_renderer.stripImage());
}

void MainWindow::layoutWaveArea()
{
    if (!m_epImagePanel1)
        return;
    const int pw = m_epImagePanel1->width();
    const int ph = m_epImagePanel1->height();
    const int width = std::max(1, pw - 4);
    const bool strip = m_doc.documentPresent && m_doc.stereo();
    m_paintbox3->setGeometry(2, 2, width, strip ? 9 : 0);
    m_paintbox3->setVisible(strip);
    const int top = m_paintbox3->y() + m_paintbox3->height() + (m_doc.splitMode() ? 1 : 0);
    const int barsHeight = m_barLayout.stripHeight;
    const int height = std::max(8, ph - barsHeight - kLocatorButtonHeight - top - 6);
    m_paintbox1->setGeometry(2, top, width, height);
    m_paintBox2->setGeometry(2, top + height + 1, width, barsHeight);
    m_paintBox2->setVisible(barsHeight > 0);
    const int buttonTop = m_paintBox2->y() + barsHeight + 2;
    int leftX = 2;
    int rightX = 2 + width - m_button21->width();
    if (m_doc.documentPresent && m_doc.view.length > 0) {
        leftX = WaveRenderer::columnOf(m_doc.leftLocator, m_doc.view, width) + 2;
        rightX = WaveRenderer::columnOf(m_doc.rightLocator, m_doc.view, width) + 2
            - m_button21->width();
    }
    m_button19->move(leftX, buttonTop);
    m_button21->move(rightX, buttonTop);
    m_renderer.setRebuild();
    if (!isMaximized() && !isMinimized() && m_shown) {
        m_config.width = this->width();
        m_config.height = this->height();
        m_config.left = x();
        m_config.top = y();
    }
    redrawWaveform();
}

} // namespace sw

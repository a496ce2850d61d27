#pragma once

#include "app/BarsBeatsDialog.h"
#include "app/Configuration.h"
#include "app/ToolCursors.h"
#include "document/GridCut.h"
#include "document/PointChangeHooks.h"
#include "document/SampleDocument.h"
#include "edit/UndoRecord.h"
#include "util/MainThread.h"
#include "util/UserPrompt.h"
#include "view/BarLayout.h"
#include "view/widgets/WaveRenderer.h"

#include <QDateTime>
#include <QMainWindow>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QToolBar;
class QToolButton;

namespace sw {

class EditCommands;
class FileChooser;
class ProcessMenu;
class SaveCommands;
class WaveOutDevice;
class WindowEditHost;
class WindowTransport;
class WaveBox;
class UpDown;

// The main window: owns the one document, the view state and the renderer; its menus,
// toolbars and status bar reach every command of the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Services {
        ConfigStore& config;
        UserPrompt& prompt;
        MainThread& mainThread;
        FileChooser& files;
        PlatformDefaults defaults;
        // The sound output; without one the window plays on a silent device of its own.
        WaveOutDevice* waveOut = nullptr;
        // The system has no sound output: said once at the first showing.
        bool soundCardMissing = false;
    };

    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The file named on the command line, opened at the first showing.
    void setStartupFile(const QString& path) { m_startupFile = path; }

    // Commands.
    void onOpen();
    void onClose();
    void onRevert();
    void onSavePoints();
    void onOpenPoints();
    void onAbout();
    void recut();
    void cutToGrid(GridDivision division);
    void onBarsBeatsDialog();
    void onSensitivityDialog();

    // Opens a path as File > Open does after its dialog: accept test, messages, load.
    void openPath(const QString& path);

    // The sensitivity slider moved.
    void onSensitivityChanged();

    // Redraw of the sample display; set the rebuild flag first when the picture of the
    // sample changed, and call sampleDataChanged() after changing the data in place.
    void redrawWaveform();
    void setRebuild() { m_renderer.setRebuild(); }
    void sampleDataChanged();
    void drawBars();
    void layoutWaveArea();

    // Busy state: the window takes no input and the display is not redrawn.
    void enterBusy();
    void leaveBusy();

    // The save prompt of the commands that replace or close the document; false when the
    // user cancelled.
    bool askSaveChanges();

    // For the edit and process commands: the window follows a changed format (status bar,
    // channel items, channel-mode button), and a changed sample or points (title, layout,
    // picture, locator buttons, tempo). Every change of format is followed by
    // documentEdited(), whose redraw may start the point finder: nothing may touch the
    // document after it.
    void formatChanged();
    void documentEdited();
    void setStatus(int panel, const QString& text);
    void updateTitle();
    UndoRecord& undoRecord() { return m_undo; }

    SampleDocument& document() { return m_doc; }
    const Configuration& configuration() const { return m_config; }
    Configuration& configuration() { return m_config; }
    const WaveRenderer& renderer() const { return m_renderer; }
    WaveBox* waveBox() const { return m_paintbox1; }
    QString statusText(int panel) const;
    bool loadInProgress() const { return m_loading; }
    bool finderRunning() const { return m_finderRunning; }
    ToolCursors& dataModule() { return m_dataModule; }
    SaveCommands& saveCommands() { return *m_saveCommands; }
    WindowTransport& transport() { return *m_transport; }

    // The bars, beats and tempo labels after the document's tempo changed.
    void refreshTempoDisplay();

    // Called by the load worker, on the main thread.
    void loadPrepare(const QString& path);
    void loadFinish(bool ok);
    // On the load worker while busy: prepares what the first picture of the data needs.
    void summariseForDisplay() { m_renderer.summarise(m_doc); }
    void loadEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    void createContents();
    void onFirstShow();
    bool confirmClose();
    void onClosed();
    void releaseDocument();

    void createActions();
    void createMenus();
    void createToolbars();
    void createStatusBar();
    void createWaveArea();
    QAction* action(const char* name, const QString& caption, const QString& hint = {},
        const QKeySequence& shortcut = {});
    QAction* pending(const char* name, const QString& caption, const QString& hint = {},
        const QKeySequence& shortcut = {});
    void command(QAction* action, void (MainWindow::*handler)());

    void applyConfiguration();
    void applyBarLayout();
    void setDocumentCommandsEnabled(bool enabled);
    void setPlayButtonLegends(bool withText);
    void updateTempoLabels();
    void updateTempo();
    void snapLocators();
    PointChangeHooks pointChangeHooks();
    void showTempoDialog(BarsBeatsDialog::Field focus);
    void showSensitivityDialog();
    void loadFile(const QString& path);
    bool probeAndReport(const QString& path);
    void startPointFinder();
    void finderEnded();
    void paintWaveBox(QPainter& painter);
    void paintBarsBox(QPainter& painter);
    void paintSelectedStrip(QPainter& painter);
    void onSegmentBarToggled();
    void onRegionBarToggled();
    void toggleIcons(bool WaveRenderer::Options::*flag);
    void onLeftChannel();
    void onRightChannel();
    void applyChannelChoice(QAction* clicked);
    void onBarsStepped(int position);
    void onBeatsStepped(int position);
    void applicationActivated();
    void applicationDeactivated();
    void toggleToolbar(QToolBar* bar);
    WaveRenderer::Options renderOptions() const;

    Services m_services;
    SampleDocument m_doc;
    Configuration m_config;
    WaveRenderer m_renderer;
    WaveRenderer::Options m_view;
    ToolCursors m_dataModule;
    UndoRecord m_undo;
    std::unique_ptr<WindowEditHost> m_editHost;
    std::unique_ptr<EditCommands> m_editCommands;
    std::unique_ptr<ProcessMenu> m_processMenu;
    std::unique_ptr<SaveCommands> m_saveCommands;
    std::unique_ptr<WaveOutDevice> m_silentOutput;
    std::unique_ptr<WindowTransport> m_transport;
    bool m_configOpened = false;
    bool m_creating = true;
    bool m_shown = false;
    bool m_loading = false;
    bool m_finderRunning = false;
    bool m_redrawInProgress = false;
    bool m_pointLimitShown = false;
    bool m_reopenDevice = false;
    QDateTime m_fileDate;
    QString m_startupFile;
    BarLayout m_barLayout { 9, 17 };

    // Controls, named as the program names them.
    QFrame* m_epImagePanel1 = nullptr;
    WaveBox* m_paintbox1 = nullptr;
    WaveBox* m_paintBox2 = nullptr;
    WaveBox* m_paintbox3 = nullptr;
    QPushButton* m_button19 = nullptr;
    QPushButton* m_button21 = nullptr;
    QSlider* m_trackBar1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_edit1 = nullptr;
    QLabel* m_edit2 = nullptr;
    QLabel* m_label3 = nullptr;
    QFrame* m_panel8 = nullptr;
    QFrame* m_panel5 = nullptr;
    QFrame* m_panel7 = nullptr;
    UpDown* m_upDown1 = nullptr;
    UpDown* m_upDown2 = nullptr;
    QToolButton* m_cButton = nullptr;
    std::array<QLabel*, 4> m_panels {};
    QToolBar* m_fileBar = nullptr;
    QToolBar* m_editBar = nullptr;
    QToolBar* m_viewBar = nullptr;
    QToolBar* m_playBar = nullptr;
    std::array<QAction*, 4> m_playActions {};
    std::array<QToolButton*, 4> m_playButtons {};
    QActionGroup* m_tools = nullptr;
    QMenu* m_popupMenu1 = nullptr;

    // Actions of commands that need a document.
    std::vector<QAction*> m_documentActions;
    // Actions whose commands belong to parts of the program not wired in yet.
    std::vector<QAction*> m_pendingActions;
    std::vector<QAction*> m_oldRmbTools;
};

} // namespace sw

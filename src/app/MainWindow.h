#pragma once

#include "app/Configuration.h"
#include "document/SampleDocument.h"
#include "document/UndoRecord.h"
#include "editor/DocumentModel.h"
#include "util/MainThread.h"
#include "util/UserPrompt.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

namespace sw {

class ActionTable;
class BusyGate;
class StatusPanels;
struct EditorServices;

class ChannelControls;
class EditCommands;
class FileChooser;
class FileCommands;
class HelpCommands;
class PreferencesCommand;
class RecentFilesMenu;
class ShellCommands;
class MidiKeyboardInput;
class MidiBackend;
class ProcessMenu;
class SamplerCommands;
class SaveCommands;
class SegmentDragOut;
class SliceControls;
class TempoControls;
class TempoPreview;
class WaveArea;
class WaveBox;
class WaveTools;
class WaveOutDevice;
class WaveRenderer;
class WindowActions;
class WindowEditHost;
class WindowMenus;
class WindowServices;
class WindowToolbars;
class WindowTransport;
class ZoomCommands;

// The main window: owns the one document, its undo record and the configuration, holds the
// busy state, and places the commands of its controllers (file, edit, process, save, tempo,
// slicing, channels, transport) in its menus, toolbars and status bar.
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
        // The folder of the user manual (its index.html); empty when it is not installed.
        QString manualFolder {};
        // The MIDI system samplers are reached through; null for every one of this machine.
        MidiBackend* midi = nullptr;
    };

    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The file named on the command line, opened at the first showing.
    void setStartupFile(const QString& path) { m_startupFile = path; }
    // Start on the demo loop instead (--demo).
    void setStartWithDemo() { m_startWithDemo = true; }
    // Opens a path as File > Open does after its dialog: accept test, messages, load.
    void openPath(const QString& path);

    // Runs a command of an action unless the window is busy.
    void onCommand(const char* actionId, std::function<void()> command);
    bool idle() const;

    // Busy state: the window takes no input and the display is not redrawn.
    void enterBusy();
    void leaveBusy();
    bool loadInProgress() const;
    bool finderRunning() const;

    // The program is being ended (SIGTERM, SIGINT, a logout): the window closes without the
    // save prompt, writes its settings and leaves no temporary file. A save or process under
    // way cannot be finished; the program then ends right after the settings are written.
    void closeForTermination(int signal);

    void setStatus(int panel, const QString& text);
    QString statusText(int panel) const;
    // The window's size and place, remembered for the next start while it is normal.
    void rememberGeometry();
    // The older right button: the four edit tools go and a right click opens the
    // waveform's menu by itself.
    void applyRightButtonMode(bool oldRightButton);
    // A sound card plays (not the silent stand-in of a machine without one).
    bool soundCardPresent() const { return m_services.waveOut != nullptr; }

    SampleDocument& document() { return m_doc; }
    DocumentModel& model() { return *m_model; }
    UndoRecord& undoRecord() { return m_undo; }
    const Configuration& configuration() const { return m_config; }
    Configuration& configuration() { return m_config; }
    UserPrompt& prompt() { return m_services.prompt; }
    MainThread& mainThread() { return m_services.mainThread; }
    FileChooser& fileChooser() { return m_services.files; }
    ConfigStore& configStore() { return m_services.config; }

    const WindowActions& actions() const { return *m_actions; }
    WaveArea& waveArea() { return *m_waveArea; }
    const WaveRenderer& renderer() const;
    WaveBox* waveBox() const;
    FileCommands& fileCommands() { return *m_fileCommands; }
    EditCommands& editCommands() { return *m_editCommands; }
    SaveCommands& saveCommands() { return *m_saveCommands; }
    SegmentDragOut& segmentDrag() { return *m_segmentDrag; }
    SliceControls& slicing() { return *m_slicing; }
    TempoControls& tempo() { return *m_tempo; }
    TempoPreview& tempoPreview() { return *m_tempoPreview; }
    MidiKeyboardInput& midiKeyboard() { return *m_midiKeyboard; }
    ChannelControls& channels() { return *m_channels; }
    WindowTransport& transport() { return *m_transport; }
    WaveTools& tools() { return *m_tools; }
    ZoomCommands& zoom() { return *m_zoom; }
    WindowToolbars& toolbars() { return *m_toolbars; }
    RecentFilesMenu& recentFiles() { return *m_recentFiles; }
    HelpCommands& help() { return *m_help; }
    ShellCommands& shell() { return *m_shell; }
    SamplerCommands& sampler() { return *m_sampler; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    void createContents();
    void createStatusBar();
    void applyConfiguration();
    void applyViewSwitches();
    void onFirstShow();
    bool confirmClose();
    void onClosed();
    void onAbout();
    // The window takes no input while the document is busy.
    void showBusy();
    // The window follows a changed format (status bar, channel items, channel-mode button)
    // and a changed sample (title, layout, picture, locator buttons, tempo). Every change of
    // format is followed by one of the sample, whose redraw may start the point search:
    // nothing may touch the document after it.
    void showFormat();
    void showEditedSample();
    void updateTitle();
    // The controls of the bars are enabled while a document is present.
    void enableControls();

    Services m_services;
    SampleDocument m_doc;
    Configuration m_config;
    // A history of steps for Undo and Redo; the one-step toggle stays a mode of the record.
    UndoRecord m_undo { true, UndoMode::History };
    DocumentModel* m_model = nullptr;
    BusyGate* m_busy = nullptr;
    ActionTable* m_table = nullptr;
    std::unique_ptr<StatusPanels> m_status;
    std::unique_ptr<EditorServices> m_editor;
    std::unique_ptr<WindowServices> m_window;
    std::unique_ptr<WindowActions> m_actions;
    std::unique_ptr<WindowMenus> m_menus;
    std::unique_ptr<WindowToolbars> m_toolbars;
    // The controllers are QObjects parented to the window, which deletes them first.
    WaveArea* m_waveArea = nullptr;
    ZoomCommands* m_zoom = nullptr;
    FileCommands* m_fileCommands = nullptr;
    RecentFilesMenu* m_recentFiles = nullptr;
    PreferencesCommand* m_preferences = nullptr;
    ShellCommands* m_shell = nullptr;
    HelpCommands* m_help = nullptr;
    SliceControls* m_slicing = nullptr;
    TempoControls* m_tempo = nullptr;
    TempoPreview* m_tempoPreview = nullptr;
    MidiKeyboardInput* m_midiKeyboard = nullptr;
    ChannelControls* m_channels = nullptr;
    std::unique_ptr<WindowEditHost> m_editHost;
    EditCommands* m_editCommands = nullptr;
    ProcessMenu* m_processMenu = nullptr;
    SaveCommands* m_saveCommands = nullptr;
    SegmentDragOut* m_segmentDrag = nullptr;
    std::unique_ptr<WaveOutDevice> m_silentOutput;
    WindowTransport* m_transport = nullptr;
    WaveTools* m_tools = nullptr;
    SamplerCommands* m_sampler = nullptr;
    bool m_configOpened = false;
    bool m_creating = true;
    bool m_shown = false;
    bool m_terminating = false;
    QString m_startupFile;
    bool m_startWithDemo = false;
};

} // namespace sw

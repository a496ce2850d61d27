#pragma once

#include "app/WindowServices.h"

#include "document/SegmentReader.h"
#include "export/BankFileFormat.h"
#include "export/PinnacleSave.h"
#include "export/TemplateSaveWorker.h"
#include "export/WaveWriter.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace sw {

class FileChooser;
class MainThread;
class KeymapSettingsDialog;
class RecentFilesMenu;
class UserPrompt;
class WaveBox;
class WindowTransport;

// The File menu's save and export commands of the main window: the seven wave saves, the MIDI
// timing template, the sound banks and the combined template-and-bank command, with the
// Keymap settings they show and the save machinery they share. Each command asks for a
// name, runs its worker while the window is busy and finishes on the main thread.
class SaveCommands : public QObject {
    Q_OBJECT
public:
    SaveCommands(const WindowServices& services, WaveBox& box, WindowTransport& transport,
        RecentFilesMenu& recentFiles);
    ~SaveCommands() override;

    void onSave();
    void onSaveAs();
    void onSaveSelectedSegment();
    // Save Segment of the context menu, for the segment under x of the waveform.
    void onSaveSegmentAt(int x);
    void onSaveRegion();
    void onSaveSegments();
    // The loop region as one file whose markers are its slices.
    void onSaveSlicedSample();
    void onSaveTemplate();
    void onSaveBank();
    void onSaveTemplateAndBank();
    // The template after a complete send to a sampler: its Keymap settings count as
    // confirmed, so only the file is asked for.
    void saveTemplateAfterTransfer();

    // The save prompt's Yes: runs Save and waits for it (and for a save under another name
    // that its error question may lead to). True when the document is saved.
    bool saveForPrompt();
    // The save prompt of the commands that replace or close the document; false when the
    // user cancelled.
    bool askSaveChanges();

    bool running() const { return m_running; }

    // Removes what saves killed in an earlier run left in the configured save folders.
    void removeStaleTempFiles();
    KeymapSettingsDialog& keymap() { return *m_keymapDialog; }

private:
    using Handler = void (SaveCommands::*)();
    void connectAction(const char* name, Handler handler, std::function<bool()> enabledWhen);
    bool idle() const;

    // A wave save's file and the depth of its samples; an empty path: cancelled.
    struct WaveTarget {
        std::string path;
        SampleDepth depth = SampleDepth::Pcm16;
    };
    // The wave save dialog with the given name in its box, and its "Bit depth" choice.
    WaveTarget askWaveName(const QString& fileName);
    void startWaveSave(SaveCommand command, const WaveTarget& target, int mouseX = 0);
    void waveSaveEnded(SaveCommand command, const std::string& chosenName, int mouseX);
    void rerun(SaveCommand command, int mouseX);
    void startSaveSegment(int mouseX);

    void saveTemplate(bool combined, bool keymapConfirmed = false);
    void templateEnded(const std::string& chosenName, bool combined, const QString& note);
    // keymapShown: the Keymap settings were confirmed by the combined command already.
    void saveBank(bool keymapShown);
    void startBankFile(
        const BankFileFormat& format, const std::string& chosenName, SampleDepth depth);
    void bankEnded(const std::string& chosenName, const QString& note);
    void startHydrogen(
        const std::string& chosenName, const std::string& songName, SampleDepth depth);
    void startPinnacle(const std::string& chosenName);
    void pinnacleEnded(const std::string& chosenName, const std::vector<std::string>& files);

    // The files a wave save writes, and the question before it replaces existing ones: once
    // for a numbered set, for a single file only when it is read-only (the file dialog has
    // asked about the rest). False when the user said no.
    std::vector<std::string> outputNames(SaveCommand command, const std::string& chosenName);
    bool confirmReplacing(const std::vector<std::string>& names);

    void begin(const QString& status);
    void end();
    // What the save wrote and where, in the status bar's message panel; empty after a failure.
    void showNote(const QString& note);

    WindowServices m_services;
    WaveBox& m_box;
    WindowTransport& m_transport;
    RecentFilesMenu& m_recentFiles;
    UserPrompt& m_prompt;
    MainThread& m_mainThread;
    FileChooser& m_files;
    KeymapSettingsDialog* m_keymapDialog;
    SegmentReader m_smoother;
    WaveWriter m_writer;
    std::unique_ptr<PinnacleSave> m_pinnacle;
    bool m_running = false;
    int m_popupX = 0;
    // The bank dialog: its name box and file type between showings.
    QString m_bankName;
    int m_bankFilter;
    // Set by the combined command: the Hydrogen song a Hydrogen kit is saved with.
    std::string m_hydrogenSong;
    // The file Save As last wrote at the source's depth, which Save keeps while it can.
    WaveTarget m_deepFile;
};

} // namespace sw

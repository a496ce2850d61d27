#pragma once

#include "util/ConfigStore.h"
#include "util/UserPrompt.h"
#include "view/WaveColours.h"

#include <array>
#include <functional>
#include <string>

namespace sw {

inline constexpr const char* kConfigGroup = "Config";
inline constexpr const char* kRegistryAccessMessage
    = "An error occured when accessing the registry!";
inline constexpr const char* kRegistryUpdateMessage = "Registry Update Failed!";

// Defaults that differ from platform to platform.
struct PlatformDefaults {
    std::string folder; // initial folder of every file dialog
    std::string controlPanel; // sound control program, empty when none is installed
    int width = 640; // first-run size of the main window
    int height = 480;
};

// Every value the program keeps between runs. Read once at start-up (a missing value is
// created with its default at once) and written back once at exit.
struct Configuration {
    std::string openDir, saveDir, saveSFDir, saveMidDir, saveTrkDir, openPoint, savePoint;
    WaveColours colours;
    std::array<std::string, 4> recentFiles;
    std::string controlPanelProgram, externalEditor;
    int height = 480, width = 640, left = 54, top = 104;
    int windowState = 0; // 0 normal, 1 minimised, 2 maximised
    int midiChannel = 1, unusedSdsValue = 0, unusedSamplerValue = 0, profileManagerOutput = 0,
        lastProfileIndex = 0;
    int stripSilenceThreshold = 20, stripSilenceGap = 10000;
    int waveOutputDevice = -1;
    // Audio buffer size (seconds, 1 to WaveOutput::kMaxSeconds) and count (1 to the output's
    // WaveOutput::kMaxBuffers).
    int seconds = 4, buffers = 6;
    bool maximised = false;
    bool showIcon = true, showLock = true, showSegmentBar = true, showRegionBar = true,
         showEnable = true, showTips = true;
    bool filterEnable = false, showButtonText = true, setOneBar = false, prompt = true,
         showOpenDialog = true, oldRmb = false, enableUndo = true, panelAtTop = false;
    // The open dialog's "Auto Play": ticked in every run's first dialog, kept for the run.
    bool autoPlay = true;
    // The time ruler above the waveform (View menu).
    bool showTimeRuler = true;
    int midiInputDevice = 0, midiOutputDevice = 0;
    // Help > Home Page opens this address; empty means the manual's own front page.
    std::string homePage;
    // The MIDI keyboard that plays the slices: "alsa:" or "jack:" and the port's name; empty
    // for none. Whether its note-offs end the slices they started.
    std::string midiKeyboardInput;
    bool midiNoteOffStops = false;
    // Where the sensitivity slider starts on a newly opened sample: at 0 (no slice shown), where
    // the user last left it (a slider position, half way until then), or at a percentage.
    enum class NewSensitivity { Zero, LastUsed, Value };
    NewSensitivity newSensitivity = NewSensitivity::LastUsed;
    int newSensitivityPercent = 50;
    int lastSensitivity = 32768;
    // Ctrl+Z swaps the last step back and forth instead of walking the history, and the
    // history's size in megabytes.
    bool undoToggles = false;
    static constexpr int kMinUndoMegabytes = 16, kMaxUndoMegabytes = 65536;
    int undoMegabytes = 2048;
    // An opened file's slice markers become its points at once; Save of the whole sample
    // keeps the opened file's metadata.
    bool useSliceMarkers = false, keepMetadata = true;
    // The Keymap settings' switches of the segment files and the Hydrogen kits.
    bool writeSegmentKeys = false, chokeSlices = true;
    // A newly opened loop takes the bars and beats its tempo detection offers.
    bool tempoFromDetection = false;
    // Points placed by the finder, a grid cut, a drag or the add tool go to a zero crossing.
    bool snapToZero = false;

    explicit Configuration(const PlatformDefaults& defaults = {});

    // Reads the table in order. Returns false when the configuration could not be opened
    // (the defaults stay; the caller shows the registry message). A value that does not
    // parse ends its group; a bad colour returns every colour to its default. With undo
    // already off, EnableUndo is left alone.
    bool read(ConfigStore& store, bool undoAvailable);

    // Every dialog folder for which unusable says so starts at the platform's folder again (the
    // program's cache, which earlier versions remembered after the demo loop).
    void replaceFolders(const std::function<bool(const std::string&)>& unusable);

    // Brings a size and place read from the settings into the area the screens offer
    // (without a window manager nothing else stops a window of 32767 x 32767), keeping the
    // smallest size the window has.
    void fitWindowInto(int areaLeft, int areaTop, int areaWidth, int areaHeight);
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 240;

    // Writes the values back. The folders only when set and not a file mask. Returns false
    // when the store failed (nothing or not everything was written).
    bool write(ConfigStore& store) const;

private:
    PlatformDefaults m_defaults;
};

} // namespace sw

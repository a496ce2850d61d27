/*
 * Moves the program's settings between a ConfigStore and the fields of Configuration. Reading goes
 * through Reader, which stores the fallback of a missing value, and through readGroup, which lets
 * a bad value or a store error end one group instead of the whole read. Folders, colours and a
 * block of mostly numbers form three groups; the later settings are read singly. Writing puts the
 * values out as text in one pass and flushes once. The names are spelled out separately in read
 * and write, so a renamed value has to change in both.
 */
#include "app/Configuration.h"

#include "app/ColourText.h"
#include "audio/WaveOutput.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace sw {

namespace {
    // Thrown inside a group by a value that does not parse.
    struct BadValue { };

    // Turns stored text into typed values. BadValue is for text that is present but does not
    // parse; a missing value yields its fallback and does not end the group.
    class Reader {
    public:
        explicit Reader(ConfigStore& store)
            : m_store(store)
        {
        }

        std::string text(const std::string& name, const std::string& fallback)
        {
            // A ConfigError from the read or the write below passes on to readGroup, so the
            // caller's assignment does not happen and its field keeps the earlier value.
            if (auto v = m_store.readString(kConfigGroup, name))
                return *v;
            m_store.writeString(kConfigGroup, name, fallback);
            m_created = true;
            return fallback;
        }

        // The values created go into the store together, once every value has been read.
        void flushCreated()
        {
            // When every value was already present there is nothing new to save, and the store is
            // not flushed.
            if (!m_created)
                return;
            try {
                m_store.flush();
            } catch (const ConfigError&) {
                // read() has said whether the store works; the values stay in memory
            }
        }

        // The whole text has to be one decimal int. "-1" passes, while "12px", " 12", "+5", an
        // empty text and a number too large for int end in BadValue.
        int number(const std::string& name, int fallback)
        {
            const std::string t = text(name, std::to_string(fallback));
            int value = 0;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
            if (ec != std::errc() || end != t.data() + t.size() || t.empty())
                throw BadValue {};
            return value;
        }

        // The fallback makes the trip through text as well, so colourFromText has to accept
        // whatever colourToText writes; otherwise a missing colour would count as a bad one.
        std::uint32_t colour(const std::string& name, std::uint32_t fallback)
        {
            auto c = colourFromText(text(name, colourToText(fallback)));
            if (!c)
                throw BadValue {};
            return *c;
        }

        // Does not throw BadValue: text other than exactly "true", such as "True" or "1", counts
        // as false and not as the fallback.
        bool flag(const std::string& name, bool fallback)
        {
            return text(name, fallback ? "true" : "false") == "true";
        }

    private:
        ConfigStore& m_store;
        bool m_created = false;
    };

    // Runs the reads in order until one throws. Assignments made before that stay and later fields
    // keep what they held, so a caller that wants all or nothing has to restore the fields itself
    // on false.
    template <typename Group> bool readGroup(Group&& group)
    {
        try {
            group();
            return true;
        } catch (const BadValue&) {
            return false;
        } catch (const ConfigError&) {
            return false;
        }
    }

    // A dialog that was never used still holds its file mask ("*.wav") instead of a folder.
    bool isMask(const std::string& folder)
    {
        return folder.find('*') != std::string::npos;
    }

    // These words have to match the ones Reader::flag uses, or a flag written as true would come
    // back as false.
    const char* flagText(bool value)
    {
        return value ? "true" : "false";
    }
} // namespace

// Puts the platform's values in place before any read, so they still stand when the store does not
// open. The copy in m_defaults serves later as fallback for read and replaceFolders.
Configuration::Configuration(const PlatformDefaults& defaults)
    : m_defaults(defaults)
{
    openDir = saveDir = saveSFDir = saveMidDir = saveTrkDir = openPoint = savePoint
        = defaults.folder;
    controlPanelProgram = defaults.controlPanel;
    width = defaults.width;
    height = defaults.height;
}

bool Configuration::read(ConfigStore& store, bool undoAvailable)
{
    Reader r(store);
    bool opened = true;
    try {
        store.open(kConfigGroup);
    } catch (const ConfigError&) {
        opened = false;
    }
    if (opened) {
        // Plain text has no parse step, so only a store error can end this group early.
        readGroup([&] {
            openDir = r.text("OpenDir", m_defaults.folder);
            saveDir = r.text("SaveDir", m_defaults.folder);
            saveSFDir = r.text("SaveSFDir", m_defaults.folder);
            saveMidDir = r.text("SaveMidDir", m_defaults.folder);
            saveTrkDir = r.text("SaveTrkDir", m_defaults.folder);
            openPoint = r.text("OpenPoint", m_defaults.folder);
            savePoint = r.text("SavePoint", m_defaults.folder);
        });
        const WaveColours defaults;
        // The reads assign straight into colours, so a failure at the fifth would leave four
        // stored colours among the old ones. The reset below prevents such a mix, after a store
        // error as well as after a bad colour.
        if (!readGroup([&] {
                colours.background = r.colour("BGColour", defaults.background);
                colours.line = r.colour("LineColour", defaults.line);
                colours.wave = r.colour("WaveColour", defaults.wave);
                colours.divider = r.colour("DivColour", defaults.divider);
                colours.disabled = r.colour("DisabledColour", defaults.disabled);
                colours.bar = r.colour("BarColour", defaults.bar);
                colours.segment = r.colour("SegColour", defaults.segment);
                colours.regionBar = r.colour("RegBarColour", defaults.regionBar);
                colours.regionSegment = r.colour("RegSegColour", defaults.regionSegment);
                colours.loopShade = r.colour("LoopShadeColour", defaults.loopShade);
            }))
            colours = defaults;
        // The order matters, since a failure drops everything after it. With "abc" stored for
        // Width, the height just read stays, while width, left, top and the rest down to
        // waveOutputDevice keep their earlier values.
        readGroup([&] {
            for (int i = 0; i < 4; ++i)
                recentFiles[i] = r.text("File" + std::to_string(i + 1), "");
            controlPanelProgram = r.text("CPLoc", m_defaults.controlPanel);
            // No wave editor until the user names one; the sound control program, which
            // earlier versions stored here as the default, is none.
            externalEditor = r.text("EditLoc", "");
            if (!externalEditor.empty() && externalEditor == m_defaults.controlPanel)
                externalEditor.clear();
            // From here on the field is its own fallback, so a missing height or width is stored
            // with the platform's size from the constructor.
            height = r.number("Height", height);
            width = r.number("Width", width);
            left = r.number("Left", left);
            top = r.number("Top", top);
            windowState = r.number("MWS", windowState);
            midiChannel = r.number("MidiChannel", midiChannel);
            unusedSdsValue = r.number("SDSOff", unusedSdsValue);
            unusedSamplerValue = r.number("Haid", unusedSamplerValue);
            profileManagerOutput = r.number("Did", profileManagerOutput);
            lastProfileIndex = r.number("PNo", lastProfileIndex);
            stripSilenceThreshold = r.number("THold", stripSilenceThreshold);
            stripSilenceGap = r.number("Gapp", stripSilenceGap);
            waveOutputDevice = r.number("WaveID", waveOutputDevice);
        });
    }
    // These follow whether or not the store opened; each falls back on its own.
    const auto one = [&](auto&& readValue) { readGroup(readValue); };
    one([&] { seconds = r.number("Seconds", seconds); });
    one([&] { buffers = r.number("Buffers", buffers); });
    // Edited settings files must not ask the wave output for hour-long buffers.
    seconds = std::clamp(seconds, 1, WaveOutput::kMaxSeconds);
    // Both clamps stand outside the guarded reads and so cover kept values too. A stored "0"
    // parses and becomes 1, while unreadable text leaves the earlier value to be clamped.
    buffers = std::clamp(buffers, 1, WaveOutput::kMaxBuffers);
    one([&] { maximised = r.flag("Max", maximised); });
    one([&] { showIcon = r.flag("ShowIcon", showIcon); });
    one([&] { showLock = r.flag("ShowLock", showLock); });
    one([&] { showSegmentBar = r.flag("ShowSegmentBar", showSegmentBar); });
    one([&] { showRegionBar = r.flag("ShowRegionBar", showRegionBar); });
    one([&] { showTimeRuler = r.flag("ShowTimeRuler", showTimeRuler); });
    one([&] { showEnable = r.flag("ShowEnable", showEnable); });
    one([&] { showTips = r.flag("ShowTips", showTips); });
    one([&] { filterEnable = r.flag("FilterEnable", filterEnable); });
    one([&] { showButtonText = r.flag("ShowButtonText", showButtonText); });
    one([&] { setOneBar = r.flag("SetOneBar", setOneBar); });
    one([&] { prompt = r.flag("prompt", prompt); });
    one([&] { showOpenDialog = r.flag("showopendialog", showOpenDialog); });
    one([&] { oldRmb = r.flag("OldRMB", oldRmb); });
    // Without undo the field is false whatever the store holds, and a missing EnableUndo is not
    // created.
    if (undoAvailable)
        one([&] { enableUndo = r.flag("EnableUndo", enableUndo); });
    else
        enableUndo = false;
    one([&] { panelAtTop = r.flag("PanelAtTop", panelAtTop); });
    one([&] { homePage = r.text("HomePage", homePage); });
    one([&] { midiKeyboardInput = r.text("MidiKeyboardInput", midiKeyboardInput); });
    one([&] { midiNoteOffStops = r.flag("MidiNoteOffStops", midiNoteOffStops); });
    // The clamp before the cast keeps the enum within its named values: 7 becomes Value and -1
    // becomes Zero. The stored number is the enumerator's position, so Value has to stay last, and
    // reordering would change what existing settings mean.
    one([&] {
        newSensitivity = static_cast<NewSensitivity>(
            std::clamp(r.number("NewSensitivity", static_cast<int>(newSensitivity)), 0,
                static_cast<int>(NewSensitivity::Value)));
    });
    one([&] {
        newSensitivityPercent
            = std::clamp(r.number("NewSensitivityValue", newSensitivityPercent), 0, 100);
    });
    one([&] {
        // A stored 70000 becomes 65535, the top of the range; text that does not parse leaves the
        // position as it was.
        lastSensitivity = std::clamp(r.number("LastSensitivity", lastSensitivity), 0, 65535);
    });
    one([&] { undoToggles = r.flag("UndoToggles", undoToggles); });
    one([&] { undoMegabytes = r.number("UndoMegabytes", undoMegabytes); });
    // A stored 4 becomes 16 in memory, and the store keeps its 4 until the next write.
    undoMegabytes = std::clamp(undoMegabytes, kMinUndoMegabytes, kMaxUndoMegabytes);
    one([&] { useSliceMarkers = r.flag("UseSliceMarkers", useSliceMarkers); });
    one([&] { keepMetadata = r.flag("KeepMetadata", keepMetadata); });
    one([&] { writeSegmentKeys = r.flag("WriteSegmentKeys", writeSegmentKeys); });
    one([&] { chokeSlices = r.flag("ChokeSlices", chokeSlices); });
    one([&] { tempoFromDetection = r.flag("TempoFromDetection", tempoFromDetection); });
    one([&] { snapToZero = r.flag("SnapToZero", snapToZero); });
    // Has to follow the last read, because a value created after it would not be part of this
    // flush.
    r.flushCreated();
    // Reports the opening alone; values that did not parse and a failed flush do not change it.
    return opened;
}

// The test sees the folders as they were read, so it has to cope with an empty text or a file mask
// such as "*.wav". The replacement itself is not tested.
void Configuration::replaceFolders(const std::function<bool(const std::string&)>& unusable)
{
    for (std::string* folder :
        { &openDir, &saveDir, &saveSFDir, &saveMidDir, &saveTrkDir, &openPoint, &savePoint }) {
        if (unusable(*folder))
            *folder = m_defaults.folder;
    }
}

void Configuration::fitWindowInto(int areaLeft, int areaTop, int areaWidth, int areaHeight)
{
    // Size comes first because the place is computed from it. The inner std::max keeps the upper
    // bound from falling below the lower, which std::clamp does not allow: an area 200 wide still
    // gives a width of 320.
    width = std::clamp(width, kMinWidth, std::max(kMinWidth, areaWidth));
    height = std::clamp(height, kMinHeight, std::max(kMinHeight, areaHeight));
    // The area comes from the screens, so its sums fit; the size is clamped to it above.
    left = std::clamp(left, areaLeft, std::max(areaLeft, areaLeft + areaWidth - width));
    // With a height of 480 in an area from 0 to 1040, a top of 900 becomes 560, so the bottom edge
    // meets the area's end. A window taller than the area starts at its top edge.
    top = std::clamp(top, areaTop, std::max(areaTop, areaTop + areaHeight - height));
}

// Opens the group itself, so it does not rely on an earlier read. Unlike there, the first
// ConfigError ends the whole pass, and values already put are not taken back.
bool Configuration::write(ConfigStore& store) const
{
    try {
        store.open(kConfigGroup);
        const auto put = [&](const std::string& name, const std::string& value) {
            store.writeString(kConfigGroup, name, value);
        };
        const std::pair<const char*, const std::string*> folders[]
            = { { "OpenDir", &openDir }, { "OpenPoint", &openPoint }, { "SaveDir", &saveDir },
                  { "SaveMidDir", &saveMidDir }, { "SaveSFDir", &saveSFDir },
                  { "SavePoint", &savePoint }, { "SaveTrkDir", &saveTrkDir } };
        for (const auto& [name, value] : folders) {
            // A skipped folder leaves the store's earlier text for that name in place instead of
            // emptying it.
            if (!value->empty() && !isMask(*value))
                put(name, *value);
        }
        put("BGColour", colourToText(colours.background));
        put("LineColour", colourToText(colours.line));
        put("WaveColour", colourToText(colours.wave));
        put("DivColour", colourToText(colours.divider));
        put("DisabledColour", colourToText(colours.disabled));
        put("BarColour", colourToText(colours.bar));
        put("SegColour", colourToText(colours.segment));
        put("RegBarColour", colourToText(colours.regionBar));
        put("RegSegColour", colourToText(colours.regionSegment));
        put("LoopShadeColour", colourToText(colours.loopShade));
        // The names count from 1, so recentFiles[0] goes to File1. Empty entries are written too,
        // which clears names left from a longer list.
        for (int i = 0; i < 4; ++i)
            put("File" + std::to_string(i + 1), recentFiles[i]);
        put("CPLoc", controlPanelProgram);
        put("EditLoc", externalEditor);
        put("HomePage", homePage);
        put("MidiKeyboardInput", midiKeyboardInput);
        const std::pair<const char*, int> numbers[] = { { "WaveID", waveOutputDevice },
            { "MinID", midiInputDevice }, { "MoutID", midiOutputDevice },
            { "MidiChannel", midiChannel }, { "Seconds", seconds }, { "Buffers", buffers },
            { "SDSOff", unusedSdsValue }, { "Gapp", stripSilenceGap },
            { "THold", stripSilenceThreshold }, { "Haid", unusedSamplerValue },
            { "PNo", lastProfileIndex }, { "Did", profileManagerOutput }, { "MWS", windowState },
            { "Height", height }, { "Width", width }, { "Left", left }, { "Top", top },
            { "NewSensitivity", static_cast<int>(newSensitivity) },
            { "NewSensitivityValue", newSensitivityPercent },
            { "LastSensitivity", lastSensitivity } };
        // Negative values survive the round trip: a waveOutputDevice of -1 goes out as "-1", which
        // Reader::number accepts.
        for (const auto& [name, value] : numbers)
            put(name, std::to_string(value));
        // AutoPlay is written here but not taken up by read, so a stored "false" does not carry
        // over and each run starts with it ticked.
        const std::pair<const char*, bool> flags[] = { { "Max", maximised },
            { "ShowButtonText", showButtonText }, { "showopendialog", showOpenDialog },
            { "ShowSegmentBar", showSegmentBar }, { "ShowRegionBar", showRegionBar },
            { "ShowTimeRuler", showTimeRuler }, { "ShowIcon", showIcon }, { "prompt", prompt },
            { "ShowLock", showLock }, { "ShowEnable", showEnable },
            { "FilterEnable", filterEnable }, { "PanelAtTop", panelAtTop },
            { "EnableUndo", enableUndo }, { "OldRMB", oldRmb }, { "SetOneBar", setOneBar },
            { "AutoPlay", autoPlay }, { "MidiNoteOffStops", midiNoteOffStops },
            { "UseSliceMarkers", useSliceMarkers }, { "KeepMetadata", keepMetadata },
            { "WriteSegmentKeys", writeSegmentKeys }, { "ChokeSlices", chokeSlices },
            { "TempoFromDetection", tempoFromDetection }, { "SnapToZero", snapToZero } };
        for (const auto& [name, value] : flags)
            put(name, flagText(value));
        put("UndoToggles", flagText(undoToggles));
        put("UndoMegabytes", std::to_string(undoMegabytes));
        // A failure here makes the whole write report false, whereas flushCreated drops the same
        // error.
        store.flush();
        return true;
    } catch (const ConfigError&) {
        return false;
    }
}

} // namespace sw

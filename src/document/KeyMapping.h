#pragma once

#include <cstdint>
#include <string>

namespace sw {

// Which MIDI note plays which segment of the loop region, with the bank/track name and the
// end smoothing of the writers: the state of the Keymap settings dialog without the dialog.
// The window shows it and forwards its controls' events here; the exporters read it.
class KeyMapping {
public:
    static constexpr int kHighestNote = 126;
    static constexpr int kMaxOctavePosition = 10;
    static constexpr int kMaxInterval = 12;
    static constexpr std::size_t kMaxNameLength = 255;
    static constexpr const char* kWarning = "WARNING! -  Samples exceed available notes";

    struct KeyRange {
        int low, high, root;
    };

    KeyMapping();

    // Note of segment k (0 = the first segment of the region) in the active mode.
    int note(std::uint32_t k) const;
    // Keys that play sample k in a bank; the root key is note(k).
    KeyRange keyRange(std::uint32_t k) const;

    std::uint8_t baseNote() const { return m_baseNote; }
    std::uint8_t interval() const { return m_interval; }
    int noteIndex() const { return m_noteIndex; }
    int octavePosition() const { return m_octavePosition; }

    // The three up-down controls: positions are clamped to their ranges, the
    // interval to even steps; then the mapping is recomputed. Ignored while white keys only
    // is ticked, as the controls are disabled then.
    void setNoteIndex(int index);
    void setOctavePosition(int position);
    void setInterval(int interval);
    // The base note as a note index and octave position (base = 12 x octave + index - 1).
    void setBaseNote(int note);

    // White keys from C remember and zero the note and interval; unticking
    // brings them back.
    void setWhiteKeysOnly(bool on);
    bool whiteKeysOnly() const { return m_whiteKeysOnly; }
    void setBaseNoteOnly(bool on);
    bool baseNoteOnly() const { return m_baseNoteOnly; }
    void setReverseNotes(bool on) { m_reverseNotes = on; }
    bool reverseNotes() const { return m_reverseNotes; }

    // The smoothing bar is enabled only while this is ticked.
    void setSmoothEndPoints(bool on) { m_smoothEndPoints = on; }
    bool smoothEndPoints() const { return m_smoothEndPoints; }
    // The smoothing level: 0..60.
    void setSmoothingLevel(int level);
    int smoothingLevel() const { return m_smoothingLevel; }
    // The level the segment writers use: the bar when smoothing is ticked, else 0.
    std::uint8_t effectiveSmoothingLevel() const
    {
        return static_cast<std::uint8_t>(m_smoothEndPoints ? m_smoothingLevel : 0);
    }
    // "Smooth level (50%)" for the bar at 30.
    std::string smoothingHint() const;

    // "Write each segment's key into its file": each segment file of Save Segments In Loop
    // carries its note as its root key, so that samplers place it by themselves. Off by
    // default: the files hold the format and the data alone.
    void setWriteSegmentKeys(bool on) { m_writeSegmentKeys = on; }
    bool writeSegmentKeys() const { return m_writeSegmentKeys; }
    // Each instrument of a Hydrogen kit in a mute group of its own, so that a retriggered
    // slice cuts itself off as the SFZ instrument's slices do.
    void setChokeSlices(bool on) { m_chokeSlices = on; }
    bool chokeSlices() const { return m_chokeSlices; }

    // The bank or track name: at most 255 characters are kept.
    void setBankName(const std::string& name);
    const std::string& bankName() const { return m_bankName; }

    // Reset: note C, octave position 4, interval 0.
    void reset();

    // On showing: takes the number of points inside the region, the smooth tick remembered for
    // this context (template or not), recomputes and checks. Closing remembers the tick.
    void show(std::uint32_t sampleCount, bool forTemplate);
    void close();
    std::uint32_t sampleCount() const { return m_sampleCount; }
    bool openedForTemplate() const { return m_openedForTemplate; }

    // DoBoxes: OK is refused when the highest note of the region's segments would pass 126.
    void doBoxes();
    bool okEnabled() const { return m_okEnabled; }
    bool warningVisible() const { return !m_okEnabled; }

    // Labels: note name ("C".."B"), octave position - 2, the interval.
    std::string noteLabel() const;
    int octaveLabel() const { return m_octavePosition - 2; }

    static const char* noteName(int index);

private:
    void recompute();

    int m_noteIndex = 1;
    int m_octavePosition = 4;
    int m_intervalPosition = 0;
    std::uint8_t m_baseNote = 48;
    std::uint8_t m_interval = 0;
    bool m_whiteKeysOnly = false;
    bool m_baseNoteOnly = false;
    bool m_reverseNotes = false;
    bool m_smoothEndPoints = true;
    int m_smoothingLevel = 30;
    bool m_writeSegmentKeys = false;
    bool m_chokeSlices = true;
    std::string m_bankName = "Slicewright";
    std::uint32_t m_sampleCount = 0;
    bool m_openedForTemplate = false;
    bool m_okEnabled = true;
    int m_rememberedNoteIndex = 1;
    int m_rememberedInterval = 0;
    bool m_rememberedSmooth[2] = { true, true }; // other exports, template
};

} // namespace sw

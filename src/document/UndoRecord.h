#pragma once

#include "document/PointTable.h"

#include <cstdint>
#include <memory>

namespace sw {

struct SampleDocument;
class EditHost;
class TempFile;

// What the last editing operation was; the numbers are the stored codes.
enum class UndoKind : std::uint8_t {
    None = 0,
    WholeSample = 2,
    PointMoved = 3,
    PointUnlocked = 4,
    PointAdded = 5,
    PointEnabled = 6,
    PointDisabled = 7,
    PointLocked = 8,
    SegmentReversed = 9,
    SegmentSilenced = 10,
    SampleReplacedKeep = 11,
    SampleReplacedFindNew = 12,
    PastedIntoSegment = 13,
    PointsChanged = 14,
    PointRemoved = 15,
    RandomisedWithPoints = 16,
    Randomised = 17,
    SampleRateChanged = 18,
};

// The one undo step. Point edits are kept in memory; sample data goes to the undo file,
// either the whole sample or the byte range an edit changed. Undo swaps the document with
// the record, so the same command then redoes the edit.
class UndoRecord {
public:
    // Creates the undo file ("QZT..." in the temporary folder). When that fails, sample data
    // is not recorded for the rest of the run, whatever the preference says. A record made
    // without recording (the command line, where nobody undoes) makes no undo file at all
    // and keeps point edits only.
    explicit UndoRecord(bool recordingEnabled = true);
    ~UndoRecord();
    UndoRecord(const UndoRecord&) = delete;
    UndoRecord& operator=(const UndoRecord&) = delete;

    UndoKind kind() const { return m_kind; }
    // The Undo menu item is enabled.
    bool available() const { return m_available; }
    // Sample data is recorded: the preference is on and the undo file exists.
    bool recording() const { return m_enabled && m_file; }
    // The preference "Enable undo buffer". Switching it off forgets the record.
    void setRecordingEnabled(bool enabled);

    // The undo file, or null when it could not be created.
    TempFile* file() const { return m_file.get(); }
    std::uint32_t savedOffset() const { return m_savedOffset; }
    std::uint32_t savedLength() const { return m_savedLength; }
    const PointTable& savedPoints() const { return m_points; }

    // Close and load: Undo disabled, nothing saved, the undo file emptied.
    void reset();

    // Sample records. Each one fills the undo file when recording; with recording off it
    // only forgets the previous record, which no longer fits the changed data. A failing
    // undo file forgets the record too and throws FileError before the document changes.

    // Whole sample with points and format, for processing (DoUndo).
    void doUndo(const SampleDocument& doc);
    // Whole sample replaced (paste all, crop, strip silence): PCM, points and format.
    // pcmAlreadySaved: the undo file already holds exactly the document's data.
    void recordSampleReplaced(
        const SampleDocument& doc, UndoKind kind, bool pcmAlreadySaved = false);
    // The bytes [offset, offset + length) of the data (reverse, silence, paste into segment,
    // randomise); RandomisedWithPoints also keeps the point table.
    void recordRange(
        const SampleDocument& doc, UndoKind kind, std::uint32_t offset, std::uint32_t length);
    // The previous sample rate.
    void recordSampleRate(const SampleDocument& doc);

    // Point records, kept in memory whether or not sample data is recorded.
    void recordPoints(const SampleDocument& doc); // Re-cut and grid cuts
    void recordPointMoved(std::uint32_t index, std::uint32_t oldPosition);
    void recordPointAdded(std::uint32_t index, std::uint32_t position);
    // PointEnabled, PointDisabled, PointLocked or PointUnlocked of the point at index.
    void recordPointFlag(UndoKind kind, std::uint32_t index);

    // Undo (and redo): swaps the document with the record.
    void undo(SampleDocument& doc, EditHost& host);

private:
    void setRecord(UndoKind kind);
    void forget();
    void saveFormat(const SampleDocument& doc);
    void writeSaved(const std::uint8_t* data, std::uint32_t length, std::uint32_t offset);
    void swapData(SampleDocument& doc);
    void swapFormat(SampleDocument& doc, EditHost& host);
    void undoPoint(SampleDocument& doc);

    std::unique_ptr<TempFile> m_file;
    bool m_enabled = true;
    bool m_available = false;
    UndoKind m_kind = UndoKind::None;
    std::uint32_t m_savedOffset = 0;
    std::uint32_t m_savedLength = 0;
    std::uint32_t m_savedIndex = 0;
    std::uint32_t m_savedPosition = 0;
    SlicePoint m_savedEntry {};
    PointTable m_points;
    std::uint16_t m_savedChannels = 0;
    std::uint32_t m_savedRate = 0;
    bool m_savedLinked = true;
};

} // namespace sw

#pragma once

#include "document/PointTable.h"
#include "document/WaveFormat.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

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

// How Undo walks the record: back through the steps with Redo forward again, or the one
// last step that Undo swaps back and forth ("Ctrl+Z toggles the last step").
enum class UndoMode : std::uint8_t { History, Toggle };

// The caption word of a step the user made, without the "&Undo " / "&Redo " before it.
const char* undoStepName(UndoKind kind);

// The undo history. Point edits are kept in memory; sample data goes to the undo file,
// either the whole sample or the byte range an edit changed, each step's bytes once. Undo
// and Redo swap the document with a step, so a step always holds the state on its other
// side. The oldest steps go when the history passes its budget; the newest one always stays.
class UndoRecord {
public:
    static constexpr std::uint64_t kDefaultByteBudget = std::uint64_t(2) << 30;
    static constexpr std::uint32_t kDefaultStepBudget = 200;

    // Creates the undo file ("QZT..." in the temporary folder). When that fails, sample data
    // is not recorded for the rest of the run, whatever the preference says. A record made
    // without recording (the command line, where nobody undoes) makes no undo file at all
    // and keeps point edits only.
    explicit UndoRecord(bool recordingEnabled = true, UndoMode mode = UndoMode::History);
    ~UndoRecord();
    UndoRecord(const UndoRecord&) = delete;
    UndoRecord& operator=(const UndoRecord&) = delete;

    UndoMode mode() const { return m_mode; }
    // Switching the mode forgets the steps, which the other mode would walk differently.
    void setMode(UndoMode mode);
    // The budget of the sample bytes kept and of the steps; the oldest steps beyond it go.
    void setBudget(std::uint64_t bytes, std::uint32_t steps);
    std::uint64_t byteBudget() const { return m_byteBudget; }
    std::uint64_t storedBytes() const { return m_storedBytes; }
    std::size_t stepCount() const { return m_steps.size(); }

    // The kind of the step Undo would swap, None when there is none.
    UndoKind kind() const;
    // The Undo menu item is enabled.
    bool available() const;
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_mode == UndoMode::History && m_done < m_steps.size(); }
    // "&Undo Reverse segment", or "&Undo" with nothing to undo; the same for Redo. The toggle
    // mode keeps its caption in the document, flipping between "&Undo" and "&Redo".
    std::string undoText() const;
    std::string redoText() const;

    // Sample data is recorded: the preference is on and the undo file exists.
    bool recording() const { return m_enabled && m_file; }
    // The preference "Enable undo buffer". Switching it off forgets the record.
    void setRecordingEnabled(bool enabled);

    // The undo file, or null when it could not be created.
    TempFile* file() const { return m_file.get(); }
    // Where the newest step's sample bytes lie in the undo file.
    std::uint64_t newestFileOffset() const;
    // The sample range of the step Undo would swap, and its point table.
    std::uint32_t savedOffset() const;
    std::uint32_t savedLength() const;
    const PointTable& savedPoints() const;

    // Close, load and revert: nothing to undo or redo, the undo file emptied.
    void reset();

    // Sample records. Each one fills the undo file when recording; with recording off it
    // only forgets the steps, which no longer fit the changed data. A failing undo file
    // forgets the steps too and throws FileError before the document changes.

    // Whole sample with points and format, for processing (DoUndo).
    void doUndo(const SampleDocument& doc);
    // Whole sample replaced (paste all, crop, strip silence): PCM, points and format.
    void recordSampleReplaced(const SampleDocument& doc, UndoKind kind);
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

    // Undo: the step before the document's state. In the toggle mode a second Undo redoes.
    void undo(SampleDocument& doc, EditHost& host);
    // Redo: the step Undo last swapped, in the history mode.
    void redo(SampleDocument& doc, EditHost& host);

private:
    struct Step {
        UndoKind kind = UndoKind::None;
        UndoKind madeAs = UndoKind::None; // the user's edit, for the caption
        std::uint64_t fileOffset = 0;
        std::uint32_t savedOffset = 0;
        std::uint32_t savedLength = 0;
        std::uint32_t savedIndex = 0;
        std::uint32_t savedPosition = 0;
        SlicePoint savedEntry {};
        PointTable points;
        WaveFormat savedFormat {};
        std::uint32_t savedRate = 0; // of a rate change
        bool savedLinked = true;
    };

    void makeRoom();
    void add(const SampleDocument& doc, Step&& step);
    void recordPointEdit(UndoKind kind, std::uint32_t index, std::uint32_t position);
    void keepBudget();
    void dropOldest();
    void dropNewest();
    void dropRedoSteps();
    void forget();
    void releaseData(Step& step);
    void writeSaved(
        Step& step, const std::uint8_t* data, std::uint32_t length, std::uint32_t offset);
    const Step* undoStep() const;
    void swapStep(Step& step, SampleDocument& doc, EditHost& host, bool redoing);
    void updateModified(const Step& step, SampleDocument& doc, bool redoing);
    void swapData(Step& step, SampleDocument& doc);
    void swapFormat(Step& step, SampleDocument& doc, EditHost& host);
    static void undoPoint(Step& step, SampleDocument& doc);

    std::unique_ptr<TempFile> m_file;
    bool m_enabled = true;
    UndoMode m_mode = UndoMode::History;
    std::deque<Step> m_steps;
    std::size_t m_done = 0; // steps before it are undone by Undo, the others redone by Redo
    // The position where the document equals its file; negative when no position does.
    std::ptrdiff_t m_cleanAt = -1;
    std::uint64_t m_fileEnd = 0;
    std::uint64_t m_spareOffset = 0; // a freed region still holding its blocks
    std::uint64_t m_spareLength = 0;
    std::uint64_t m_storedBytes = 0;
    std::uint64_t m_byteBudget = kDefaultByteBudget;
    std::uint32_t m_stepBudget = kDefaultStepBudget;
};

} // namespace sw

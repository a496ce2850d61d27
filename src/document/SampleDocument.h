#pragma once

#include "document/BoundaryList.h"
#include "document/DocumentChange.h"
#include "document/FileMetadata.h"
#include "document/PointTable.h"
#include "document/SampleBuffer.h"
#include "document/SourceAudio.h"
#include "document/WaveFormat.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sw {

enum class ChannelMode { Linked, Split };

// The segment chosen by a click.
struct SelectedSegment {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::int32_t index = -1; // -1: no segment selected
    bool upperHalf = false;
    bool selected() const { return index >= 0; }
};

// The part of the sample shown.
struct VisibleRegion {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t length = 0;
};

// The one loaded sample with its points, loop region and the state every subsystem reads.
// It is plain data owned by the main window; workers use it while the busy flag keeps
// everything else away, so it needs no locks.
struct SampleDocument {
    static constexpr std::int32_t kSliderMax = 65535;
    static constexpr std::int32_t kSliderPage = 655;
    static constexpr std::int32_t kStartupThreshold = 65535;
    static constexpr std::int32_t kLoadedThreshold = 65536; // no unlocked point is active

    SampleBuffer buffer;
    WaveFormat format;
    std::uint32_t playbackRate = 0;
    std::uint8_t playbackChannels = 0;
    std::string fileName; // full path; empty when no document is present
    bool readOnly = false;
    // The file's data chunk claimed more than the file held; the load kept what was there.
    bool truncatedFile = false;
    // What the opened file (or a converted copy's source) holds beside its samples.
    FileMetadata metadata;
    // The file a converted copy was decoded from, and whether any change of its sample data
    // (an edit, processing, a paste, a crop, a received sample) has come since the load.
    std::optional<SourceAudio> source;
    bool audioEdited = false;

    PointTable points;
    BoundaryList boundaries;
    std::int32_t sliderPosition = 0;
    std::int32_t threshold = kStartupThreshold;

    std::uint32_t leftLocator = 0;
    std::uint32_t rightLocator = 0;
    SelectedSegment selection;
    VisibleRegion view;
    std::int32_t bars = 0;
    std::int32_t beats = 0;
    double tempo = 0.0;
    ChannelMode channelMode = ChannelMode::Linked;
    int firstChannel = 1; // selected channel range: 1 = left, 2 = right
    int lastChannel = 2;

    // Points placed by the finder, a grid cut, a drag or the add tool move to the zero
    // crossing just before them.
    bool snapToZero = false;

    bool documentPresent = false;
    bool findPending = false;
    bool keepPoints = false;
    bool busy = false;
    bool modified = false;
    bool titleWasClean = true; // recorded by beginEdit for undo
    std::string undoCaption = "&Undo";

    std::uint32_t dataLength() const { return buffer.length(); }
    bool stereo() const { return format.channels == 2; }
    bool splitMode() const { return stereo() && channelMode == ChannelMode::Split; }

    // "Slicewright", "name - Slicewright" or "name* - Slicewright".
    std::string title() const;

    // "16 Bit / 44100 hz stereo", or "No File Loaded".
    std::string formatText() const;

    // Resets the Undo caption and records whether the title is free of the modified mark.
    void beginEdit();
    void markModified() { modified = true; }

    // Moves the sensitivity slider: threshold 65534 - position. The active points follow and
    // the observer hears of it, in the window as on the command line.
    void setSliderPosition(std::int32_t position);
    static constexpr std::int32_t thresholdFor(std::int32_t position) { return 65534 - position; }
    // The threshold alone (the slider stays where it is); the active points follow.
    void setThreshold(std::int32_t value);
    // The slider label, "0%" .. "100%".
    static std::string sensitivityLabel(std::int32_t position);

    std::uint32_t countRegionPoints() const
    {
        return boundaries.countRegionPoints(leftLocator, rightLocator);
    }

    // Whoever changed the document says what changed: derived state follows (a change of the
    // sample data that is not a load marks the audio edited), then the observer (the window's
    // model; none on the command line) hears of it. Called on the main thread only, never by a
    // worker while the document is busy.
    void notify(DocumentChange changes);
    void setObserver(DocumentObserver* observer) { m_observer = observer; }

    // How often the active points were built: a drag step builds them once.
    std::uint64_t boundaryBuilds() const { return m_boundaryBuilds; }

private:
    // Without a document no point is active, whatever the table still holds.
    void rebuildBoundaries();

    DocumentObserver* m_observer = nullptr;
    std::uint64_t m_boundaryBuilds = 0;
};

// The name part of a path.
std::string fileNamePart(const std::string& path);

} // namespace sw

#pragma once

#include "document/KeyMapping.h"
#include "document/SampleDocument.h"
#include "document/SegmentReader.h"
#include "export/SegmentLengthTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sw {

class OutputPlan;
class SafeFileWriter;
class TargetLock;

// The commands that write PCM from the document to WAV or AIFF files.
enum class SaveCommand {
    Save,
    SaveAs,
    SaveSelectedSegment,
    SaveSegment,
    SaveRegion,
    SaveSegmentsInLoop,
    // The loop region as one file with its slice markers.
    SaveSliced,
};

// The writer of WAV and AIFF files and the state of the save machinery, owned by the main
// window beside the document, its segment reader and the Keymap settings. Every file goes
// to a temporary file in the destination folder that replaces the target only when it is
// complete, so a failed save leaves an existing file as it was and no partial file under
// the chosen name.
class WaveWriter {
public:
    WaveWriter(SampleDocument& document, SegmentReader& smoother, const KeyMapping& keyMapping);
    ~WaveWriter();

    // Steps of starting a command that belong to the document: the chosen extension from
    // the chosen name, the smoothing level (the Keymap settings' for Save Segments In Loop,
    // else 0), a clear error flag, and the busy state.
    void beginSave(SaveCommand command, const std::string& chosenName);

    // Writes the header and byteLength output bytes (before smoothing) read from the
    // document's data at sourceOffset, with 1 or 2 output channels; one channel of a stereo
    // document takes every second sample. AIFF for a name ending in ".aif". The trailer, whole
    // chunks of the file's kind, follows the data, where readers that know only the format
    // and the data pass over it. A failure sets the save error flag and keeps the system's
    // reason in lastError().
    void writeSampleFile(const std::string& path, std::uint32_t sourceOffset,
        std::uint32_t byteLength, int outputChannels,
        const std::vector<std::uint8_t>& trailer = {});

    // Refuses (FileError) sample data a file of this program could not hold: more than the
    // reader takes, or not one frame of outputChannels.
    void checkDataLength(const std::string& path, std::uint64_t length, int outputChannels) const;

    // While a plan is set, writeSampleFile() checks its file and adds it to the plan instead
    // of writing it, so that a command's outputs are all checked before any is written.
    void setPlan(OutputPlan* plan) { m_plan = plan; }

    // Multi-file saves: between beginFileSet() and commitFileSet() every completed file
    // waits under its temporary name, and the commit puts them all in place as one step
    // (FileSetCommit), or after a failure none, so that an earlier set stays whole. After the
    // first failure (the one lastError() names) the remaining files are not written. A
    // second save of a set under the same name meanwhile fails (TargetLock).
    void beginFileSet(const std::string& setName);
    void commitFileSet();

    // Step 3 of writeSampleFile, which the bank writers share: streams the smoothedLength of
    // byteLength bytes read at sourceOffset through the segment reader, block by block.
    void streamSegment(std::uint32_t sourceOffset, std::uint32_t byteLength, int outputChannels,
        bool swapBytes, const std::function<void(std::span<const std::uint8_t>)>& sink);

    // The samples of streamSegment() at the writer's depth, as bytes of the file, each block
    // whole samples: 16-bit output is streamSegment() itself; deeper output reads the
    // source's own frames at the same places. A source that can no longer give them throws
    // FileError.
    void streamSamples(std::uint32_t sourceOffset, std::uint32_t byteLength, int outputChannels,
        bool bigEndian, const std::function<void(std::span<const std::uint8_t>)>& sink);
    // The same as the data chunk of a wave file holds it: after an odd number of bytes, the
    // pad byte.
    void streamOutput(std::uint32_t sourceOffset, std::uint32_t byteLength, int outputChannels,
        bool bigEndian, const std::function<void(std::span<const std::uint8_t>)>& sink);

    // The header of a file of byteLength output bytes (before smoothing) at the writer's
    // depth, followed by trailingBytes of whole chunks after the data, and the size of the
    // whole file.
    std::vector<std::uint8_t> fileHeader(
        bool aiff, int outputChannels, std::uint32_t byteLength, std::uint32_t trailingBytes = 0);
    std::uint64_t fileSize(
        bool aiff, int outputChannels, std::uint32_t byteLength, std::uint32_t trailingBytes = 0);

    // The resolution of the samples written: the document's 16 bits, or the converted
    // source's 24-bit or float frames (see deepOutputRefusal).
    void setDepth(SampleDepth depth);
    SampleDepth depth() const { return m_depth; }

    // The data length written for n output bytes at the current smoothing level.
    std::uint32_t smoothedLength(std::uint32_t n) const;

    SampleDocument& document() { return m_doc; }
    const KeyMapping& keyMapping() const { return m_keyMapping; }

    // Save of the whole sample keeps the opened file's metadata ("Keep metadata of opened
    // files"); off, it writes the format and the data alone.
    bool keepMetadata() const { return m_keepMetadata; }
    void setKeepMetadata(bool on) { m_keepMetadata = on; }

    const std::string& extension() const { return m_extension; }
    std::uint8_t smoothingLevel() const { return m_smoothingLevel; }
    void setSmoothingLevel(std::uint8_t level) { m_smoothingLevel = level; }

    bool saveError() const { return m_saveError; }
    void clearSaveError() { m_saveError = false; }
    const std::string& lastError() const { return m_lastError; }

    // The files the current command has written so far, in order.
    const std::vector<std::string>& writtenFiles() const { return m_written; }

    SegmentLengthTable& segmentLengths() { return m_segmentLengths; }
    const SegmentLengthTable& segmentLengths() const { return m_segmentLengths; }

    // The channel mode Save and Save As remember before forcing linked mode.
    void rememberChannelMode() { m_savedChannelMode = m_doc.channelMode; }
    ChannelMode savedChannelMode() const { return m_savedChannelMode; }

private:
    void prepareSegment(
        std::uint32_t sourceOffset, std::uint32_t byteLength, int outputChannels, bool swapBytes);
    // The source's frames, read once per source for the saves at a deeper resolution.
    const SourceFrames& sourceFrames();

    SampleDocument& m_doc;
    SegmentReader& m_smoother;
    const KeyMapping& m_keyMapping;
    std::string m_extension = ".wav";
    std::uint8_t m_smoothingLevel = 0;
    bool m_keepMetadata = true;
    bool m_saveError = false;
    std::string m_lastError;
    std::vector<std::string> m_written;
    bool m_fileSet = false;
    std::vector<std::unique_ptr<SafeFileWriter>> m_pending;
    std::unique_ptr<TargetLock> m_setLock;
    SegmentLengthTable m_segmentLengths;
    OutputPlan* m_plan = nullptr;
    ChannelMode m_savedChannelMode = ChannelMode::Linked;
    SampleDepth m_depth = SampleDepth::Pcm16;
    std::optional<SourceAudio> m_framesOf; // the source m_sourceFrames were read from
    SourceFrames m_sourceFrames;
    std::vector<std::uint8_t> m_deepBlock;
};

} // namespace sw

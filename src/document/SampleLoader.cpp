/*
 * Fills a document from a WAV or AIFF file and returns it to an empty state on close or failure. A
 * load clears the old document, reads format and samples, sets the fresh state from the new data
 * length and notifies last. Parse and allocation failures while reading the samples become
 * LoadError, which the load passes on after closing the document.
 */
#include "document/SampleLoader.h"

#include "document/LoadMessages.h"
#include "document/RiffChunkReader.h"
#include "document/WaveProbe.h"
#include "util/ByteOrder.h"

namespace sw {

void readSampleData(SampleDocument& doc, const std::string& path, SampleMemory memory)
{
    try {
        const FileKind kind = fileKindFromName(path);
        {
            WaveFileParser parser;
            parser.open(path);
            doc.format = parseWaveFile(parser, kind).format;
        }
        WaveDataReader extractor(path, kind);
        // A data chunk that claims more than the file holds is taken as far as it goes, so
        // a damaged header never costs more memory than the file's own size.
        std::uint32_t length = extractor.size();
        doc.truncatedFile = extractor.declaredSize() > length;
        if (length > kMaxWaveDataLength)
            throw LoadError(kUnableToLoadMessage);
        // Cuts to whole 16-bit frames: 1003 bytes become 1000 in stereo and 1002 in mono.
        length &= doc.format.channels == 2 ? ~3u : ~1u;
        if (length == 0) // nothing to slice: refused like the probe refuses it
            throw LoadError(kUnableToLoadMessage);
        // A refused mapping leaves the buffer unchanged, and the ordinary copy below takes over.
        const bool mapped = memory == SampleMemory::Mapped && kind == FileKind::Wav
            && extractor.mapInto(doc.buffer, length);
        if (!mapped) {
            doc.buffer.resize(length);
            std::uint8_t* data = doc.buffer.data();
            if (kind == FileKind::Aiff)
                extractor.copyTo(data, length, [data](std::size_t offset, std::size_t bytes) {
                    swapWords(data + offset, bytes);
                });
            else
                extractor.copyTo(data, length);
        }
    } catch (const WaveParseError&) {
        doc.buffer.clear();
        throw LoadError(kUnableToLoadMessage);
    } catch (const std::bad_alloc&) {
        doc.buffer.clear();
        throw LoadError(kOutOfMemoryMessage);
    }
    doc.playbackRate = doc.format.sampleRate;
    doc.playbackChannels = static_cast<std::uint8_t>(doc.format.channels);
    // Needs format and buffer in place, as the frame count comes from both: 1000 bytes are 250
    // stereo or 500 mono frames.
    doc.metadata = readFileMetadata(path, doc.dataLength() / (doc.stereo() ? 4u : 2u));
}

void clearDocument(SampleDocument& doc)
{
    doc.points.clearFlags();
    doc.boundaries.setCount(0);
    doc.undoCaption = "&Undo";
    doc.sliderPosition = 0;
    doc.threshold = SampleDocument::thresholdFor(0);
    doc.fileName.clear();
    doc.truncatedFile = false;
    doc.metadata = FileMetadata {};
    doc.source.reset();
    doc.audioEdited = false;
    doc.buffer.clear();
    doc.documentPresent = false;
    doc.findPending = false;
    doc.keepPoints = false;
    doc.modified = false;
    doc.tempo = 0.0;
    doc.selection = SelectedSegment {};
    doc.view = VisibleRegion {};
    doc.leftLocator = doc.rightLocator = 0;
}

void closeDocument(SampleDocument& doc)
{
    clearDocument(doc);
    doc.notify(DocumentChange::All);
}

void resetLoadedState(SampleDocument& doc, bool setOneBar)
{
    doc.sliderPosition = 0;
    // Set directly, since slider position 0 would give 65534 through thresholdFor.
    doc.threshold = SampleDocument::kLoadedThreshold;
    doc.channelMode = ChannelMode::Linked;
    doc.firstChannel = 1;
    doc.lastChannel = 2;
    doc.leftLocator = 0;
    // Locators and view take their length from the buffer, so the data must be in place before
    // this runs.
    doc.rightLocator = doc.dataLength();
    doc.view = VisibleRegion { 0, doc.dataLength(), doc.dataLength() };
    doc.selection = SelectedSegment {};
    doc.bars = setOneBar ? 1 : 0;
    doc.beats = 0;
    doc.points.setBoundaries(doc.dataLength());
    doc.documentPresent = true;
    doc.findPending = true;
    doc.keepPoints = false;
}

void loadDocument(SampleDocument& doc, const std::string& path, bool readOnly, bool setOneBar,
    SampleMemory memory)
{
    // The path must not refer to doc.fileName, which is emptied here before the path is read.
    clearDocument(doc);
    doc.fileName = path;
    try {
        readSampleData(doc, path, memory);
    } catch (const LoadError&) {
        // Clears again, as fileName is already set, and tells the observer that no document is
        // left.
        closeDocument(doc);
        throw;
    }
    doc.readOnly = readOnly;
    resetLoadedState(doc, setOneBar);
    // Comes after the state is set, as notify builds the boundaries from it; with documentPresent
    // still false the list would stay empty.
    doc.notify(DocumentChange::All);
}

} // namespace sw
